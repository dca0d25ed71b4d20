#pragma once
// Selecting a scaffold tab, from the rail or a shortcut: refresh the tab when it is out of date,
// show it, and report a change of tab to analytics (screen view, then the rail click).
#include "features/main/presentation/tab_refresh.h"

namespace brumelo {

void selectDesktopTab(ProviderContainer& container, int tab, const TabRefreshTable& actions = tabRefreshActions());

}  // namespace brumelo
