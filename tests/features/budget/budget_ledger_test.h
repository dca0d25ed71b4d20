#pragma once
// A fresh ledger with a clock the test sets, a preference file of its own, a budget repository
// on that clock, and a way to record expenses.
#include <gtest/gtest.h>

#include "core/calendar.h"
#include "core/preference_store.h"
#include "features/budget/data/budget_repository_impl.h"
#include "features/expense/data/expense_repository_provider.h"
#include "support/ledger_fixture.h"

namespace brumelo::test {

// How an expense of BudgetLedgerTest::spend is marked.
struct Spending {
  QString category = "food";
  bool excluded = false;
  bool fixed = false;
};

class BudgetLedgerTest : public LedgerTest {
 protected:
  QDateTime now = calendar::localDateTime(2026, 3, 15, 10);
  Clock clock = [this] { return now; };
  std::shared_ptr<PreferenceStore> preferences = std::make_shared<PreferenceStore>(support_.filePath("prefs.json"));
  std::shared_ptr<BudgetRepositoryImpl> budgets =
      std::make_shared<BudgetRepositoryImpl>(container().read(databaseHelperProvider), clock);
  std::shared_ptr<ExpenseRepository> expenses = container().read(expenseRepositoryProvider);

  void spend(double amount, const QDateTime& at, const Spending& how = {}) {
    Expense expense;
    expense.store = "store";
    expense.amount = amount;
    expense.categoryId = how.category;
    expense.date = at.toMSecsSinceEpoch();
    expense.isExcludedFromBudget = how.excluded;
    expense.isFixedExpense = how.fixed;
    ASSERT_TRUE(expenses->save(expense).isSuccess());
  }
};

}  // namespace brumelo::test
