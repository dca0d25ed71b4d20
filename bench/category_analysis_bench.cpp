// The category analysis of this month and one category's daily trend over a month on the shared
// benchmark ledger, each beside the same sums written as hand-made SQL aggregates against the
// SQLite C API (day bounds passed as parameters, never a per-row 'localtime').
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QHash>
#include <cstdio>
#include <cstdlib>

#include "bench_ledger.h"
#include "core/calendar.h"
#include "features/budget/domain/category_budget_service.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/statistics/domain/category_analysis_service.h"

namespace brumelo::analysis_bench {
namespace {

// Both sides read this fixed clock, so the service's thisMonth and the span in directAnalysis come
// out as December 2025 whatever day the benchmark runs.
const QDateTime kAnalysisNow = bench::ledgerNow();
const DateRange kTrendRange{calendar::localDateTime(2025, 11, 1), calendar::localDateTime(2025, 11, 30, 23, 59, 59)};
const QString kTrendCategory = QStringLiteral("cafe");

// Keeps the budget service beside the analysis service built on it, so directAnalysis calls the
// very same object and pays the same cost for budget usage.
class AnalysisLedger {
 public:
  static AnalysisLedger& instance() {
    // Built at the first call, which checkAnalysisFigures makes ahead of the timed loops, so the
    // set-up is not measured.
    static AnalysisLedger ledger;
    return ledger;
  }
  CategoryAnalysisService& service() { return service_; }
  CategoryBudgetService& budgets() { return *budgets_; }
  sqlite3* handle() { return bench::BenchLedger::instance().handle(); }

