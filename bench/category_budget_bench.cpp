// The month's category budgets on the shared benchmark ledger, for the
// current month (budgets from the categories) and a past one (budgets from the history), each
// beside the same sums written as one SQL aggregate against the SQLite C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QHash>

#include "bench_ledger.h"
#include "core/calendar.h"
#include "core/time_text.h"
#include "features/budget/domain/category_budget_service.h"

namespace brumelo::budget_bench {
namespace {

// The service's clock and the current-month test in BM_CategoryBudgets_Direct both use this value,
// so the two sides agree on which month is current.
const QDateTime kNow = bench::ledgerNow();

class BudgetLedger {
 public:
  static BudgetLedger& instance() {
    static BudgetLedger ledger;
    return ledger;
  }
  CategoryBudgetService& service() { return service_; }
  sqlite3* handle() { return bench::BenchLedger::instance().handle(); }

 private:
  CategoryBudgetService service_{bench::BenchLedger::instance().categories(), bench::BenchLedger::instance().helper(),
                                 [] { return kNow; }};
};

struct DirectEntry {
  QString id;
  QString name;
  QString emoji;
  // No value means no budget is set, which is kept apart from a budget of 0.
  std::optional<qint64> budget;
  qint64 used = 0;
};

std::optional<qint64> integerAt(sqlite3_stmt* s, int i) {
  // The type is tested first because sqlite3_column_int64 turns NULL into 0, which would read as a
  // real budget of zero.
  if (sqlite3_column_type(s, i) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(s, i);
}

// The categories, the month's truncated sums per category in one aggregate, and for a past month
// the history's newest amounts up to its end.
std::vector<DirectEntry> directCategoryBudgets(int year, int month, bool current) {
  sqlite3* db = BudgetLedger::instance().handle();
  std::vector<DirectEntry> entries;
  // The CASE puts 'other' last whatever its sortOrder. The budget read here is today's amount; it
  // stands for the current month and is replaced below for a past one.
  sqlite3_stmt* s = bench::cachedStatement(db,
                                           "SELECT id, name, emoji, budget_amount FROM categories "
                                           "ORDER BY CASE WHEN id = 'other' THEN 1 ELSE 0 END, sortOrder ASC");
  while (sqlite3_step(s) == SQLITE_ROW)
    entries.push_back({bench::utf8Column(s, 0), bench::utf8Column(s, 1), bench::utf8Column(s, 2), integerAt(s, 3)});
  sqlite3_reset(s);

  const calendar::Span span = calendar::monthSpan(year, month);
  QHash<QString, qint64> spent;
  // IS NOT 1 also keeps rows whose flag is NULL; a plain <> 1 would drop them from the sums.
  s = bench::cachedStatement(
      db,
      "SELECT categoryId, SUM(CAST(amount AS INTEGER)) FROM expenses WHERE date >= ? AND date < ? "
      "AND deleted_at IS NULL AND is_excluded_from_budget IS NOT 1 GROUP BY categoryId");
  sqlite3_bind_int64(s, 1, span.start.toMSecsSinceEpoch());
  sqlite3_bind_int64(s, 2, span.end.toMSecsSinceEpoch());
  while (sqlite3_step(s) == SQLITE_ROW) spent.insert(bench::utf8Column(s, 0), sqlite3_column_int64(s, 1));
  sqlite3_reset(s);

  QHash<QString, std::optional<qint64>> past;
  if (!current) {
    // The subquery finds each category's latest created_at up to the bound, and the join fetches
    // the amount stored with it. Two rows can share that time: with ids 7 and 9 both come back in
    // id order, and the later insert into the hash leaves 9's amount.
    s = bench::cachedStatement(
        db,
        "SELECT h.category_id, h.budget_amount FROM category_budget_history h "
        "INNER JOIN (SELECT category_id, MAX(created_at) as max_created FROM category_budget_history "
        "WHERE deleted_at IS NULL AND created_at <= ? GROUP BY category_id) latest "
        "ON h.category_id = latest.category_id AND h.created_at = latest.max_created "
        "WHERE h.deleted_at IS NULL ORDER BY h.id ASC");
    // Day 0 of the following month means the last day of this one: for June 2025 the bound is 30
    // June, 23:59:59. It is bound as text, so created_at is compared in the form formatTimeText
    // writes.
    const QByteArray bound = formatTimeText(calendar::localDateTime(year, month + 1, 0, 23, 59, 59)).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the cached statement
    // outlives this local buffer.
    sqlite3_bind_text(s, 1, bound.constData(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(s) == SQLITE_ROW) past.insert(bench::utf8Column(s, 0), integerAt(s, 1));
    sqlite3_reset(s);
  }
  for (DirectEntry& entry : entries) {
    entry.used = spent.value(entry.id, 0);
    // A category with no history by then loses the amount read from categories, so a budget first
    // set in September does not show up in June.
    if (!current) entry.budget = past.value(entry.id, std::nullopt);
  }
  return entries;
}

void BM_CategoryBudgets_Service(benchmark::State& state, int year, int month) {
  auto& service = BudgetLedger::instance().service();
  for (auto _ : state) benchmark::DoNotOptimize(service.getAllCategoryBudgets(year, month));
  // Counted by one more call after the loop, so reading the size adds nothing to the measured
  // time.
  state.counters["categories"] = static_cast<double>(service.getAllCategoryBudgets(year, month).data().size());
}
void BM_CategoryBudgets_Direct(benchmark::State& state, int year, int month) {
  // Builds the ledger before the loop; otherwise the first iteration would carry that cost when
  // this benchmark runs alone.
  BudgetLedger::instance();
  const bool current = year == kNow.date().year() && month == kNow.date().month();
  for (auto _ : state) benchmark::DoNotOptimize(directCategoryBudgets(year, month, current));
}

// December 2025 is kNow's month and takes the budgets from the categories; June 2025 makes the
// direct side run the history query as well.
BENCHMARK_CAPTURE(BM_CategoryBudgets_Service, CurrentMonth, 2025, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CategoryBudgets_Direct, CurrentMonth, 2025, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CategoryBudgets_Service, PastMonth, 2025, 6)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CategoryBudgets_Direct, PastMonth, 2025, 6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo::budget_bench
