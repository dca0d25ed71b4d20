#pragma once
// The five tabs of the desktop scaffold, in rail order: label, icon and the name that tab
// selection reports to analytics.
#include <QString>
#include <array>

#include "l10n/texts.h"

namespace brumelo {

enum DesktopTabIndex : int {
  kDashboardTab = 0,
  kCalendarTab = 1,
  kExpenseTab = 2,
  kStatsTab = 3,
  kMoreTab = 4,
};
inline constexpr int kDesktopTabCount = 5;

struct DesktopTab {
  Texts label;
  QString icon;           // Material icon name
  QString screenName;     // the class name of the tab's screen
  QString analyticsName;  // "tab_dashboard", ...
};

const std::array<DesktopTab, kDesktopTabCount>& desktopTabs();

// The analytics name of tab `index`; "tab_unknown" outside 0 to 4.
QString desktopTabName(int index);

}  // namespace brumelo
