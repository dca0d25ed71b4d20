// Loaded into the brumelo program (LD_PRELOAD) by the test of a stop signal with a save dialog
// open: it plays the user against the backend double, as the keyboard or the mouse would press
// each control. It signs in, connects the PC (the double approves the code), opens the More tab and
// its data page, presses "Download Template", and writes "[Driver] Save dialog open" to the
// program's log once the save dialog shows. It presses each control once, when it shows.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The first shown and enabled button of the application that `matches`.
QAbstractButton* shownButton(const std::function<bool(QAbstractButton*)>& matches) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
      if (button->isVisible() && button->isEnabled() && matches(button)) return button;
    }
  }
  return nullptr;
}

bool shown(const char* objectName) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    for (QWidget* widget : top->findChildren<QWidget*>(QString::fromLatin1(objectName))) {
      if (widget->isVisible()) return true;
    }
  }
  return false;
}

std::function<bool(QAbstractButton*)> named(const char* objectName) {
  return [name = QString::fromLatin1(objectName)](QAbstractButton* button) { return button->objectName() == name; };
}

void drive() {
  // Only the program's own process: the web engine's helper processes load this library too.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  auto* timer = new QTimer(QCoreApplication::instance());
  auto step = std::make_shared<std::size_t>(0);
  // Each step: the control to press, once it shows (and, for the rail, once the session overlay
  // has gone).
  const std::vector<std::function<QAbstractButton*()>> steps = {
      [] { return shownButton(named("googleButton")); },
      [] { return shownButton(named("connectPcButton")); },
      [] { return shown("desktopActivationOverlay") ? nullptr : shownButton(named("railDestination4")); },
      [] { return shownButton(named("moreEntry:/settings/data")); },
      [] { return shownButton([](QAbstractButton* b) { return b->inherits("brumelo::DataTile"); }); },
  };
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step, steps] {
    if (*step < steps.size()) {
      if (QAbstractButton* button = steps[*step]()) {
        button->click();
        ++*step;
      }
      return;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(top);
      if (!dialog) dialog = top->findChild<QFileDialog*>();
      if (dialog && dialog->isVisible()) {
        std::fputs("[Driver] Save dialog open\n", stderr);
        std::fflush(stderr);
        timer->stop();
        return;
      }
    }
  });
  timer->start(100);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(drive)
