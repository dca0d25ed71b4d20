#include "support/tab_chain.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "support/event_loop.h"

namespace brumelo::test {
namespace {

QString describe(QWidget* w) {
  QString name = accessibleNameOf(w);
  return QStringLiteral("%1 '%2' (%3)")
      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), name.isEmpty() ? "no name" : name);
}

bool isStop(QWidget* w, QWidget* screen) {
  return w != screen && screen->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
         (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

QWidget* firstStop(QWidget* screen) {
  for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
    if (isStop(w, screen)) return w;
  }
  return nullptr;
}

// The part of the window around `w`, with a margin for rings drawn just outside it.
QImage around(QWidget* w) {
  QWidget* window = w->window();
  const QRect box = QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-3, -3, 3, 3);
  return window->grab(box).toImage();
}

// Visible and not wholly cut off by the widgets it sits in.
bool isShown(QWidget* w) {
  if (!w->isVisible()) return false;
  QRect box = w->rect();
  for (QWidget* child = w; child->parentWidget() && !child->isWindow(); child = child->parentWidget()) {
    box = QRect(child->mapToParent(box.topLeft()), box.size()).intersected(child->parentWidget()->rect());
    if (box.isEmpty()) return false;
  }
  return true;
}

QRect boxIn(QWidget* w, QWidget* screen) { return QRect(w->mapTo(screen, QPoint(0, 0)), w->size()); }

// Whether `b` comes before `a` in reading order: above it and not in a column to its right, or
// beside it on the left.
bool readsBefore(const QRect& b, const QRect& a) {
  const bool above = b.bottom() < a.top() + 2;
  const bool leftBeside = b.right() < a.left() + 2 && b.bottom() > a.top() && b.top() < a.bottom();
  return (above && b.left() < a.right()) || leftBeside;
}

}  // namespace

QStringList TabWalk::names() const {
  QStringList out;
  for (const auto& stop : stops) out << (stop ? accessibleNameOf(stop) : QString());
  return out;
}

QString accessibleNameOf(QWidget* widget) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
  QString name = face ? face->text(QAccessible::Name) : QString();
  if (name.isEmpty()) name = widget->accessibleName();
  return name.trimmed();
}

void showActive(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  window->activateWindow();
  (void)QTest::qWaitForWindowActive(window);
  nextTurn();
}

TabWalk walkTabChain(QWidget* screen, QWidget* first, int maxStops) {
  TabWalk walk;
  QWidget* start = first ? first : firstStop(screen);
  if (!start) return walk;  // a view with nothing to operate
  start->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  // A stop's look with the focus, compared with its look once Tab has moved on.
  // A stop that Tab closes (an item view's editor) may be gone by the next step.
  QPointer<QWidget> previous;
  QImage previousFocused;
  const auto checkFocusShown = [&] {
    if (!previous) return;
    const bool stayed = QApplication::focusWidget() == previous;  // a chain of one stop
    if (stayed) previous->clearFocus();
    if (around(previous) == previousFocused) walk.faults << describe(previous) + QStringLiteral(" shows no focus");
    if (stayed) previous->setFocus(Qt::TabFocusReason);
  };
  for (int i = 0; i < maxStops; ++i) {
    QWidget* stop = QApplication::focusWidget();
    checkFocusShown();
    if (!stop || !screen->isAncestorOf(stop) || walk.stops.contains(stop)) return walk;
    walk.stops << stop;
    if (!isShown(stop)) walk.faults << describe(stop) + QStringLiteral(" is not shown");
    if (accessibleNameOf(stop).isEmpty()) walk.faults << describe(stop) + QStringLiteral(" has no accessible name");
    // A chart view is a graphics view, but one that takes the focus acts on its marks.
    if (qobject_cast<QAbstractScrollArea*>(stop) && !stop->inherits("QAbstractItemView") &&
        !stop->inherits("QPlainTextEdit") && !stop->inherits("QTextEdit") && !stop->inherits("QChartView")) {
      walk.faults << describe(stop) + QStringLiteral(" is a scroll area, a stop that shows nothing");
    }
    if (previous && readsBefore(boxIn(stop, screen), boxIn(previous.data(), screen))) {
      walk.faults << describe(stop) + QStringLiteral(" comes after ") + describe(previous) +
                         QStringLiteral(" but reads before it");
    }
    previous = stop;
    previousFocused = around(stop);
    QTest::keyClick(stop, Qt::Key_Tab);
    QApplication::processEvents();
  }
  return walk;
}

}  // namespace brumelo::test
