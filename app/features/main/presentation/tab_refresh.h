#pragma once
// Which data version each scaffold tab last refreshed at, and the refresh of one tab. A tab is
// refreshed when the data version has grown since its last refresh: the shown tab at once when the
// version grows, every other tab when it is next selected.
//
// The refresh actions are one small table, one list per tab; the screens behind the tabs add
// theirs here (invalidating their providers or sending their view models a refresh intent).
#include <QMap>
#include <array>
#include <functional>
#include <vector>

#include "core/providers/state_provider.h"
#include "features/main/presentation/desktop_tabs.h"

namespace brumelo {

// Tab index → the data version at which that tab last refreshed (a missing tab counts as 0). Each
// update replaces the whole map.
inline const StateProvider<QMap<int, int>> lastRefreshedVersionProvider{"_lastRefreshedVersionProvider",
                                                                        [](Ref&) { return QMap<int, int>(); }};

using TabRefreshAction = std::function<void(ProviderContainer&)>;
using TabRefreshTable = std::array<std::vector<TabRefreshAction>, kDesktopTabCount>;

// The application's refresh actions per tab.
const TabRefreshTable& tabRefreshActions();

// Runs tab `tab`'s refresh actions when the data version is newer than the tab's last refresh and
// records the version for it (also for a tab without actions). Returns whether it refreshed.
bool refreshTabIfNeeded(ProviderContainer& container, int tab, const TabRefreshTable& actions = tabRefreshActions());

}  // namespace brumelo
