/*
 * Holds the fixed table that describes the desktop tabs, with their titles in three languages,
 * icon, screen name and analytics name, and looks up the analytics name by index.
 */
#include "features/main/presentation/desktop_tabs.h"

namespace brumelo {

const std::array<DesktopTab, kDesktopTabCount>& desktopTabs() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. An entry's position is its tab index, so the order must match the scaffold's screens.
  static const std::array<DesktopTab, kDesktopTabCount> tabs{{
      {{QStringLiteral("대시보드"), QStringLiteral("ダッシュボード"), QStringLiteral("Dashboard")},
       QStringLiteral("home"),
       QStringLiteral("DesktopDashboardWrapper"),
       QStringLiteral("tab_dashboard")},
      {{QStringLiteral("캘린더"), QStringLiteral("캘린더"), QStringLiteral("캘린더")},
       QStringLiteral("calendar_month"),
       QStringLiteral("DesktopCalendarScreen"),
       QStringLiteral("tab_calendar")},
      {{QStringLiteral("지출"), QStringLiteral("支出"), QStringLiteral("Expenses")},
       QStringLiteral("receipt"),
       QStringLiteral("DesktopExpenseWrapper"),
       QStringLiteral("tab_expense")},
      {{QStringLiteral("통계"), QStringLiteral("統計"), QStringLiteral("Statistics")},
       QStringLiteral("bar_chart"),
       QStringLiteral("DesktopStatsWrapper"),
       QStringLiteral("tab_stats")},
      {{QStringLiteral("더보기"), QStringLiteral("その他"), QStringLiteral("More")},
       QStringLiteral("more_horiz"),
       QStringLiteral("DesktopMoreTab"),
       QStringLiteral("tab_more")},
  }};
  return tabs;
}

// Accepts any index: 3 gives "tab_stats", while -1 or 5 gives "tab_unknown" instead of reading
// outside the table.
QString desktopTabName(int index) {
  if (index < 0 || index >= kDesktopTabCount) return QStringLiteral("tab_unknown");
  return desktopTabs()[static_cast<std::size_t>(index)].analyticsName;
}

}  // namespace brumelo
