// The expense table on the shared benchmark ledger, period `all`: a filter or sort change over
// the rows already read (until the model holds the new order, no painting), beside one prepared
// SQLite statement with the same filter and ORDER BY stepping out the ids; the read of the period
// into the table's rows, beside a bare read of the same columns by the C API (the rows' own share
// of it measured apart); and one load of the week list model.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSet>

#include "bench_ledger.h"
#include "core/async.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/expense/presentation/expense_table_model.h"
#include "features/expense/presentation/expense_table_period.h"
#include "features/expense/presentation/expense_table_rows.h"
#include "features/expense_list/presentation/expense_list_providers.h"
#include "features/expense_list/presentation/expense_list_view_model.h"
#include "features/fixed_expense/data/fixed_expense_repository_impl.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"

namespace brumelo {
namespace {

calendar::ClosedRange allRange() { return expenseTablePeriodRange(PeriodFilter::all, bench::ledgerNow()); }

std::vector<Expense> readAll() {
  const calendar::ClosedRange range = allRange();
  return bench::BenchLedger::instance().expenses()->getByDateRange(range.start, range.end);
}

std::shared_ptr<const ExpenseTableRows>& tableRows() {
  static std::shared_ptr<const ExpenseTableRows> rows = std::make_shared<const ExpenseTableRows>(readAll());
  return rows;
}

struct FilterCase {
  ExpenseTableQuery query;
  const char* sql;  // the same filter and order over the same period
  std::function<void(sqlite3_stmt*)> bind;
};

FilterCase filterCase(int which) {
  const auto& ids = bench::BenchLedger::instance().categoryIds();
  const QByteArray first = ids[0].toUtf8();
  const QByteArray second = ids[1].toUtf8();
  const qint64 from = allRange().start.toMSecsSinceEpoch();
  const qint64 to = allRange().end.toMSecsSinceEpoch() + 1000;
  if (which == 0) {
    return {{QStringLiteral("가게 12"), {ids[0], ids[1]}, SortOption::amount, false},
            "SELECT id FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL AND categoryId IN (?, ?) "
            "AND (instr(lower(store), ?) > 0 OR instr(lower(coalesce(memo, '')), ?) > 0) ORDER BY amount DESC",
            [=](sqlite3_stmt* s) {
              sqlite3_bind_int64(s, 1, from);
              sqlite3_bind_int64(s, 2, to);
              sqlite3_bind_text(s, 3, first.constData(), -1, SQLITE_TRANSIENT);
              sqlite3_bind_text(s, 4, second.constData(), -1, SQLITE_TRANSIENT);
              sqlite3_bind_text(s, 5, "가게 12", -1, SQLITE_STATIC);
              sqlite3_bind_text(s, 6, "가게 12", -1, SQLITE_STATIC);
            }};
  }
  return {{QString(), {}, SortOption::store, false},
          "SELECT id FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL ORDER BY store DESC",
          [=](sqlite3_stmt* s) {
            sqlite3_bind_int64(s, 1, from);
            sqlite3_bind_int64(s, 2, to);
          }};
}

std::vector<qint64> sqlIds(const FilterCase& c) {
  sqlite3_stmt* s = bench::cachedStatement(bench::BenchLedger::instance().handle(), c.sql);
  c.bind(s);
  std::vector<qint64> ids;
  while (sqlite3_step(s) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s, 0));
  sqlite3_reset(s);
  return ids;
}

void BM_TableFilter_Model(benchmark::State& state) {
  const FilterCase c = filterCase(static_cast<int>(state.range(0)));
  const auto rows = tableRows();
  ExpenseTableModel model([](const QString& id) { return id; },
                          CurrencyFormatter(CurrencyConfig::fromCode(QStringLiteral("KRW"))));
  std::vector<int> order;
  for (auto _ : state) {
    order = rows->select(c.query);
    model.setResults(ExpenseTableResults(rows, order));
    benchmark::DoNotOptimize(model.rowCount());
  }
  // Same ids as the statement (checked once; ties in the sort key may stand in another order).
  std::vector<qint64> mine;
  for (int i : order) mine.push_back(*rows->expenses()[static_cast<std::size_t>(i)].id);
  const std::vector<qint64> theirs = sqlIds(c);
  const QSet<qint64> a(mine.begin(), mine.end()), b(theirs.begin(), theirs.end());
  if (a != b) state.SkipWithError("the model and the statement keep different rows");
  state.counters["rows"] = static_cast<double>(mine.size());
}

void BM_TableFilter_Sql(benchmark::State& state) {
  const FilterCase c = filterCase(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(sqlIds(c));
}

void BM_TableRead_All(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::make_shared<const ExpenseTableRows>(readAll()));
}

// The table's own share of the read: keys and store ranks over rows already in memory.
void BM_TableRead_RowsOnly(benchmark::State& state) {
  const std::vector<Expense> expenses = readAll();
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Expense> copy = expenses;
    state.ResumeTiming();
    auto rows = std::make_shared<const ExpenseTableRows>(std::move(copy));
    benchmark::DoNotOptimize(rows);
    state.PauseTiming();
    rows.reset();
    state.ResumeTiming();
  }
}

