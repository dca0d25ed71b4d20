/*
 * Shows a centred busy bar and hands over to the given callback as soon as the event loop runs.
 */
#include "features/main/presentation/desktop_settings_screen.h"

#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace brumelo {
namespace {

// The busy bar's width in the middle of the page.
constexpr int kBusyBarWidth = 200;

}  // namespace

DesktopSettingsScreen::DesktopSettingsScreen(std::function<void()> showSettings, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DesktopSettingsScreen"));
  auto* layout = new QVBoxLayout(this);
  auto* progress = new QProgressBar(this);
  progress->setRange(0, 0);  // busy
  progress->setTextVisible(false);
  progress->setMaximumWidth(kBusyBarWidth);
  layout->addStretch();
  layout->addWidget(progress, 0, Qt::AlignHCenter);
  layout->addStretch();
  // Deferred so that the callback does not run inside this constructor; with the page as context
  // object, it is dropped if the page is destroyed first.
  QTimer::singleShot(0, this, std::move(showSettings));
}

}  // namespace brumelo

#include "moc_desktop_settings_screen.cpp"
