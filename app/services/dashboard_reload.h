#pragma once
// A request for a dashboard built afresh. The dashboard's view model watches this counter, so
// raising it discards the view model and the next reader gets one that loads in full (month
// transition, fixed-expense registration, fetch) instead of only fetching again. Fixed-expense
// changes, a data reset and an import ask for it; the fixed-expense feature cannot name the
// dashboard's view model itself, since the dashboard already depends on that feature.
#include "core/providers/state_provider.h"

namespace brumelo {

inline const StateProvider<int> dashboardReloadRequestProvider{"dashboardReloadRequestProvider",
                                                               [](Ref&) { return 0; }};

void requestDashboardReload(ProviderContainer& container);

}  // namespace brumelo
