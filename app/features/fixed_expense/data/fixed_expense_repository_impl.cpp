/*
 * Runs each data source call inside a guard that turns an exception into a failed Result with the
 * operation's message. Update and remove also look at the number of rows changed, since a missing
 * row is reported there as a count of 0, not as an exception.
 */
#include "features/fixed_expense/data/fixed_expense_repository_impl.h"

#include "core/result_guard.h"

namespace brumelo {

FixedExpenseRepositoryImpl::FixedExpenseRepositoryImpl(std::shared_ptr<FixedExpenseDataSource> dataSource)
    : dataSource_(std::move(dataSource)) {}

Result<std::vector<FixedExpense>> FixedExpenseRepositoryImpl::getAll() {
  return guardedResult("Failed to fetch fixed expense list", [&] { return dataSource_->getAll(); });
}

Result<std::vector<FixedExpense>> FixedExpenseRepositoryImpl::getActiveOnly() {
  return guardedResult("Failed to fetch active fixed expenses", [&] { return dataSource_->getActiveOnly(); });
}

Result<std::vector<FixedExpenseBudgetLine>> FixedExpenseRepositoryImpl::getActiveBudgetLines() {
  return guardedResult("Failed to fetch active fixed expenses", [&] { return dataSource_->getActiveBudgetLines(); });
}

Result<std::optional<FixedExpense>> FixedExpenseRepositoryImpl::getById(const QString& id) {
  // An id with no live row is a success holding nullopt, not a failure.
  return guardedResult("Failed to fetch fixed expense", [&] { return dataSource_->getById(id); });
}

Result<Unit> FixedExpenseRepositoryImpl::save(const FixedExpense& fixedExpense) {
  return savingResult("Failed to save fixed expense: ", [&] {
    // The count is dropped because insert returns 1 or throws, as it does for a duplicate id or a
    // payment day outside 1..31.
    dataSource_->insert(fixedExpense);
    return Unit{};
  });
}

Result<Unit> FixedExpenseRepositoryImpl::update(const FixedExpense& fixedExpense) {
  const Result<int> changed =
      guardedResult("Failed to update fixed expense", [&] { return dataSource_->update(fixedExpense); });
  if (changed.isFailure()) return changed.failureValue();
  // Saving a record without changes still succeeds: the data source returns 1 for a stored row
  // that is already equal.
  if (changed.data() == 0) return Result<Unit>::failure(QStringLiteral("Fixed expense not found for update"));
  return Result<Unit>::success(Unit{});
}

Result<Unit> FixedExpenseRepositoryImpl::remove(const QString& id) {
  const Result<int> changed = guardedResult("Failed to delete fixed expense", [&] { return dataSource_->remove(id); });
  if (changed.isFailure()) return changed.failureValue();
  // Only live rows count, so removing the same id a second time fails here.
  if (changed.data() == 0) return Result<Unit>::failure(QStringLiteral("Fixed expense not found for deletion"));
  return Result<Unit>::success(Unit{});
}

Result<qint64> FixedExpenseRepositoryImpl::getTotalActiveAmount() {
  // A sum too large for 64 bits is thrown by the data source and so ends as this failure.
  return guardedResult("Failed to calculate fixed expense total", [&] { return dataSource_->getTotalActiveAmount(); });
}

Result<qint64> FixedExpenseRepositoryImpl::getTotalAllActiveAmount() {
  return guardedResult("Failed to calculate fixed expense total",
                       [&] { return dataSource_->getTotalAllActiveAmount(); });
}

Result<int> FixedExpenseRepositoryImpl::moveCategory(const QString& fromCategoryId, const QString& toCategoryId) {
  // Moving 0 rows is a success, unlike in update and remove: a category may have no fixed
  // expenses.
  return guardedResult("Failed to move fixed expenses to another category",
                       [&] { return dataSource_->moveCategory(fromCategoryId, toCategoryId); });
}

}  // namespace brumelo
