// Today's allowance as the dashboard fetches it (the month's and today's living spending from the
// expense repository, then the calculation with the budget and the month's fixed expenses) on the
// shared benchmark ledger, beside the same sums in one SQL aggregate through the SQLite C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>

#include "bench_ledger.h"
#include "core/calendar.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/daily_budget_service.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/fixed_expense/data/fixed_expense_repository_impl.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"

namespace brumelo {
namespace {

constexpr qint64 kMonthlyBudget = 30000000;

// A write between refreshes, outside the timing, as the dashboard refreshes after a change: the
// ledger's spending sums are kept only until the next write.
void touchLedger(benchmark::State& state) {
  state.PauseTiming();
  sqlite3_exec(bench::BenchLedger::instance().handle(), "UPDATE expenses SET memo = memo WHERE id = 1", nullptr,
               nullptr, nullptr);
  state.ResumeTiming();
}

class AllowanceLedger {
 public:
  static AllowanceLedger& instance() {
    static AllowanceLedger ledger;
    return ledger;
  }
  ExpenseRepository& expenses() { return *expenses_; }
  DailyBudgetService& service() { return service_; }

 private:
  AllowanceLedger() {
    if (!budgets_->getCurrent().data()) {
      // The benchmarks that read it show a ledger that could not store it.
      discardResult(budgets_->save({std::nullopt, kMonthlyBudget, 0, 0, std::nullopt, std::nullopt}));
    }
  }

  bench::BenchLedger& ledger_ = bench::BenchLedger::instance();
  Clock clock_ = [] { return bench::ledgerNow(); };
  std::shared_ptr<BudgetRepositoryImpl> budgets_ = std::make_shared<BudgetRepositoryImpl>(ledger_.helper(), clock_);
  std::shared_ptr<ExpenseRepository> expenses_ =
      std::make_shared<ExpenseRepositoryImpl>(std::make_shared<ExpenseDataSource>(*ledger_.helper(), clock_));
  std::shared_ptr<FixedExpenseService> fixedExpenses_ = std::make_shared<FixedExpenseService>(
      std::make_shared<FixedExpenseRepositoryImpl>(ledger_.fixedExpenses()), expenses_, ledger_.categories(), clock_);
  DailyBudgetService service_{budgets_, fixedExpenses_, expenses_, clock_};
};

void BM_TodayBudget_Service(benchmark::State& state) {
  AllowanceLedger& ledger = AllowanceLedger::instance();
  for (auto _ : state) {
    touchLedger(state);
    const Result<qint64> month = ledger.expenses().getCurrentMonthLivingExpenseSpent();
    const Result<qint64> today = ledger.expenses().getTodayLivingExpenseSpent();
    const auto budget = ledger.service().calculateTodayBudget(month.isSuccess() ? month.data() : 0,
                                                              today.isSuccess() ? today.data() : 0);
    if (budget.isFailure()) state.SkipWithError("no allowance");
    benchmark::DoNotOptimize(budget);
  }
  const auto budget =
      ledger.service().calculateTodayBudget(ledger.expenses().getCurrentMonthLivingExpenseSpent().data(),
                                            ledger.expenses().getTodayLivingExpenseSpent().data());
  state.counters["dailyLimit"] = static_cast<double>(budget.data().dailyLimit);
  state.counters["monthlySpent"] = static_cast<double>(budget.data().monthlySpent);
}

// The budget, the month's fixed total, and the month's living, today's living and booked fixed
// sums (each amount rounded half away from zero, as the ledger sums) in one statement; the
// allowance worked out from them by hand.
void BM_TodayBudget_Direct(benchmark::State& state) {
  AllowanceLedger::instance();
  sqlite3* db = bench::BenchLedger::instance().handle();
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(
      db,
      "SELECT (SELECT monthly_budget FROM budgets WHERE deleted_at IS NULL ORDER BY id DESC LIMIT 1), "
      "(SELECT TOTAL(amount) FROM fixed_expenses WHERE is_active = 1 AND deleted_at IS NULL "
      "  AND is_excluded_from_budget IS NOT 1 AND (skipped_months IS NULL OR instr(skipped_months, ?1) = 0)), "
      "TOTAL(CASE WHEN is_fixed_expense IS NOT 1 AND is_excluded_from_budget IS NOT 1 "
      "  THEN CAST(round(amount) AS INTEGER) END), "
      "TOTAL(CASE WHEN is_fixed_expense IS NOT 1 AND is_excluded_from_budget IS NOT 1 AND date >= ?4 "
      "  AND date < ?5 THEN CAST(round(amount) AS INTEGER) END), "
      "TOTAL(CASE WHEN is_fixed_expense = 1 AND is_excluded_from_budget IS NOT 1 "
      "  THEN CAST(round(amount) AS INTEGER) END) "
      "FROM expenses WHERE date >= ?2 AND date < ?3 AND deleted_at IS NULL",
      -1, &s, nullptr);
  const QDateTime now = bench::ledgerNow();
  const QDate today = now.date();
  const calendar::Span month = calendar::monthSpan(today.year(), today.month());
  const calendar::Span day = calendar::daySpan(today);
  const QByteArray key = QByteArray::number(calendar::yearMonth(today));
  qint64 dailyLimit = 0;
  for (auto _ : state) {
    touchLedger(state);
    sqlite3_bind_text(s, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, month.start.toMSecsSinceEpoch());
    sqlite3_bind_int64(s, 3, month.end.toMSecsSinceEpoch());
    sqlite3_bind_int64(s, 4, day.start.toMSecsSinceEpoch());
    sqlite3_bind_int64(s, 5, day.end.toMSecsSinceEpoch());
    sqlite3_step(s);
    const qint64 budget = sqlite3_column_int64(s, 0);
    const qint64 fixedTotal = sqlite3_column_int64(s, 1);
    const qint64 monthSpent = sqlite3_column_int64(s, 2);
    const qint64 todaySpent = sqlite3_column_int64(s, 3);
    const qint64 bookedFixed = sqlite3_column_int64(s, 4);
    sqlite3_reset(s);

    DailyBudgetEntity e;
    const qint64 days = today.daysInMonth();
    const qint64 available = budget - fixedTotal;
    e.date = now;
    e.remainingDays = days - today.day() + 1;
    e.dailyLimit = std::max<qint64>(
        std::llround(static_cast<double>(available - monthSpent + todaySpent) / static_cast<double>(e.remainingDays)),
        0);
    e.spentToday = todaySpent;
    e.remainingBudget = e.dailyLimit - todaySpent;
    e.savedAmount = std::llround(static_cast<double>(available) * (today.day() - 1) / static_cast<double>(days)) -
                    (monthSpent - todaySpent);
    e.remainingMonthlyBudget = available - monthSpent;
    e.monthlyBudget = budget;
    e.monthlySpent = monthSpent;
    e.fixedExpenseTotal = std::clamp<qint64>(fixedTotal - bookedFixed, 0, fixedTotal);
    e.totalFixedExpense = fixedTotal;
    e.availableLivingExpense = std::max<qint64>(available, 0);
    benchmark::DoNotOptimize(e);
    dailyLimit = e.dailyLimit;
  }
  sqlite3_finalize(s);
  state.counters["dailyLimit"] = static_cast<double>(dailyLimit);
}

BENCHMARK(BM_TodayBudget_Service)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TodayBudget_Direct)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo
