// The dashboard's load (the month transition with nothing to close, the fixed-expense booking that
// finds every fixed expense already booked, and the fetch of today's allowance) and one month of the
// calendar, on the shared benchmark ledger. Compare the load with BM_TodayBudget_Direct of the same
// run: the hand-written aggregates of the allowance.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include "bench_ledger.h"
#include "core/preference_store.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/budget/domain/daily_budget_service.h"
#include "features/budget/domain/month_transition_service.h"
#include "features/dashboard/domain/calendar_month_data.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/fixed_expense/data/fixed_expense_repository_impl.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"

namespace brumelo {
namespace {

class DashboardLedger {
 public:
  static DashboardLedger& instance() {
    static DashboardLedger ledger;
    return ledger;
  }

  DashboardServices services() {
    DashboardServices services;
    services.dailyBudget = std::make_shared<DailyBudgetService>(budgets_, fixedExpenses_, expenses_, clock_);
    services.expenses = expenses_;
    services.monthTransition =
        std::make_shared<MonthTransitionService>(budgets_, expenses_, ledger_.helper(), preferences_, clock_);
    services.autoRegistration = std::make_shared<FixedExpenseAutoRegistrationService>(fixedRepository_, expenses_,
                                                                                      ledger_.categories(), clock_);
    return services;
  }
  BudgetRepository& budgets() { return *budgets_; }
  ExpenseRepository& expenses() { return *expenses_; }
  FixedExpenseService& fixedExpenses() { return *fixedExpenses_; }
  const Clock& clock() const { return clock_; }

 private:
  DashboardLedger() {
    if (!budgets_->getCurrent().data()) {
      // The benchmarks that read it show a ledger that could not store it.
      discardResult(budgets_->save({std::nullopt, 30000000, 0, 0, std::nullopt, std::nullopt}));
    }
    preferences_->setString(QStringLiteral("last_checked_month"), QStringLiteral("2025-12"));
  }

  bench::BenchLedger& ledger_ = bench::BenchLedger::instance();
  QTemporaryDir dir_;
  std::shared_ptr<PreferenceStore> preferences_ =
      std::make_shared<PreferenceStore>(dir_.filePath(QStringLiteral("prefs.json")));
  Clock clock_ = [] { return bench::ledgerNow(); };
  std::shared_ptr<BudgetRepositoryImpl> budgets_ = std::make_shared<BudgetRepositoryImpl>(ledger_.helper(), clock_);
  std::shared_ptr<ExpenseRepository> expenses_ =
      std::make_shared<ExpenseRepositoryImpl>(std::make_shared<ExpenseDataSource>(*ledger_.helper(), clock_));
  std::shared_ptr<FixedExpenseRepositoryImpl> fixedRepository_ =
      std::make_shared<FixedExpenseRepositoryImpl>(ledger_.fixedExpenses());
  std::shared_ptr<FixedExpenseService> fixedExpenses_ =
      std::make_shared<FixedExpenseService>(fixedRepository_, expenses_, ledger_.categories(), clock_);
};

// A write before each run, outside the timing: the dashboard loads after a change.
void touchDashboardLedger(benchmark::State& state) {
  state.PauseTiming();
  sqlite3_exec(bench::BenchLedger::instance().handle(), "UPDATE expenses SET memo = memo WHERE id = 1", nullptr,
               nullptr, nullptr);
  state.ResumeTiming();
}

void BM_DashboardLoad(benchmark::State& state) {
  DashboardLedger& ledger = DashboardLedger::instance();
  // A gate that is already open: the whole load runs inside the constructor.
  const DashboardViewModel::StartGate open = []() -> QCoro::Task<> { co_return; };
  for (auto _ : state) {
    touchDashboardLedger(state);
    DashboardViewModel model(ledger.services(), ledger.clock(), open);
    if (!model.state().as<DashboardUiState::Loaded>()) state.SkipWithError("dashboard not loaded");
    benchmark::DoNotOptimize(model.state());
  }
}

void BM_CalendarMonth(benchmark::State& state) {
  DashboardLedger& ledger = DashboardLedger::instance();
  const QDate today = bench::ledgerNow().date();
  for (auto _ : state) {
    touchDashboardLedger(state);
    const CalendarMonthData data =
        calculateCalendarMonth(ledger.budgets(), &ledger.fixedExpenses(), ledger.expenses(), 2025, 12, today);
    if (data.days.isEmpty()) state.SkipWithError("empty month");
    benchmark::DoNotOptimize(data);
  }
}

BENCHMARK(BM_DashboardLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarMonth)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brumelo
