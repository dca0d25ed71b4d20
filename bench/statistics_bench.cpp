// The statistics services on the shared benchmark ledger, each beside one hand-written aggregate
// through the SQLite C API doing the same sums: SUM(CAST(amount AS INTEGER)) of the rows counted
// by the budget, grouped by bucket (day or month, bounds passed as a VALUES list joined on date)
// and category id. Each pair reports its grand total as a counter, so both can be compared.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QStringList>
#include <functional>
#include <vector>

#include "bench_ledger.h"
#include "core/calendar.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/statistics/domain/monthly_review_service.h"
#include "features/statistics/domain/monthly_trend_service.h"
#include "features/statistics/domain/weekly_summary_service.h"
#include "features/statistics/domain/yearly_category_expense_service.h"

namespace brumelo {
namespace {

// Builds the repositories and services once and shares them, so their wiring stays outside the
// timed loops. A service benchmark calls through this object in its loop and takes a grand total
// from the answer; its direct counterpart cuts the same period into buckets with dayBuckets or
// monthBuckets and hands them to directSums, which runs one statement on the shared ledger's
// handle. Members are initialised in declaration order, so the ledger and clock must stay above
// the repositories, and those above the services that take them.
class StatisticsLedger {
 public:
  static StatisticsLedger& instance() {
    static StatisticsLedger ledger;
    return ledger;
  }

 private:
  // Lets the direct review run call budgets_ and categoryBudgets_ itself, while the other
  // benchmarks reach only the public services.
  friend void BM_MonthlyReview_Direct(benchmark::State& state);
  bench::BenchLedger& ledger_ = bench::BenchLedger::instance();
  // Reads the same ledgerNow() the direct runs take their bounds from, so both sides of a pair
  // agree on which day is today.
  Clock clock_ = [] { return bench::ledgerNow(); };
  std::shared_ptr<ExpenseRepository> expenses_ =
      std::make_shared<ExpenseRepositoryImpl>(std::make_shared<ExpenseDataSource>(*ledger_.helper(), clock_));
  std::shared_ptr<BudgetRepository> budgets_ = std::make_shared<BudgetRepositoryImpl>(ledger_.helper(), clock_);
  std::shared_ptr<CategoryBudgetService> categoryBudgets_ =
      std::make_shared<CategoryBudgetService>(ledger_.categories(), ledger_.helper(), clock_);

