// The search screen and the calendar tab on the shared benchmark ledger. A keystroke on the search
// screen (period `all`, sort `date`): the rows already read filtered by the new text and grouped
// into day headings, until the list model holds them. One calendar month (the ledger's current
// one, a day in it selected): the month's figures, the grid painted, the day's expenses read and
// the day's card painted. Each is meant to fit in one frame (16 ms). Beside them, what a read of
// the search adds once, before its first grouping: each row's local day.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <optional>

#include "bench_ledger.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/calendar/presentation/calendar_day_panel.h"
#include "features/calendar/presentation/calendar_month_grid.h"
#include "features/calendar/presentation/calendar_state.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/expense/presentation/expense_search_list_model.h"
#include "features/expense/presentation/expense_search_period.h"
#include "features/expense/presentation/expense_table_rows.h"
#include "features/fixed_expense/data/fixed_expense_repository_impl.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"

namespace brumelo {
namespace {

std::shared_ptr<const ExpenseTableRows> searchRows() {
  const calendar::ClosedRange range = expenseSearchPeriodRange(PeriodFilter::all, bench::ledgerNow());
  static std::shared_ptr<const ExpenseTableRows> rows = std::make_shared<const ExpenseTableRows>(
      bench::BenchLedger::instance().expenses()->getByDateRange(range.start, range.end));
  return rows;
}

// Arg 0: a text that keeps a few thousand rows ("가게 1"); arg 1: one that keeps all of them
// (the text emptied).
void BM_SearchKeystroke(benchmark::State& state) {
  const auto rows = searchRows();
  const QString text = state.range(0) == 0 ? QStringLiteral("가게 1") : QString();
  ExpenseSearchListModel model;
  bool flip = false;
  for (auto _ : state) {
    // Alternate with a text one letter longer, so the model takes a new list every time.
    const QString typed = flip ? text + QStringLiteral("2") : text;
    flip = !flip;
    ExpenseTableResults results(rows, rows->select({typed, {}, SortOption::date, false}));
    model.setResults(std::move(results), true);
    benchmark::DoNotOptimize(model.rowCount());
  }
  state.counters["rows"] = static_cast<double>(model.rowCount());
}

// What a read adds before its first grouping: each row's local day, worked out once per read.
void BM_SearchReadLocalDays(benchmark::State& state) {
  const auto rows = searchRows();
  std::optional<ExpenseTableRows> fresh;
  for (auto _ : state) {
    state.PauseTiming();
    fresh.reset();
    fresh.emplace(rows->expenses());
    state.ResumeTiming();
    benchmark::DoNotOptimize(fresh->localDays().data());
  }
}

void BM_CalendarTabMonth(benchmark::State& state) {
  bench::BenchLedger& ledger = bench::BenchLedger::instance();
  const QDate today = bench::ledgerNow().date();
  const Clock clock = [] { return bench::ledgerNow(); };
  auto expenses = std::make_shared<ExpenseRepositoryImpl>(std::make_shared<ExpenseDataSource>(*ledger.helper(), clock));
  auto budgets = std::make_shared<BudgetRepositoryImpl>(ledger.helper(), clock);
  auto fixed = std::make_shared<FixedExpenseService>(
      std::make_shared<FixedExpenseRepositoryImpl>(ledger.fixedExpenses()), expenses, ledger.categories(), clock);
  const QDate month(today.year(), today.month(), 1);
  const QDate day = today.addDays(-1);
  const CurrencyFormatter formatter(CurrencyConfig::fromCode(QStringLiteral("KRW")));

  CalendarMonthGrid grid;
  grid.resize(600, 520);
  CalendarDayPanel panel(ledger.categories(), {.edit = [](qint64) {}, .remove = [](qint64) {}});
  panel.resize(420, 760);
  QImage canvas(600, 760, QImage::Format_ARGB32_Premultiplied);
  std::size_t listed = 0;
  for (auto _ : state) {
    const CalendarMonthData data =
        calculateCalendarMonth(*budgets, fixed.get(), *expenses, month.year(), month.month(), today);
    grid.setContent({.month = month, .days = data.days, .selected = day, .today = today, .formatter = formatter});
    {
      QPainter painter(&canvas);
      grid.render(&painter);
    }
    CalendarState shown;
    shown.month = month;
    shown.selectedDay = day;
    Result<std::vector<Expense>> read = expenses->getByDateRange(
        calendar::startOfDay(day), calendar::localDateTime(day.year(), day.month(), day.day(), 23, 59, 59));
    shown.dayList = {.day = day, .loaded = true, .expenses = std::move(read.data())};
    listed = shown.dayList.expenses.size();
    panel.showState(shown);
    {
      QPainter painter(&canvas);
      panel.render(&painter);
    }
    benchmark::DoNotOptimize(canvas.constBits());
  }
  state.counters["dayRows"] = static_cast<double>(listed);
}

BENCHMARK(BM_SearchKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchReadLocalDays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarTabMonth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo
