#include "features/dashboard/presentation/dashboard_tab_model.h"

#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "features/dashboard/domain/dashboard_providers.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/statistics/domain/monthly_review_service.h"

namespace brumelo {

DashboardTabModel::DashboardTabModel(ProviderContainer& container, Clock clock)
    : container_(container),
      clock_(std::move(clock)),
      budget_({}),
      review_(MonthlyReviewSource::loading()),
      today_(TodaySpendingSource::loading()),
      formatter_(container.read(currencyFormatterProvider)) {
  formatterSubscription_ =
      container_.listen(currencyFormatterProvider,
                        [this](const CurrencyFormatter*, const CurrencyFormatter& next) { formatter_.setState(next); });
  reviewSubscription_ = container_.listen(
      monthlyReviewServiceFutureProvider,
      [this](const MonthlyReviewSource*, const MonthlyReviewSource& next) { review_.setState(next); }, true);
  todaySubscription_ = container_.listen(
      todayCategorySpendingProvider,
      [this](const TodaySpendingSource*, const TodaySpendingSource& next) { today_.setState(next); }, true);
  followBudget();
}

void DashboardTabModel::followBudget() {
  // A view model that cannot be built (a service of the fetch failed to come up) is an error to
  // show with its retry, not a panel that never leaves its spinner.
  try {
    budgetSubscription_ = container_.listen(
        dashboardViewModelProvider,
        [this](const DashboardUiState*, const DashboardUiState& next) {
          budget_.setState({next, {}});
        },
        true);
  } catch (...) {
    budget_.setState({std::nullopt, std::current_exception()});
  }
}

void DashboardTabModel::retryBudget() {
  if (!budget_.state().state) {
    container_.invalidate(dashboardViewModelProvider);
    followBudget();
    return;
  }
  container_.read(dashboardViewModelProvider.notifier).onIntent(dashboard::RefreshDashboard{});
}

std::shared_ptr<DashboardTabModel> makeDashboardTabModel(ProviderContainer& container) {
  return std::make_shared<DashboardTabModel>(container, container.read(clockProvider));
}

}  // namespace brumelo
