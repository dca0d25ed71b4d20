#include "features/main/presentation/tab_refresh.h"

#include "core/async.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/expense_list/presentation/expense_list_providers.h"
#include "features/expense_list/presentation/expense_list_view_model.h"
#include "features/statistics/domain/monthly_review_service.h"
#include "services/expense_data_version.h"

namespace brumelo {

const TabRefreshTable& tabRefreshActions() {
  // Tab 0, dashboard: RefreshDashboard to the dashboard view model; invalidate
  //   categoriesWithBudgetProvider, todayCategorySpendingProvider and
  //   monthlyReviewServiceFutureProvider; RefreshExpenses to the expense list view model.
  // Tab 1, calendar: nothing; the tab refetches its month itself whenever the version grows.
  // Tab 2, expenses: invalidate monthlyExpensesProvider of the month in selectedMonthProvider.
  // Tab 3, statistics: invalidate calendarDataProvider and monthlyReviewServiceFutureProvider.
  // Tab 4, more: nothing to refresh.
  // Each entry joins its list as the screen and its providers arrive.
  static const TabRefreshTable table = [] {
    TabRefreshTable actions{};
    const TabRefreshAction reloadMonthlyReview = [](ProviderContainer& container) {
      container.invalidate(monthlyReviewServiceFutureProvider);
    };
    actions[kDashboardTab].push_back([](ProviderContainer& container) {
      // A view model not built yet fetches fresh figures when it is.
      if (container.exists(dashboardViewModelProvider)) {
        container.read(dashboardViewModelProvider.notifier).onIntent(dashboard::RefreshDashboard{});
      }
      container.invalidate(categoriesWithBudgetProvider);
      container.invalidate(todayCategorySpendingProvider);
    });
    actions[kDashboardTab].push_back(reloadMonthlyReview);
    actions[kDashboardTab].push_back([](ProviderContainer& container) {
      // A view model not built yet loads the week when it is: once is enough.
      if (!container.exists(expenseListViewModelProvider)) {
        container.read(expenseListViewModelProvider.notifier);
        return;
      }
      runGuarded(container.read(expenseListViewModelProvider.notifier).onIntent(RefreshExpenses{}));
    });
    actions[kExpenseTab].push_back([](ProviderContainer& container) {
      container.invalidate(monthlyExpensesProvider(container.read(selectedMonthProvider).date()));
    });
    actions[kStatsTab].push_back(reloadMonthlyReview);
    return actions;
  }();
  return table;
}

bool refreshTabIfNeeded(ProviderContainer& container, int tab, const TabRefreshTable& actions) {
  if (tab < 0 || tab >= kDesktopTabCount) return false;
  const int version = container.read(expenseDataVersionProvider);
  const QMap<int, int> refreshed = container.read(lastRefreshedVersionProvider);
  if (refreshed.value(tab, 0) >= version) return false;
  for (const TabRefreshAction& action : actions[static_cast<std::size_t>(tab)]) action(container);
  container.read(lastRefreshedVersionProvider.notifier).update([tab, version](QMap<int, int> map) {
    map.insert(tab, version);
    return map;
  });
  return true;
}

}  // namespace brumelo
