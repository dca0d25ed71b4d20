#pragma once
// What the statistics tab reads, gathered from the providers it follows: the refresh counter
// (one up on every growth of the expense data version, also while the tab is hidden), the month's
// review service, the currency, the category budgets, the monthly reads the panels start and the
// source of the yearly chart. The tab knows neither the container nor the process's clock: the
// composition root makes the model with makeStatsTabModel, a test over its own ledger and clock.
#include <QCoroTask>
#include <QDate>
#include <functional>
#include <memory>
#include <vector>

#include "core/clock.h"
#include "core/currency/currency_formatter.h"
#include "core/providers/async_value.h"
#include "core/providers/provider_container.h"
#include "core/providers/state_holder.h"
#include "core/result.h"
#include "features/budget/domain/category_budget_entity.h"
#include "features/statistics/domain/monthly_review_entity.h"
#include "features/statistics/domain/monthly_trend_entity.h"

namespace brumelo {

class MonthlyReviewService;
class YearlyChartSource;

using ReviewServiceValue = AsyncValue<std::shared_ptr<MonthlyReviewService>>;
using CategoryBudgetsValue = AsyncValue<std::vector<CategoryBudgetEntity>>;
// Follows the current month's category budgets while the subscription lives (the composition root
// knows where the list comes from).
using CategoryBudgetsFollower =
    std::function<ProviderSubscription(std::function<void(const CategoryBudgetsValue&)> changed)>;

class StatsTabModel {
 public:
  StatsTabModel(ProviderContainer& container, Clock clock, CategoryBudgetsFollower budgets);
  virtual ~StatsTabModel();
  StatsTabModel(const StatsTabModel&) = delete;
  StatsTabModel& operator=(const StatsTabModel&) = delete;

  StateHolder<int>& refreshCounter() { return refresh_; }
  StateHolder<ReviewServiceValue>& reviewService() { return review_; }
  StateHolder<CurrencyFormatter>& formatter() { return formatter_; }
  // Today's local date, read anew at each call.
  QDate today() const { return clock_().date(); }
  // The day the program shows as today: moves on when the local date changes while it runs.
  StateHolder<QDate>& day() { return day_; }

  // The month's review through the review service in force (a failure without one).
  virtual QCoro::Task<Result<MonthlyReviewEntity>> monthlyReview(int year, int month);
  virtual QCoro::Task<Result<MonthlyTrendEntity>> monthlyTrend(int year, int month);

  // Follows the current month's category budgets for as long as the subscription lives; the list
  // is read when the first follower comes and let go when the last one leaves.
  ProviderSubscription followCategoryBudgets(std::function<void(const CategoryBudgetsValue&)> changed);

  // Follows how many stored expenses of the month cannot be read (left out of every figure) for
  // as long as the subscription lives.
  virtual ProviderSubscription followUnreadableRows(int year, int month, std::function<void(int count)> changed);

  // The yearly chart's reads; its links go to `open`.
  std::unique_ptr<YearlyChartSource> yearlyChartSource(std::function<void(const QString&)> open);

 private:
  ProviderContainer& container_;
  Clock clock_;
  CategoryBudgetsFollower budgets_;
  StateHolder<int> refresh_;
  StateHolder<ReviewServiceValue> review_;
  StateHolder<CurrencyFormatter> formatter_;
  StateHolder<QDate> day_;
  ProviderSubscription daySubscription_;
  ProviderSubscription versionSubscription_;
  ProviderSubscription reviewSubscription_;
  ProviderSubscription formatterSubscription_;
};

std::shared_ptr<StatsTabModel> makeStatsTabModel(ProviderContainer& container, CategoryBudgetsFollower budgets);

}  // namespace brumelo