 private:
  // Must stay declared before service_: members are initialised in declaration order, and service_
  // is constructed with this pointer.
  std::shared_ptr<CategoryBudgetService> budgets_ =
      std::make_shared<CategoryBudgetService>(bench::BenchLedger::instance().categories(),
                                              bench::BenchLedger::instance().helper(), [] { return kAnalysisNow; });
  CategoryAnalysisService service_{std::make_shared<ExpenseRepositoryImpl>(bench::BenchLedger::instance().expenses()),
                                   budgets_, bench::BenchLedger::instance().categories(),
                                   DateRangeHelper([] { return kAnalysisNow; })};
};

// The month's sums per category, every row counted, in the order of each category's newest row.
std::vector<std::pair<QString, qint64>> directCategorySums(const calendar::Span& span) {
  // Each amount is cut to a whole number before summing, so 1200.7 and 300.6 give 1500, not 1501.
  // The largest total comes first and the newest date only breaks ties; the order counts, since
  // checkAnalysisFigures compares the lists element by element.
  sqlite3_stmt* s = bench::cachedStatement(AnalysisLedger::instance().handle(),
                                           "SELECT categoryId, SUM(CAST(amount AS INTEGER)) AS total FROM expenses "
                                           "WHERE date >= ? AND date < ? AND deleted_at IS NULL GROUP BY categoryId "
                                           "ORDER BY total DESC, MAX(date) DESC");
  sqlite3_bind_int64(s, 1, span.start.toMSecsSinceEpoch());
  sqlite3_bind_int64(s, 2, span.end.toMSecsSinceEpoch());
  std::vector<std::pair<QString, qint64>> sums;
  while (sqlite3_step(s) == SQLITE_ROW) sums.emplace_back(bench::utf8Column(s, 0), sqlite3_column_int64(s, 1));
  // The cached statement is used again by the next call, and SQLite refuses new bindings on a
  // stepped statement until it is reset.
  sqlite3_reset(s);
  return sums;
}

// The analysis by hand: the category sums and the budget service's usage, which the analysis
// reads from the same service.
std::vector<std::pair<QString, qint64>> directAnalysis() {
  const QDate today = kAnalysisNow.date();
  auto sums = directCategorySums(calendar::monthSpan(today.year(), today.month()));
  // The sums do not use this result; the call puts the budget work into both timings, so their
  // difference is what the analysis itself adds.
  benchmark::DoNotOptimize(AnalysisLedger::instance().budgets().getAllCategoryBudgets(today.year(), today.month()));
  return sums;
}

// One category's sums per day, the day bounds joined in as a VALUES list.
std::vector<qint64> directDailyTrend(const DateRange& range, const QString& categoryId) {
  // The text and the bounds are built from the first call's range and reused afterwards, so every
  // call in the process must pass the same range, as the callers here do with kTrendRange. The
  // category is bound anew each time and may change.
  static QByteArray sql;
  static std::vector<qint64> bounds;
  const qint64 days = DateRangeHelper::getDaysInRange(range);
  if (sql.isEmpty()) {
    sql = "WITH bounds(i, lo, hi) AS (VALUES ";
    for (qint64 i = 0; i < days; ++i) {
      if (i) sql += ", ";
      sql += "(" + QByteArray::number(i) + ", ?, ?)";
      const QDate day = range.start.date().addDays(i);
      bounds.push_back(calendar::startOfDay(day).toMSecsSinceEpoch());
      // The upper bound is the next calendar day's start rather than 24 hours added, so a day of
      // 23 or 25 hours keeps its true length.
      bounds.push_back(calendar::startOfDay(day.addDays(1)).toMSecsSinceEpoch());
    }
    sql +=
        ") SELECT b.i, SUM(CAST(e.amount AS INTEGER)) FROM bounds b JOIN expenses e "
        "ON e.date >= b.lo AND e.date < b.hi WHERE e.categoryId = ? AND e.deleted_at IS NULL GROUP BY b.i";
  }
  sqlite3_stmt* s = bench::cachedStatement(AnalysisLedger::instance().handle(), sql.constData());
  // SQLite numbers parameters from 1: 30 days take 1 to 60, two for each day, and the category id
  // follows as 61.
  for (size_t i = 0; i < bounds.size(); ++i) sqlite3_bind_int64(s, static_cast<int>(i + 1), bounds[i]);
  const QByteArray id = categoryId.toUtf8();
  sqlite3_bind_text(s, static_cast<int>(bounds.size() + 1), id.constData(), static_cast<int>(id.size()),
                    SQLITE_TRANSIENT);
  // The inner join gives no row for a day without spending, so the zeros set here stand for those
  // days and keep one entry per day.
  std::vector<qint64> amounts(static_cast<size_t>(days), 0);
  while (sqlite3_step(s) == SQLITE_ROW)
    amounts[static_cast<size_t>(sqlite3_column_int64(s, 0))] = sqlite3_column_int64(s, 1);
  sqlite3_reset(s);
  return amounts;
}

// Both ways must give the same figures before either is timed.
void checkAnalysisFigures() {
  static bool checked = false;
  if (checked) return;
  // Setting the flag before comparing is enough, because a mismatch ends the process. A passing
  // check has also run both direct queries once, so their statements are prepared before any
  // timing.
  checked = true;
  const auto analysis = AnalysisLedger::instance().service().getAnalysis(statistics::PeriodFilter::thisMonth);
  std::vector<std::pair<QString, qint64>> fromService;
  for (const auto& item : analysis.data().categories) fromService.emplace_back(item.categoryId, item.amount);
  const auto days = AnalysisLedger::instance().service().getCategoryDailyTrend(kTrendCategory, kTrendRange);
  std::vector<qint64> trend;
  for (const auto& day : days.data()) trend.push_back(day.amount);
  if (fromService != directAnalysis() || trend != directDailyTrend(kTrendRange, kTrendCategory)) {
    std::fprintf(stderr, "category analysis figures differ from the SQL aggregate\n");
    std::abort();
  }
}

// Each benchmark calls the check itself, since a filter may run any one of them alone; it stays
// outside the loop and so out of the time.
void BM_CategoryAnalysis_Service(benchmark::State& state) {
  checkAnalysisFigures();
  auto& service = AnalysisLedger::instance().service();
  for (auto _ : state) benchmark::DoNotOptimize(service.getAnalysis(statistics::PeriodFilter::thisMonth));
}
void BM_CategoryAnalysis_Direct(benchmark::State& state) {
  checkAnalysisFigures();
  for (auto _ : state) benchmark::DoNotOptimize(directAnalysis());
}
void BM_CategoryDailyTrend_Service(benchmark::State& state) {
  checkAnalysisFigures();
  auto& service = AnalysisLedger::instance().service();
  for (auto _ : state) benchmark::DoNotOptimize(service.getCategoryDailyTrend(kTrendCategory, kTrendRange));
}
void BM_CategoryDailyTrend_Direct(benchmark::State& state) {
  checkAnalysisFigures();
  for (auto _ : state) benchmark::DoNotOptimize(directDailyTrend(kTrendRange, kTrendCategory));
}

BENCHMARK(BM_CategoryAnalysis_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryAnalysis_Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryDailyTrend_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CategoryDailyTrend_Direct)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo::analysis_bench
