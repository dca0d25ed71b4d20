#include "features/main/presentation/desktop_settings_screen.h"

#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include "core/async.h"
#include "features/main/presentation/desktop_router.h"
#include "features/main/presentation/desktop_tabs.h"
#include "features/main/presentation/tab_selection.h"

namespace brumelo {

DesktopSettingsScreen::DesktopSettingsScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DesktopSettingsScreen"));
  auto* layout = new QVBoxLayout(this);
  auto* progress = new QProgressBar(this);
  progress->setRange(0, 0);  // busy
  progress->setTextVisible(false);
  progress->setMaximumWidth(200);
  layout->addStretch();
  layout->addWidget(progress, 0, Qt::AlignHCenter);
  layout->addStretch();
  QTimer::singleShot(0, this, [&container] {
    selectDesktopTab(container, kMoreTab);
    desktopRouter(container).go(QStringLiteral("/"));
  });
}

}  // namespace brumelo
