#pragma once
// What the dashboard tab draws, gathered from the providers its panels follow: the dashboard view
// model's state, the month's review service, today's spending per category, the currency formatter
// and whether the month's fixed payments wait for a sync, each a state holder of its own that a panel listens to. The tab knows neither the
// container nor the process's clock: the composition root makes the model with
// makeDashboardTabModel, a test over its own ledger and clock.
#include <QDate>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/currency/currency_formatter.h"
#include "core/providers/async_value.h"
#include "core/providers/provider_container.h"
#include "core/providers/state_holder.h"
#include "features/dashboard/domain/category_spending_item.h"
#include "features/dashboard/presentation/dashboard_ui_state.h"

namespace brumelo {

class MonthlyReviewService;

// The budget panel's source: the view model's state, or why no view model could be built.
struct DashboardBudgetState {
  std::optional<DashboardUiState> state;
  std::exception_ptr buildError;
};

using MonthlyReviewSource = AsyncValue<std::shared_ptr<MonthlyReviewService>>;
using TodaySpendingSource = AsyncValue<std::vector<CategorySpendingItem>>;

class DashboardTabModel {
 public:
  // `open` goes to a location of the program (none: the tab offers no way out).
  DashboardTabModel(ProviderContainer& container, Clock clock, std::function<void(const QString&)> open = {});
  DashboardTabModel(const DashboardTabModel&) = delete;
  DashboardTabModel& operator=(const DashboardTabModel&) = delete;

  StateHolder<DashboardBudgetState>& budget() { return budget_; }
  StateHolder<MonthlyReviewSource>& monthlyReview() { return review_; }
  StateHolder<TodaySpendingSource>& todaySpending() { return today_; }
  StateHolder<CurrencyFormatter>& formatter() { return formatter_; }
  // How many of this month's stored expenses cannot be read (and are left out of the figures).
  StateHolder<int>& unreadableRows() { return unreadable_; }
  // Whether this month's fixed payments wait for a sync (fixed_expense_wait_provider.h).
  StateHolder<bool>& fixedExpensesWait() { return fixedWait_; }
  // Today's local date, read anew at each call.
  QDate today() const { return clock_().date(); }
  // The day the tab shows as today (its date line, the year of its trend, the month of its note):
  // moves on when the local date changes while the tab is open.
  StateHolder<QDate>& day() { return day_; }

  // The budget panel's retry: a refresh of the view model, or a new view model when none could be
  // built.
  void retryBudget();
  // The budget settings, where a monthly budget is set; only when the tab may go there.
  bool canOpenBudgetSettings() const { return static_cast<bool>(open_); }
  void openBudgetSettings();

 private:
  void followBudget();
  void followUnreadable();

  ProviderContainer& container_;
  Clock clock_;
  std::function<void(const QString&)> open_;
  StateHolder<DashboardBudgetState> budget_;
  StateHolder<MonthlyReviewSource> review_;
  StateHolder<TodaySpendingSource> today_;
  StateHolder<CurrencyFormatter> formatter_;
  StateHolder<int> unreadable_;
  StateHolder<bool> fixedWait_;
  StateHolder<QDate> day_;
  ProviderSubscription daySubscription_;
  ProviderSubscription unreadableSubscription_;
  ProviderSubscription fixedWaitSubscription_;
  ProviderSubscription budgetSubscription_;
  ProviderSubscription reviewSubscription_;
  ProviderSubscription todaySubscription_;
  ProviderSubscription formatterSubscription_;
};

// The model over the providers and the clock of `container`.
std::shared_ptr<DashboardTabModel> makeDashboardTabModel(ProviderContainer& container,
                                                         std::function<void(const QString&)> open = {});

}  // namespace brumelo