void BM_TableRead_Bare(benchmark::State& state) {
  sqlite3_stmt* s = bench::cachedStatement(
      bench::BenchLedger::instance().handle(),
      "SELECT id, store, amount, categoryId, date, originalText, imagePath, items, memo, is_fixed_expense, "
      "fixed_expense_id, is_installment, installment_months, installment_current, installment_group_id, "
      "is_early_payoff, is_excluded_from_budget, created_at, updated_at, input_source, ai_suggested_category_id "
      "FROM expenses WHERE date >= ? AND date < ? AND deleted_at IS NULL ORDER BY date DESC, id DESC");
  const qint64 from = allRange().start.toMSecsSinceEpoch();
  const qint64 to = allRange().end.toMSecsSinceEpoch() + 1000;
  for (auto _ : state) {
    sqlite3_bind_int64(s, 1, from);
    sqlite3_bind_int64(s, 2, to);
    std::vector<Expense> out;
    while (sqlite3_step(s) == SQLITE_ROW) {
      Expense e;
      e.id = sqlite3_column_int64(s, 0);
      e.store = bench::utf8Column(s, 1);
      e.amount = sqlite3_column_double(s, 2);
      e.categoryId = bench::utf8Column(s, 3);
      e.date = sqlite3_column_int64(s, 4);
      if (sqlite3_column_type(s, 8) != SQLITE_NULL) e.memo = bench::utf8Column(s, 8);
      e.isFixedExpense = sqlite3_column_int(s, 9) == 1;
      e.isInstallment = sqlite3_column_int(s, 11) == 1;
      e.isExcludedFromBudget = sqlite3_column_int(s, 16) == 1;
      out.push_back(std::move(e));
    }
    sqlite3_reset(s);
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK(BM_TableFilter_Model)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFilter_Sql)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRead_All)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRead_RowsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRead_Bare)->Unit(benchmark::kMillisecond);

// One load of the week list model (the week of the ledger's "now"): the months the week touches,
// their budgets, the fixed total, the grouped week.

void BM_WeekListLoad(benchmark::State& state) {
  bench::BenchLedger& ledger = bench::BenchLedger::instance();
  const Clock clock = [] { return bench::ledgerNow(); };
  auto expenses = std::make_shared<ExpenseRepositoryImpl>(std::make_shared<ExpenseDataSource>(*ledger.helper(), clock));
  auto budgets = std::make_shared<BudgetRepositoryImpl>(ledger.helper(), clock);
  auto fixed = std::make_shared<FixedExpenseService>(
      std::make_shared<FixedExpenseRepositoryImpl>(ledger.fixedExpenses()), expenses, ledger.categories(), clock);
  ExpenseListViewModel model(expenses, budgets, fixed, ledger.categories(),
                             weekStartingSunday(bench::ledgerNow().date()), clock, false);
  for (auto _ : state) {
    // Every step of the load is synchronous: the task has finished when the call returns.
    runGuarded(model.onIntent(LoadExpenses{}));
    benchmark::DoNotOptimize(model.state());
  }
  if (!std::holds_alternative<expense_list_state::Loaded>(model.state())) state.SkipWithError("the week did not load");
}

BENCHMARK(BM_WeekListLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo
