/*
 * Gathers what the statistics tab reads: observable values for the day, the currency formatter,
 * the review service and a refresh counter, plus calls that fetch a month's review or trend.
 * Listeners set up in the constructor copy provider changes into those values. The follow
 * functions hand their subscription to the caller instead of keeping it here.
 */
#include "features/statistics/presentation/stats_tab_model.h"

#include "core/currency/currency_providers.h"
#include "core/providers/clock_provider.h"
#include "features/expense/data/unreadable_expenses_provider.h"
#include "features/statistics/domain/monthly_review_service.h"
#include "features/statistics/domain/monthly_trend_service.h"
#include "features/statistics/presentation/yearly_chart_source.h"
#include "services/expense_data_version.h"

namespace brumelo {

// The day and the formatter start from a direct read, so they hold real values before any listener
// runs; the review service starts as loading.
StatsTabModel::StatsTabModel(ProviderContainer& container, Clock clock, CategoryBudgetsFollower budgets)
    : container_(container),
      clock_(std::move(clock)),
      budgets_(std::move(budgets)),
      refresh_(0),
      review_(ReviewServiceValue::loading()),
      formatter_(container.read(currencyFormatterProvider)),
      day_(container.read(currentDayProvider)) {
  // The listeners capture this, so their subscriptions are kept as members and must not outlive
  // the model.
  daySubscription_ =
      container_.listen(currentDayProvider, [this](const QDate*, const QDate& next) { day_.setState(next); });
  versionSubscription_ = container_.listen(expenseDataVersionProvider, [this](const int* previous, const int& next) {
    // Only a rise from a known earlier version counts, and by one step whatever its size: 4 to 7
    // moves the counter from 0 to 1. A first value without a previous one, or a lower one, leaves
    // it alone.
    if (previous && next > *previous) refresh_.setState(refresh_.state() + 1);
  });
  formatterSubscription_ =
      container_.listen(currencyFormatterProvider,
                        [this](const CurrencyFormatter*, const CurrencyFormatter& next) { formatter_.setState(next); });
  reviewSubscription_ = container_.listen(
      monthlyReviewServiceFutureProvider,
      [this](const ReviewServiceValue*, const ReviewServiceValue& next) { review_.setState(next); }, true);
}

StatsTabModel::~StatsTabModel() = default;

QCoro::Task<Result<MonthlyReviewEntity>> StatsTabModel::monthlyReview(int year, int month) {
  const std::shared_ptr<MonthlyReviewService>* service = review_.state().valueOrNull();
  // While the service is loading or has failed, or its pointer is null, the call fails at once and
  // does not wait. A panel that drew this failure has to ask again when review_ changes.
  if (!service || !*service) co_return Result<MonthlyReviewEntity>::failure(QStringLiteral("No review service"));
  co_return (*service)->getMonthlyReview(year, month);
}

QCoro::Task<Result<MonthlyTrendEntity>> StatsTabModel::monthlyTrend(int year, int month) {
  // The service is looked up on each call and not stored. The month is passed as its first day.
  co_return container_.read(monthlyTrendServiceProvider)->getMonthlyTrend(QDate(year, month, 1));
}

ProviderSubscription StatsTabModel::followCategoryBudgets(std::function<void(const CategoryBudgetsValue&)> changed) {
  return budgets_(std::move(changed));
}

ProviderSubscription StatsTabModel::followUnreadableRows(int year, int month, std::function<void(int count)> changed) {
  return container_.listen(
      unreadableExpenseCountProvider(QDate(year, month, 1)),
      [changed = std::move(changed)](const AsyncValue<int>*, const AsyncValue<int>& next) {
        // A loading or failed state without a value is not reported, so the caller keeps the last
        // count it was given.
        if (next.hasValue()) changed(next.value());
      },
      true);
}

std::unique_ptr<YearlyChartSource> StatsTabModel::yearlyChartSource(std::function<void(const QString&)> open) {
  return makeYearlyChartSource(container_, std::move(open));
}

std::shared_ptr<StatsTabModel> makeStatsTabModel(ProviderContainer& container, CategoryBudgetsFollower budgets) {
  // The clock is read once here, while the day is followed by a listener.
  return std::make_shared<StatsTabModel>(container, container.read(clockProvider), std::move(budgets));
}

}  // namespace brumelo
