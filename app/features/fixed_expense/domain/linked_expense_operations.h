#pragma once
// The user actions that change an expense and the fixed expense it is linked to together. Each
// runs in one transaction of the ledger and returns one Result: either every step is stored or
// none is, and the write observer hears of the rows only once the whole action has committed.
#include <QString>
#include <memory>
#include <optional>

#include "core/providers/provider.h"
#include "core/result.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"
#include "models/expense.h"
#include "models/fixed_expense.h"

namespace brumelo {

class DatabaseHelper;
class ExpenseRepository;

class LinkedExpenseOperations {
 public:
  LinkedExpenseOperations(std::shared_ptr<DatabaseHelper> ledger, std::shared_ptr<ExpenseRepository> expenses,
                          std::shared_ptr<FixedExpenseService> fixedExpenses);

  // Deletes the expense and then the fixed expense (whose deletion keeps its earlier rows as
  // ordinary expenses and removes the ones registered ahead).
  Result<Unit> deleteWithFixedExpense(qint64 expenseId, const QString& fixedExpenseId);
  // Marks the month of `year`/`month` skipped for the fixed expense and deletes the expense.
  Result<Unit> skipMonthAndDelete(qint64 expenseId, const QString& fixedExpenseId, int year, int month);
  // Stores the edited expense and, with `carryExclusionTo`, gives that fixed expense and every
  // expense linked to it the expense's budget exclusion.
  Result<Unit> updateExpense(const Expense& expense, const std::optional<QString>& carryExclusionTo);
  // Creates a fixed expense from `fixedExpense` and stores the edited expense as one of its rows
  // (marked fixed, linked to it). The data is the new fixed expense.
  Result<FixedExpense> updateExpenseAsNewFixedExpense(const Expense& expense,
                                                      const FixedExpenseService::AddArgs& fixedExpense);
  // Stores the fixed expense; when its budget exclusion differs from the stored one, the expenses
  // linked to it take the new exclusion as well.
  Result<FixedExpense> updateFixedExpense(const FixedExpense& fixedExpense, bool exclusionChanged);

 private:
  template <class T, class Steps>
  Result<T> allOrNothing(const QString& action, Steps&& steps);

  std::shared_ptr<DatabaseHelper> ledger_;
  std::shared_ptr<ExpenseRepository> expenses_;
  std::shared_ptr<FixedExpenseService> fixedExpenses_;
};

extern const Provider<std::shared_ptr<LinkedExpenseOperations>> linkedExpenseOperationsProvider;

}  // namespace brumelo
