/*
 * Adds one to the reload counter, so each request changes the value watchers see.
 */
#include "services/dashboard_reload.h"

namespace brumelo {

void requestDashboardReload(ProviderContainer& container) {
  container.read(dashboardReloadRequestProvider.notifier).update([](int current) { return current + 1; });
}

}  // namespace brumelo