 public:
  // Built after the pieces above, which they hold.
  MonthlyReviewService review{expenses_, budgets_, categoryBudgets_, ledger_.categories(), clock_};
  MonthlyTrendService trend{expenses_, clock_};
  WeeklySummaryService weekly{expenses_, ledger_.categories()};
  YearlyCategoryExpenseService yearly{expenses_, ledger_.categories()};
};

// Half-open buckets between local midnights.
std::vector<std::pair<qint64, qint64>> dayBuckets(const QDate& first, int days) {
  std::vector<std::pair<qint64, qint64>> buckets;
  for (int i = 0; i < days; ++i) {
    // Each day's bounds come from the calendar rather than from adding 24 hours, since a local day
    // can last 23 or 25 hours where clocks change.
    const calendar::Span span = calendar::daySpan(first.addDays(i));
    buckets.emplace_back(span.start.toMSecsSinceEpoch(), span.end.toMSecsSinceEpoch());
  }
  return buckets;
}

// Twelve buckets in month order, so index 0 is January and index 11 is December.
std::vector<std::pair<qint64, qint64>> monthBuckets(int year) {
  std::vector<std::pair<qint64, qint64>> buckets;
  for (int month = 1; month <= 12; ++month) {
    const calendar::Span span = calendar::monthSpan(year, month);
    buckets.emplace_back(span.start.toMSecsSinceEpoch(), span.end.toMSecsSinceEpoch());
  }
  return buckets;
}

// One statement: the sums per bucket and category; returns the total of the first `counted`
// buckets (all of them by default).
qint64 directSums(benchmark::State& state, const std::vector<std::pair<qint64, qint64>>& buckets,
                  size_t counted = SIZE_MAX, const std::function<void()>& alongside = {}) {
  // Each bucket becomes a tuple of its index and bounds in epoch milliseconds; 31 days give
  // indexes 0 to 30. The list must hold at least one bucket, as VALUES needs a row.
  QStringList values;
  for (size_t i = 0; i < buckets.size(); ++i) {
    values << QStringLiteral("(%1, %2, %3)").arg(i).arg(buckets[i].first).arg(buckets[i].second);
  }
  // The join counts an expense once for each bucket holding its date, so buckets must not overlap.
  // The cast drops each amount's fraction before summing: 1200.9 adds 1200. IS NOT 1 also keeps
  // rows whose flag is NULL, which a plain <> 1 would lose.
  const QByteArray sql =
      (QStringLiteral("WITH b(i, lo, hi) AS (VALUES ") + values.join(QStringLiteral(", ")) +
       QStringLiteral(") SELECT b.i, e.categoryId, SUM(CAST(e.amount AS INTEGER)) FROM b JOIN expenses e "
                      "ON e.date >= b.lo AND e.date < b.hi WHERE e.deleted_at IS NULL "
                      "AND e.is_excluded_from_budget IS NOT 1 GROUP BY b.i, e.categoryId"))
          .toUtf8();
  sqlite3* db = bench::BenchLedger::instance().handle();
  sqlite3_stmt* s = nullptr;
  // Prepared once before the loop, so the timing covers running the statement and not compiling
  // it.
  sqlite3_prepare_v2(db, sql.constData(), -1, &s, nullptr);
  qint64 total = 0;
  for (auto _ : state) {
    // Runs inside the timed part, so its cost counts towards the direct side; an empty function is
    // skipped.
    if (alongside) alongside();
    // Starts over on each pass, so the result is the total of one run and does not grow with the
    // iteration count.
    total = 0;
    std::vector<qint64> perBucket(buckets.size(), 0);
    while (sqlite3_step(s) == SQLITE_ROW) {
      const qint64 sum = sqlite3_column_int64(s, 2);
      const auto bucket = static_cast<size_t>(sqlite3_column_int(s, 0));
      perBucket[bucket] += sum;
      // The statement sums every bucket, but only indexes below `counted` reach the total: with 8
      // buckets and `counted` 7, bucket 7 is read and left out.
      if (bucket < counted) total += sum;
    }
    // Rewinds the statement so that the next iteration runs it again from its first row.
    sqlite3_reset(s);
    benchmark::DoNotOptimize(perBucket);
  }
  sqlite3_finalize(s);
  return total;
}

// Must be the first of a month, because dayBuckets counts its days forward from here.
const QDate kMonth(2025, 12, 1);

void BM_MonthlyReview_Service(benchmark::State& state) {
  StatisticsLedger& ledger = StatisticsLedger::instance();
  qint64 total = 0;
  for (auto _ : state) {
    const auto review = ledger.review.getMonthlyReview(kMonth.year(), kMonth.month());
    if (review.isFailure()) state.SkipWithError("review failed");
    total = review.data().totalSpent;
    benchmark::DoNotOptimize(review);
  }
  state.counters["total"] = static_cast<double>(total);
}

// With the same two budget reads the review makes, as the hand-written side would need them too.
void BM_MonthlyReview_Direct(benchmark::State& state) {
  StatisticsLedger& ledger = StatisticsLedger::instance();
  // SIZE_MAX keeps all 31 December buckets in the total; it is spelled out only to reach the
  // callback parameter after it.
  state.counters["total"] =
      static_cast<double>(directSums(state, dayBuckets(kMonth, kMonth.daysInMonth()), SIZE_MAX, [&ledger] {
        benchmark::DoNotOptimize(ledger.budgets_->getBudgetForMonth(kMonth.year(), kMonth.month()));
        benchmark::DoNotOptimize(ledger.categoryBudgets_->getAllCategoryBudgets(kMonth.year(), kMonth.month()));
      }));
}

void BM_MonthlyTrend_Service(benchmark::State& state) {
  StatisticsLedger& ledger = StatisticsLedger::instance();
  qint64 total = 0;
  for (auto _ : state) {
    const auto trend = ledger.trend.getMonthlyTrend(kMonth);
    if (trend.isFailure()) state.SkipWithError("trend failed");
    total = 0;
    // Both months go into one total, to match the direct run's single list of buckets.
    for (const auto& day : trend.data().currentMonth) total += day.amount;
    for (const auto& day : trend.data().lastMonth) total += day.amount;
    benchmark::DoNotOptimize(trend);
  }
  state.counters["total"] = static_cast<double>(total);
}

void BM_MonthlyTrend_Direct(benchmark::State& state) {
  StatisticsLedger::instance();
  // Both months are cut at the ledger's current day of the month: on a 15th, that makes 15 buckets
  // for December followed by 15 for November.
  const int days = bench::ledgerNow().date().day();
  auto buckets = dayBuckets(kMonth, days);
  for (const auto& b : dayBuckets(kMonth.addMonths(-1), days)) buckets.push_back(b);
  state.counters["total"] = static_cast<double>(directSums(state, buckets));
}

void BM_WeeklySummary_Service(benchmark::State& state) {
  StatisticsLedger& ledger = StatisticsLedger::instance();
  const QDateTime weekStart = WeeklySummaryService::getWeekStart(bench::ledgerNow());
  qint64 total = 0;
  for (auto _ : state) {
    const auto week = ledger.weekly.getWeeklySummary(weekStart);
    if (week.isFailure()) state.SkipWithError("week failed");
    total = week.data().totalAmount;
    benchmark::DoNotOptimize(week);
  }
  state.counters["total"] = static_cast<double>(total);
}

void BM_WeeklySummary_Direct(benchmark::State& state) {
  StatisticsLedger::instance();
  const QDate monday = WeeklySummaryService::getWeekStart(bench::ledgerNow()).date();
  auto buckets = dayBuckets(monday, 7);
  // The week before goes in as one bucket at index 7, after the seven days. It ends where Monday
  // starts, so no expense falls in both, and the 7 passed below keeps it out of the total.
  const calendar::Span previous{calendar::startOfDay(monday.addDays(-7)), calendar::startOfDay(monday)};
  buckets.emplace_back(previous.start.toMSecsSinceEpoch(), previous.end.toMSecsSinceEpoch());
  state.counters["total"] = static_cast<double>(directSums(state, buckets, 7));
}

void BM_YearlyExpense_Service(benchmark::State& state) {
  StatisticsLedger& ledger = StatisticsLedger::instance();
  qint64 total = 0;
  for (auto _ : state) {
    const auto year = ledger.yearly.getYearlyExpense(2025);
    if (year.isFailure()) state.SkipWithError("year failed");
    total = year.data().yearTotal;
    benchmark::DoNotOptimize(year);
  }
  state.counters["total"] = static_cast<double>(total);
}

void BM_YearlyExpense_Direct(benchmark::State& state) {
  StatisticsLedger::instance();
  state.counters["total"] = static_cast<double>(directSums(state, monthBuckets(2025)));
}

// The year's spending rows alone, the read every yearly figure starts from.
void BM_YearSpendingRead(benchmark::State& state) {
  auto& ledger = bench::BenchLedger::instance();
  size_t rows = 0;
  for (auto _ : state) {
    const auto read = ledger.expenses()->getSpendingRowsByDateRange(calendar::localDateTime(2025, 1, 1),
                                                                    calendar::localDateTime(2025, 12, 31));
    // Counts rows instead of money, since this read has no direct counterpart to compare totals
    // with.
    rows = read.size();
    benchmark::DoNotOptimize(read);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// Each service is registered right before its direct counterpart, so the two appear next to each
// other in the report.
BENCHMARK(BM_YearSpendingRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyReview_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyReview_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyTrend_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthlyTrend_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeeklySummary_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeeklySummary_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlyExpense_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlyExpense_Direct)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo
