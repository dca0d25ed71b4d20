/*
 * Wraps the expense data source so that callers get a Result from a data call. Most methods pass
 * their arguments on unchanged in a lambda, together with a failure message, to guardedResult or
 * to savingResult for inserts, and return what the helper gives. Single-record changes also treat
 * zero changed rows as a failure, while bulk changes return their count as it is, zero included.
 * The lambdas capture arguments by reference, so they hold only while the method runs. The one
 * thing kept between calls is the shared data source.
 */
#include "features/expense/data/expense_repository_impl.h"

#include "core/result_guard.h"

namespace brumelo {

// Shares ownership of the data source. The pointer must not be null, since the methods dereference
// it without a check.
ExpenseRepositoryImpl::ExpenseRepositoryImpl(std::shared_ptr<ExpenseDataSource> dataSource)
    : dataSource_(std::move(dataSource)) {}

// Returns the data source's own task without being a coroutine itself. No Result is involved, so
// an exception from that task reaches whoever awaits it.
QCoro::Task<> ExpenseRepositoryImpl::writeTurn() { return dataSource_->writeTurn(); }

// The messages given to savingResult end in a colon and a space, those given to guardedResult do
// not; keep each form with its helper.
Result<qint64> ExpenseRepositoryImpl::save(const Expense& expense) {
  return savingResult("Failed to save expense: ", [&] { return dataSource_->insert(expense); });
}

// The whole vector goes down in one call, so there is one outcome for the batch and no separate
// result for each expense.
Result<std::vector<qint64>> ExpenseRepositoryImpl::saveAll(const std::vector<Expense>& expenses) {
  return savingResult("Failed to save expenses in batch: ", [&] { return dataSource_->insertAll(expenses); });
}

// An expense without an id is refused before the data source is called, so one that was never
// saved has to go through save instead.
Result<Unit> ExpenseRepositoryImpl::update(const Expense& expense) {
  if (!expense.id) return Result<Unit>::failure(QStringLiteral("Expense ID is required"));
  const Result<int> changed = guardedResult("Failed to update expense", [&] { return dataSource_->update(expense); });
  // The failure is tested before data() is read. failureValue() carries it over from Result<int>
  // to Result<Unit>, so the caller sees the guarded message and not the "not found" one.
  if (changed.isFailure()) return changed.failureValue();
  // A statement that ran but matched nothing is a failure here: for an id that no row holds the
  // count is 0 and the caller gets "not found", while a count of 1 gives Unit.
  if (changed.data() == 0) return Result<Unit>::failure(QStringLiteral("Expense not found for update"));
  return Result<Unit>::success(Unit{});
}

// Follows the same steps as update, without an id check because the id is a plain number. A count
// of 0 is a failure, so removing a record that is already gone does not succeed quietly.
Result<Unit> ExpenseRepositoryImpl::remove(qint64 id) {
  const Result<int> changed = guardedResult("Failed to delete expense", [&] { return dataSource_->remove(id); });
  if (changed.isFailure()) return changed.failureValue();
  if (changed.data() == 0) return Result<Unit>::failure(QStringLiteral("Expense not found for deletion"));
  return Result<Unit>::success(Unit{});
}

Result<std::vector<Expense>> ExpenseRepositoryImpl::getAll() {
  return guardedResult("Failed to fetch expense list", [&] { return dataSource_->getAll(); });
}

Result<std::vector<ExpenseExportRow>> ExpenseRepositoryImpl::getExportRows() {
  return guardedResult("Failed to fetch expense list", [&] { return dataSource_->getExportRows(); });
}

// Two outcomes must be told apart: a failed Result means the fetch went wrong, while a successful
// one holding an empty optional means there was no expense to return.
Result<std::optional<Expense>> ExpenseRepositoryImpl::getById(qint64 id) {
  return guardedResult("Failed to fetch expense", [&] { return dataSource_->getById(id); });
}

Result<std::vector<Expense>> ExpenseRepositoryImpl::getByDate(const QDateTime& date) {
  return guardedResult("Failed to fetch expenses by date", [&] { return dataSource_->getByDate(date); });
}

Result<std::vector<Expense>> ExpenseRepositoryImpl::getByDateRange(const QDateTime& start, const QDateTime& end) {
  return guardedResult("Failed to fetch expenses by date range",
                       [&] { return dataSource_->getByDateRange(start, end); });
}

// Makes the same data source call as getByDateRange, with the extra argument that lists unreadable
// rows too. Check isUnreadable on the results before using an amount, because such an expense does
// not carry the stored one.
Result<std::vector<Expense>> ExpenseRepositoryImpl::getByDateRangeListingUnreadable(const QDateTime& start,
                                                                                    const QDateTime& end) {
  return guardedResult("Failed to fetch expenses by date range",
                       [&] { return dataSource_->getByDateRange(start, end, ExpenseDataSource::Unreadable::listed); });
}

Result<std::vector<Expense>> ExpenseRepositoryImpl::getFixedExpensePaymentsByDateRange(const QDateTime& start,
                                                                                       const QDateTime& end) {
  return guardedResult("Failed to fetch expenses by date range",
                       [&] { return dataSource_->getFixedExpensePaymentsByDateRange(start, end); });
}

// Gives the number alone, for callers such as unreadableExpenseCountProvider that report how many
// expenses are left out and do not list them.
Result<int> ExpenseRepositoryImpl::countUnreadableInDateRange(const QDateTime& start, const QDateTime& end) {
  return guardedResult("Failed to count unreadable expenses",
                       [&] { return dataSource_->countUnreadableByDateRange(start, end); });
}

// Success with false means the range is empty. A failure says nothing about the range, so do not
// read it as "none". The message is shared with other range reads and does not tell which of them
// failed.
Result<bool> ExpenseRepositoryImpl::hasAnyInDateRange(const QDateTime& start, const QDateTime& end) {
  return guardedResult("Failed to fetch expenses by date range",
                       [&] { return dataSource_->hasAnyByDateRange(start, end); });
}

// Returns the narrow spending rows in place of whole expenses, so a sum over a long range does not
// build texts and items it will not use.
Result<std::vector<ExpenseSpendingRow>> ExpenseRepositoryImpl::getSpendingByDateRange(const QDateTime& start,
                                                                                      const QDateTime& end) {
  return guardedResult("Failed to fetch expenses by date range",
                       [&] { return dataSource_->getSpendingRowsByDateRange(start, end); });
}

// The bounds are handed on as given; neither their order nor an empty list is checked here.
Result<std::vector<ExpenseCategorySpanSum>> ExpenseRepositoryImpl::getBudgetSpendingByCategoryAndSpan(
    const std::vector<qint64>& bounds) {
  return guardedResult("Failed to fetch expenses by date range",
                       [&] { return dataSource_->getBudgetSpendingByCategoryAndSpan(bounds); });
}

Result<std::vector<ExpenseSpendingRow>> ExpenseRepositoryImpl::getCategorySpendingByDateRange(const QString& categoryId,
                                                                                              const QDateTime& start,
                                                                                              const QDateTime& end) {
  return guardedResult("Failed to fetch expenses by date range",
                       [&] { return dataSource_->getCategorySpendingRowsByDateRange(categoryId, start, end); });
}

// Carries only the integer part of each amount. For a stored 1200.75 the row holds 1200; a sum
// that needs the fraction should use getCategorySpendingByDateRange, whose exactAmount keeps
// 1200.75.
Result<std::vector<ExpenseDatedAmount>> ExpenseRepositoryImpl::getCategoryAmountsByDateRange(const QString& categoryId,
                                                                                             const QDateTime& start,
                                                                                             const QDateTime& end) {
  return guardedResult("Failed to fetch expenses by date range",
                       [&] { return dataSource_->getCategoryAmountsByDateRange(categoryId, start, end); });
}

Result<std::vector<Expense>> ExpenseRepositoryImpl::getByCategoryId(const QString& categoryId) {
  return guardedResult("Failed to fetch expenses by category",
                       [&] { return dataSource_->getByCategoryId(categoryId); });
}

Result<std::vector<Expense>> ExpenseRepositoryImpl::getByInstallmentGroupId(const QString& groupId) {
  return guardedResult("Failed to fetch installment group",
                       [&] { return dataSource_->getByInstallmentGroupId(groupId); });
}

// Year and month are passed on without a range check.
Result<std::vector<Expense>> ExpenseRepositoryImpl::getInstallmentsForMonth(int year, int month) {
  return guardedResult("Failed to fetch monthly installments",
                       [&] { return dataSource_->getInstallmentsForMonth(year, month); });
}

// Takes no date: the period is settled below this class, by a data source that the container
// builds with its clock. The other current-month total and the one for today work the same way.
Result<qint64> ExpenseRepositoryImpl::getCurrentMonthFixedExpenseSpent() {
  return guardedResult("Failed to fetch fixed expense total",
                       [&] { return dataSource_->getCurrentMonthFixedExpenseSpent(); });
}

Result<qint64> ExpenseRepositoryImpl::getCurrentMonthLivingExpenseSpent() {
  return guardedResult("Failed to fetch monthly living expenses",
                       [&] { return dataSource_->getCurrentMonthLivingExpenseSpent(); });
}

Result<qint64> ExpenseRepositoryImpl::getTodayLivingExpenseSpent() {
  return guardedResult("Failed to fetch today's living expenses",
                       [&] { return dataSource_->getTodayLivingExpenseSpent(); });
}

Result<std::optional<ExpenseDateRange>> ExpenseRepositoryImpl::getExpenseDateRange() {
  return guardedResult("Failed to fetch date range", [&] { return dataSource_->getExpenseDateRange(); });
}

// Returns the count as it is. Unlike update, 0 is a success here, so a caller that needs at least
// one change must look at the number.
Result<int> ExpenseRepositoryImpl::updateBudgetExclusionByFixedExpenseId(const QString& fixedExpenseId, bool excluded) {
  return guardedResult("Failed to update budget exclusion status",
                       [&] { return dataSource_->updateBudgetExclusionByFixedExpenseId(fixedExpenseId, excluded); });
}

// The limit is a raw millisecond value, not a QDateTime like the range reads take, so callers
// convert first. The same holds for unmarkFixedExpenseUntilDate.
Result<int> ExpenseRepositoryImpl::deleteByFixedExpenseIdAfterDate(const QString& fixedExpenseId, qint64 dateMillis) {
  return guardedResult("Failed to delete future expenses",
                       [&] { return dataSource_->deleteByFixedExpenseIdAfterDate(fixedExpenseId, dateMillis); });
}

Result<int> ExpenseRepositoryImpl::unmarkFixedExpenseUntilDate(const QString& fixedExpenseId, qint64 dateMillis) {
  return guardedResult("Failed to unmark fixed expense flag",
                       [&] { return dataSource_->unmarkFixedExpenseUntilDate(fixedExpenseId, dateMillis); });
}

Result<int> ExpenseRepositoryImpl::deleteInstallmentGroup(const QString& groupId) {
  return guardedResult("Failed to delete installment group",
                       [&] { return dataSource_->deleteInstallmentGroup(groupId); });
}

// Category and store are written on each call, so a caller that wants to keep them must pass their
// present values. Amount and memo are optional.
Result<int> ExpenseRepositoryImpl::updateInstallmentGroup(const QString& groupId, std::optional<qint64> amount,
                                                          const QString& categoryId, const QString& store,
                                                          const std::optional<QString>& memo) {
  // The keys are column names and have to match those in expenseColumns().
  Row values{{QStringLiteral("categoryId"), categoryId}, {QStringLiteral("store"), store}};
  // An absent memo adds no key, leaving two entries in the row. A memo that is present but empty
  // is still set, making three, so it replaces the stored text.
  if (memo) values.set(QStringLiteral("memo"), *memo);
  // The amount travels beside the row, not in it, so an absent amount stays visible to the data
  // source as an empty optional.
  return guardedResult("Failed to update installment group",
                       [&] { return dataSource_->updateInstallmentGroup(groupId, values, amount); });
}

// The parameters are in the opposite order to the data source's: the installment comes first here
// and the group id first there.
Result<EarlyPayoffResult> ExpenseRepositoryImpl::completeEarlyPayoff(int currentInstallment, const QString& groupId) {
  return guardedResult("Failed to process early payoff",
                       [&] { return dataSource_->completeEarlyPayoff(groupId, currentInstallment); });
}

// The target is whatever category the caller names; nothing here fixes it to one category or
// checks that it differs from the source.
Result<int> ExpenseRepositoryImpl::updateCategoryToEtc(const QString& categoryId, const QString& targetCategoryId) {
  return guardedResult("Failed to update category",
                       [&] { return dataSource_->updateCategoryToEtc(categoryId, targetCategoryId); });
}

}  // namespace brumelo
