#include "features/fixed_expense/domain/linked_expense_operations.h"

#include "core/error.h"
#include "core/log.h"
#include "core/log_categories.h"
#include "data/data_providers.h"
#include "data/database.h"
#include "data/database_helper.h"
#include "features/expense/data/expense_repository_provider.h"
#include "features/fixed_expense/domain/fixed_expense_service.h"

namespace brumelo {

LinkedExpenseOperations::LinkedExpenseOperations(std::shared_ptr<DatabaseHelper> ledger,
                                                 std::shared_ptr<ExpenseRepository> expenses,
                                                 std::shared_ptr<FixedExpenseService> fixedExpenses)
    : ledger_(std::move(ledger)), expenses_(std::move(expenses)), fixedExpenses_(std::move(fixedExpenses)) {}

// The steps write inside one transaction; the first failed step ends them, and leaving without
// the commit rolls back whatever the earlier steps wrote.
template <class T, class Steps>
Result<T> LinkedExpenseOperations::allOrNothing(const QString& action, Steps&& steps) {
  Result<T> outcome = Result<T>::failure(QString());
  try {
    Transaction transaction(ledger_->database());
    outcome = steps();
    if (outcome.isSuccess()) transaction.commit();
  } catch (const std::exception&) {
    outcome = Result<T>::failure(errorText(std::current_exception()), std::current_exception());
  }
  if (outcome.isFailure()) {
    logWarning(lcFixedExpense(), QStringLiteral("[LinkedExpense] ") + action +
                                     QStringLiteral(" failed, nothing changed: ") + outcome.message());
  }
  return outcome;
}

Result<Unit> LinkedExpenseOperations::deleteWithFixedExpense(qint64 expenseId, const QString& fixedExpenseId) {
  return allOrNothing<Unit>(QStringLiteral("Deleting the expense with its fixed expense"), [&]() -> Result<Unit> {
    if (const Result<Unit> removed = expenses_->remove(expenseId); removed.isFailure()) return removed;
    return fixedExpenses_->deleteFixedExpense(fixedExpenseId);
  });
}

Result<Unit> LinkedExpenseOperations::skipMonthAndDelete(qint64 expenseId, const QString& fixedExpenseId, int year,
                                                         int month) {
  return allOrNothing<Unit>(QStringLiteral("Skipping the month and deleting the expense"), [&]() -> Result<Unit> {
    if (const Result<FixedExpense> skipped = fixedExpenses_->skipMonth(fixedExpenseId, year, month);
        skipped.isFailure()) {
      return skipped.failureValue();
    }
    return expenses_->remove(expenseId);
  });
}

Result<Unit> LinkedExpenseOperations::updateExpense(const Expense& expense,
                                                    const std::optional<QString>& carryExclusionTo) {
  return allOrNothing<Unit>(QStringLiteral("Updating the expense"), [&]() -> Result<Unit> {
    if (const Result<Unit> updated = expenses_->update(expense); updated.isFailure()) return updated;
    if (!carryExclusionTo) return Result<Unit>::success(Unit{});
    const Result<std::optional<FixedExpense>> target = fixedExpenses_->getFixedExpense(*carryExclusionTo);
    if (target.isFailure()) return target.failureValue();
    // A fixed expense deleted meanwhile (by a sync, for one) has nothing left to carry it to.
    if (!target.data()) return Result<Unit>::success(Unit{});
    // The service re-reads the fixed expense and changes only its exclusion, so a month stamp or a
    // skipped month written meanwhile stays.
    const Result<int> carried = fixedExpenses_->updateBudgetExclusion(*carryExclusionTo, expense.isExcludedFromBudget);
    if (carried.isFailure()) return carried.failureValue();
    return Result<Unit>::success(Unit{});
  });
}

Result<FixedExpense> LinkedExpenseOperations::updateExpenseAsNewFixedExpense(
    const Expense& expense, const FixedExpenseService::AddArgs& fixedExpense) {
  return allOrNothing<FixedExpense>(
      QStringLiteral("Making the expense a fixed expense"), [&]() -> Result<FixedExpense> {
        // A fixed expense left without its row would register every month with nothing to show for it.
        const Result<FixedExpense> created = fixedExpenses_->addFixedExpense(fixedExpense);
        if (created.isFailure()) return created;
        Expense linked = expense;
        linked.isFixedExpense = true;
        linked.fixedExpenseId = created.data().id;
        if (const Result<Unit> updated = expenses_->update(linked); updated.isFailure()) return updated.failureValue();
        return created;
      });
}

Result<FixedExpense> LinkedExpenseOperations::updateFixedExpense(const FixedExpense& fixedExpense,
                                                                 bool exclusionChanged) {
  return allOrNothing<FixedExpense>(QStringLiteral("Updating the fixed expense"), [&]() -> Result<FixedExpense> {
    if (exclusionChanged) {
      // Also changes the expenses the fixed expense registered; the record itself is written next.
      const Result<int> carried =
          fixedExpenses_->updateBudgetExclusion(fixedExpense.id, fixedExpense.isExcludedFromBudget);
      if (carried.isFailure()) return carried.failureValue();
    }
    return fixedExpenses_->updateFixedExpense(fixedExpense);
  });
}

const Provider<std::shared_ptr<LinkedExpenseOperations>> linkedExpenseOperationsProvider{
    "linkedExpenseOperationsProvider", [](Ref& ref) {
      return std::make_shared<LinkedExpenseOperations>(ref.watch(databaseHelperProvider),
                                                       ref.watch(expenseRepositoryProvider),
                                                       ref.watch(fixedExpenseServiceProvider));
    }};

}  // namespace brumelo
