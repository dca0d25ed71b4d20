/*
 * Copies the states of several providers into state holders that the panels listen to. The
 * constructor subscribes to each provider, and each callback passes the new state on to its
 * holder. The unreadable count depends on the day, so its subscription is made again when the
 * month changes. The budget differs in that its view model may fail to build: the exception then
 * becomes the state, and retryBudget() builds anew instead of refreshing.
 */
#include "features/dashboard/presentation/dashboard_tab_model.h"

#include "core/calendar.h"
#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "features/budget/domain/no_budget_texts.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/dashboard/presentation/fixed_expense_wait_provider.h"
#include "features/expense/data/unreadable_expenses_provider.h"
#include "features/statistics/domain/monthly_review_service.h"

namespace brumelo {

// The container is kept by reference and must outlive the model. The formatter and the day start
// from a read of their providers, the other holders from loading, empty, zero or false.
DashboardTabModel::DashboardTabModel(ProviderContainer& container, Clock clock,
                                     std::function<void(const QString&)> open)
    : container_(container),
      clock_(std::move(clock)),
      open_(std::move(open)),
      budget_({}),
      review_(MonthlyReviewSource::loading()),
      today_(TodaySpendingSource::loading()),
      formatter_(container.read(currencyFormatterProvider)),
      unreadable_(0),
      fixedWait_(false),
      day_(container.read(currentDayProvider)) {
  // The callbacks capture this, which stays valid because the model can be neither copied nor
  // moved.
  formatterSubscription_ =
      container_.listen(currencyFormatterProvider,
                        [this](const CurrencyFormatter*, const CurrencyFormatter& next) { formatter_.setState(next); });
  reviewSubscription_ = container_.listen(
      monthlyReviewServiceFutureProvider,
      [this](const MonthlyReviewSource*, const MonthlyReviewSource& next) { review_.setState(next); }, true);
  todaySubscription_ = container_.listen(
      todayCategorySpendingProvider,
      [this](const TodaySpendingSource*, const TodaySpendingSource& next) { today_.setState(next); }, true);
  followUnreadable();
  fixedWaitSubscription_ = container_.listen(
      fixedExpensesWaitProvider, [this](const bool*, const bool& next) { fixedWait_.setState(next); }, true);
  daySubscription_ = container_.listen(currentDayProvider, [this](const QDate*, const QDate& next) {
    if (next == day_.state()) return;
    // Has to be worked out before day_ changes, or both sides would be the same month. From 31
    // March to 1 April it is true, from 14 to 15 March false.
    const bool newMonth = calendar::monthStart(next) != calendar::monthStart(day_.state());
    day_.setState(next);
    // Comes after setState(), because followUnreadable() takes the day for its provider from day_.
    if (newMonth) followUnreadable();
  });
  followBudget();
}

void DashboardTabModel::followUnreadable() {
  // The assignment replaces the subscription made for the earlier month.
  unreadableSubscription_ = container_.listen(
      unreadableExpenseCountProvider(day_.state()),
      [this](const AsyncValue<int>*, const AsyncValue<int>& next) {
        // A state without a value leaves the last count in place, which is 0 at the start.
        if (next.hasValue()) unreadable_.setState(next.value());
      },
      true);
}

void DashboardTabModel::followBudget() {
  // A view model that cannot be built (a service of the fetch failed to come up) is an error to
  // show with its retry, not a panel that never leaves its spinner.
  try {
    budgetSubscription_ = container_.listen(
        dashboardViewModelProvider,
        [this](const DashboardUiState*, const DashboardUiState& next) {
          // The empty second member clears a build error left by an earlier attempt.
          budget_.setState({next, {}});
        },
        true);
  } catch (...) {
    // The missing state is what retryBudget() tests to tell a failed build from a failed fetch.
    budget_.setState({std::nullopt, std::current_exception()});
  }
}

void DashboardTabModel::retryBudget() {
  if (!budget_.state().state) {
    // With no view model there is nothing to send an intent to. The provider is invalidated first
    // so that following it again builds a new one; if that fails too, followBudget() stores the
    // new error.
    container_.invalidate(dashboardViewModelProvider);
    followBudget();
    return;
  }
  container_.read(dashboardViewModelProvider.notifier).onIntent(dashboard::RefreshDashboard{});
}

void DashboardTabModel::openBudgetSettings() {
  // Does nothing when the model was made without a way to open locations.
  if (open_) open_(kBudgetSettingsLocation);
}

std::shared_ptr<DashboardTabModel> makeDashboardTabModel(ProviderContainer& container,
                                                         std::function<void(const QString&)> open) {
  return std::make_shared<DashboardTabModel>(container, container.read(clockProvider), std::move(open));
}

}  // namespace brumelo
