/*
 * Switches tabs in a fixed order: refresh, then the new index, then analytics, which selecting the
 * tab already shown does not reach.
 */
#include "features/main/presentation/tab_selection.h"

#include "features/main/presentation/selected_tab_index.h"
#include "services/analytics_service.h"

namespace brumelo {

void selectDesktopTab(ProviderContainer& container, int tab, const TabRefreshTable& actions) {
  // Read before setState overwrites it; later it would equal `tab` and no change would be
  // reported.
  const int previous = container.read(selectedTabIndexProvider);
  refreshTabIfNeeded(container, tab, actions);
  container.read(selectedTabIndexProvider.notifier).setState(tab);
  if (tab == previous) return;
  const QString name = desktopTabName(tab);
  AnalyticsService& analytics = *container.read(analyticsServiceProvider);
  analytics.logScreenView(name);
  analytics.logUiClick(name, name);
}

}  // namespace brumelo
