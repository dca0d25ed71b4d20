/*
 * Declares the concrete repository that the container hands out behind the ExpenseRepository
 * interface. Callers work through the base class, and calls are forwarded to one shared data
 * source, with their outcome returned as a Result. Apart from the write turn, which is a task to
 * be awaited, the methods return a finished value and so do their work before returning. The class
 * holds no cache, so repeated reads go to the data source again.
 */
#pragma once
// ExpenseRepository over the expense data source.
#include <memory>

#include "features/expense/data/expense_repository.h"

namespace brumelo {

// Each public method apart from the constructor overrides one of the interface, so a changed
// signature has to change in ExpenseRepository as well; override makes the compiler report a
// mismatch.
class ExpenseRepositoryImpl : public ExpenseRepository {
 public:
  // Explicit, so a data source pointer does not turn into a repository by implicit conversion.
  explicit ExpenseRepositoryImpl(std::shared_ptr<ExpenseDataSource> dataSource);

  QCoro::Task<> writeTurn() override;

  Result<qint64> save(const Expense& expense) override;
  Result<std::vector<qint64>> saveAll(const std::vector<Expense>& expenses) override;
  // Succeeds only when a row was changed, and so does remove; Unit carries no information beyond
  // that.
  Result<Unit> update(const Expense& expense) override;
  Result<Unit> remove(qint64 id) override;
  Result<std::vector<Expense>> getAll() override;
  Result<std::vector<ExpenseExportRow>> getExportRows() override;
  Result<std::optional<Expense>> getById(qint64 id) override;
  Result<std::vector<Expense>> getByDate(const QDateTime& date) override;
  Result<std::vector<Expense>> getByDateRange(const QDateTime& start, const QDateTime& end) override;
  Result<bool> hasAnyInDateRange(const QDateTime& start, const QDateTime& end) override;
  // The list may hold expenses with isUnreadable set, which the caller has to handle apart from
  // the rest.
  Result<std::vector<Expense>> getByDateRangeListingUnreadable(const QDateTime& start, const QDateTime& end) override;
  Result<std::vector<Expense>> getFixedExpensePaymentsByDateRange(const QDateTime& start,
                                                                  const QDateTime& end) override;
  Result<int> countUnreadableInDateRange(const QDateTime& start, const QDateTime& end) override;
  Result<std::vector<ExpenseSpendingRow>> getSpendingByDateRange(const QDateTime& start, const QDateTime& end) override;
  Result<std::vector<ExpenseCategorySpanSum>> getBudgetSpendingByCategoryAndSpan(
      const std::vector<qint64>& bounds) override;
  Result<std::vector<ExpenseSpendingRow>> getCategorySpendingByDateRange(const QString& categoryId,
                                                                         const QDateTime& start,
                                                                         const QDateTime& end) override;
  Result<std::vector<ExpenseDatedAmount>> getCategoryAmountsByDateRange(const QString& categoryId,
                                                                        const QDateTime& start,
                                                                        const QDateTime& end) override;
  Result<std::vector<Expense>> getByCategoryId(const QString& categoryId) override;
  Result<std::vector<Expense>> getByInstallmentGroupId(const QString& groupId) override;
  Result<std::vector<Expense>> getInstallmentsForMonth(int year, int month) override;
  Result<qint64> getCurrentMonthFixedExpenseSpent() override;
  Result<qint64> getCurrentMonthLivingExpenseSpent() override;
  Result<qint64> getTodayLivingExpenseSpent() override;
  Result<std::optional<ExpenseDateRange>> getExpenseDateRange() override;
  Result<int> updateBudgetExclusionByFixedExpenseId(const QString& fixedExpenseId, bool excluded) override;
  // This method and the other bulk changes returning int give the number reported by the data
  // source, where 0 is not an error.
  Result<int> deleteByFixedExpenseIdAfterDate(const QString& fixedExpenseId, qint64 dateMillis) override;
  Result<int> unmarkFixedExpenseUntilDate(const QString& fixedExpenseId, qint64 dateMillis) override;
  Result<int> deleteInstallmentGroup(const QString& groupId) override;
  // An empty amount or memo means "leave as it is"; categoryId and store have no such form.
  Result<int> updateInstallmentGroup(const QString& groupId, std::optional<qint64> amount, const QString& categoryId,
                                     const QString& store, const std::optional<QString>& memo) override;
  Result<EarlyPayoffResult> completeEarlyPayoff(int currentInstallment, const QString& groupId) override;
  Result<int> updateCategoryToEtc(const QString& categoryId, const QString& targetCategoryId) override;

 private:
  // Set once in the constructor and not replaced afterwards. Shared ownership keeps the data
  // source alive at least as long as this repository.
  std::shared_ptr<ExpenseDataSource> dataSource_;
};

}  // namespace brumelo
