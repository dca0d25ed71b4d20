#pragma once
// A ledger with a clock the test sets and every service of the dashboard built on it, plus
// repositories that fail on demand.
#include <gtest/gtest.h>

#include "core/error.h"
#include "core/providers/clock_provider.h"
#include "features/budget/budget_ledger_test.h"
#include "features/budget/domain/daily_budget_service.h"
#include "features/budget/domain/month_transition_service.h"
#include "features/dashboard/presentation/dashboard_view_model.h"
#include "features/fixed_expense/data/fixed_expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_auto_registration_service.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "services/crash_reporting_service.h"
#include "support/event_loop.h"

namespace brumelo::test {

// Fails the current budget read when asked to, as a broken budgets table would.
class SwitchableBudgetRepository : public BudgetRepositoryImpl {
 public:
  using BudgetRepositoryImpl::BudgetRepositoryImpl;
  bool failCurrent = false;
  bool failMonth = false;
  Result<std::optional<BudgetEntity>> getCurrent() override {
    if (failCurrent) return Result<std::optional<BudgetEntity>>::failure("Failed to fetch budget");
    return BudgetRepositoryImpl::getCurrent();
  }
  Result<qint64> getBudgetForMonth(int year, int month) override {
    if (failMonth) return Result<qint64>::failure("Failed to fetch monthly budget");
    return BudgetRepositoryImpl::getBudgetForMonth(year, month);
  }
};

// Throws from today's spending when asked to: a fault no Result reports.
class ThrowingExpenseRepository : public ExpenseRepositoryImpl {
 public:
  using ExpenseRepositoryImpl::ExpenseRepositoryImpl;
  bool throwOnToday = false;
  Result<qint64> getTodayLivingExpenseSpent() override {
    if (throwOnToday) throw AppException("disk I/O error");
    return ExpenseRepositoryImpl::getTodayLivingExpenseSpent();
  }
};

class DashboardLedgerTest : public BudgetLedgerTest {
 protected:
  // A new world whose providers read the test's clock, so screens built from them see the same
  // day as the services built here.
  void resetLedger(std::vector<Override> extra = {}) {
    extra.push_back(clockProvider.overrideWithValue(clock));
    BudgetLedgerTest::resetLedger(std::move(extra));
  }

  std::shared_ptr<SwitchableBudgetRepository> clockedBudgets =
      std::make_shared<SwitchableBudgetRepository>(container().read(databaseHelperProvider), clock);
  std::shared_ptr<ThrowingExpenseRepository> clockedExpenses =
      std::make_shared<ThrowingExpenseRepository>(std::make_shared<ExpenseDataSource>(helper(), clock));
  std::shared_ptr<FixedExpenseService> fixedExpenses = std::make_shared<FixedExpenseService>(
      container().read(fixedExpenseRepositoryProvider), clockedExpenses, nullptr, clock);

  void setBudget(qint64 amount) {
    ASSERT_TRUE(clockedBudgets->save({std::nullopt, amount, 0, 0, std::nullopt, std::nullopt}).isSuccess());
  }
  void addFixed(qint64 amount, int paymentDay = 5) {
    ASSERT_TRUE(fixedExpenses
                    ->addFixedExpense(
                        {.name = "rent", .amount = amount, .paymentDay = paymentDay, .isExcludedFromBudget = false})
                    .isSuccess());
  }
  void spendNow(double amount, const Spending& how = {}) { spend(amount, now, how); }

  // Only the two services the dashboard cannot do without.
  DashboardServices requiredServices() {
    DashboardServices services;
    services.dailyBudget = std::make_shared<DailyBudgetService>(clockedBudgets, fixedExpenses, clockedExpenses, clock);
    services.expenses = clockedExpenses;
    services.crashReporting = std::make_shared<CrashReportingService>();
    return services;
  }
  // With the month's housekeeping as well.
  DashboardServices housekeepingServices() {
    DashboardServices services = requiredServices();
    services.monthTransition = std::make_shared<MonthTransitionService>(
        clockedBudgets, clockedExpenses, container().read(databaseHelperProvider), preferences, clock);
    services.autoRegistration = std::make_shared<FixedExpenseAutoRegistrationService>(
        container().read(fixedExpenseRepositoryProvider), clockedExpenses, nullptr, clock);
    return services;
  }

  // A view model whose load has run to its end.
  std::shared_ptr<DashboardViewModel> loadedViewModel(DashboardServices services) {
    auto model = std::make_shared<DashboardViewModel>(std::move(services), clock);
    EXPECT_TRUE(runUntil([&] { return !model->state().as<DashboardUiState::Loading>(); }));
    return model;
  }
};

}  // namespace brumelo::test
