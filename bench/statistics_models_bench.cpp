// The statistics tab's chart models on the shared benchmark ledger: the services run once, then
// each iteration builds what the tab draws from their answers (the yearly bars' rows, the bar
// tops, the category donut, the heatmap, the weekday pattern, the trend points and grid lines and
// the tiles).
// The services' own time is in statistics_bench.cpp; this is the time beyond it.
#include <benchmark/benchmark.h>

#include "bench_ledger.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/statistics/domain/category_chart_model.h"
#include "features/statistics/domain/heatmap_model.h"
#include "features/statistics/domain/kpi_tiles.h"
#include "features/statistics/domain/monthly_review_service.h"
#include "features/statistics/domain/monthly_trend_service.h"
#include "features/statistics/domain/trend_chart_model.h"
#include "features/statistics/domain/yearly_bar_model.h"
#include "features/statistics/domain/yearly_category_expense_service.h"

namespace brumelo {
namespace {

struct Answers {
  YearlyCategoryExpenseEntity year;
  YearlyCategoryExpenseEntity yearBefore;
  MonthlyReviewEntity review;
  MonthlyReviewEntity reviewBefore;
  MonthlyTrendEntity trend;

  static const Answers& instance() {
    static const Answers answers = [] {
      bench::BenchLedger& ledger = bench::BenchLedger::instance();
      Clock clock = [] { return bench::ledgerNow(); };
      auto expenses =
          std::make_shared<ExpenseRepositoryImpl>(std::make_shared<ExpenseDataSource>(*ledger.helper(), clock));
      auto budgets = std::make_shared<BudgetRepositoryImpl>(ledger.helper(), clock);
      auto categoryBudgets = std::make_shared<CategoryBudgetService>(ledger.categories(), ledger.helper(), clock);
      MonthlyReviewService review(expenses, budgets, categoryBudgets, ledger.categories(), clock);
      MonthlyTrendService trend(expenses, clock);
      YearlyCategoryExpenseService yearly(expenses, ledger.categories());
      const QDate today = clock().date();
      const auto [beforeYear, beforeMonth] = previousYearMonth(today.year(), today.month());
      Answers a;
      a.year = yearly.getYearlyExpense(today.year()).data();
      a.yearBefore = yearly.getYearlyExpense(today.year() - 1).data();
      a.review = review.getMonthlyReview(today.year(), today.month()).data();
      a.reviewBefore = review.getMonthlyReview(beforeYear, beforeMonth).data();
      a.trend = trend.getMonthlyTrend(today).data();
      return a;
    }();
    return answers;
  }
};

void BM_StatisticsTabModels(benchmark::State& state) {
  const Answers& a = Answers::instance();
  const QDate today = bench::ledgerNow().date();
  for (auto _ : state) {
    const qint64 maximum = yearlyChartMaximum(a.year);
    benchmark::DoNotOptimize(yearlyBarSets(a.year));
    benchmark::DoNotOptimize(barTopPoints(a.year, maximum));
    benchmark::DoNotOptimize(miniDonut(a.review.topCategories));
    benchmark::DoNotOptimize(heatmapModel(today.year(), today.month(), a.trend.currentMonth));
    benchmark::DoNotOptimize(weekdayPattern(a.trend.currentMonth));
    benchmark::DoNotOptimize(trendSpots(a.trend.currentMonth, false));
    benchmark::DoNotOptimize(trendSpots(a.trend.lastMonth, true));
    benchmark::DoNotOptimize(kpiTiles(
        a.review, a.reviewBefore, [](qint64 v) { return QString::number(v); }, QStringLiteral("-")));
    benchmark::DoNotOptimize(trendGridLines(trendAxisTop(trendSpots(a.trend.currentMonth, true), {})));
  }
  state.counters["categories"] = static_cast<double>(a.year.legend.size());
}
BENCHMARK(BM_StatisticsTabModels)->Unit(benchmark::kMillisecond);

// The yearly chart's rebuild for another year, beyond the service's read.
void BM_YearlyChartRebuild(benchmark::State& state) {
  const Answers& a = Answers::instance();
  for (auto _ : state) {
    benchmark::DoNotOptimize(yearlyBarSets(a.yearBefore));
    benchmark::DoNotOptimize(barTopPoints(a.yearBefore, yearlyChartMaximum(a.yearBefore)));
  }
}
BENCHMARK(BM_YearlyChartRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo
