#pragma once
// The ordinary way to read and write expenses. Every operation returns a Result: Success with the
// data, or Failure with a fixed message (and the exception that caused it).
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "features/expense/data/expense_export_row.h"
#include "features/expense/data/expense_spending_row.h"
#include "core/result.h"
#include "features/expense/data/expense_data_source.h"
#include "models/expense.h"

namespace brumelo {

class ExpenseRepository {
 public:
  virtual ~ExpenseRepository() = default;

  // Completes once a write may run without meeting a long job of the ledger that waits for the
  // event loop (an import, a bulk save, a reset; see Database::writeTurn). A writer run from the
  // event loop awaits it before it writes; a write that does not would fail as busy meanwhile.
  virtual QCoro::Task<> writeTurn() { co_return; }

  virtual Result<qint64> save(const Expense& expense) = 0;
  virtual Result<std::vector<qint64>> saveAll(const std::vector<Expense>& expenses) = 0;
  virtual Result<Unit> update(const Expense& expense) = 0;
  virtual Result<Unit> remove(qint64 id) = 0;  // `delete`
  virtual Result<std::vector<Expense>> getAll() = 0;
  // The rows of getAll, in its order, with only what an export writes.
  virtual Result<std::vector<ExpenseExportRow>> getExportRows() = 0;
  virtual Result<std::optional<Expense>> getById(qint64 id) = 0;
  virtual Result<std::vector<Expense>> getByDate(const QDateTime& date) = 0;
  virtual Result<std::vector<Expense>> getByDateRange(const QDateTime& start, const QDateTime& end) = 0;
  // Those rows with the ones that cannot be read listed among them (Expense::isUnreadable), so a
  // list can offer to delete them.
  virtual Result<std::vector<Expense>> getByDateRangeListingUnreadable(const QDateTime& start, const QDateTime& end) {
    return getByDateRange(start, end);
  }
  // The rows of getByDateRange written as payments of a fixed expense (isFixedExpense), in no
  // particular order: what the fold of a month's registrations looks at, read without the month's
  // other records.
  virtual Result<std::vector<Expense>> getFixedExpensePaymentsByDateRange(const QDateTime& start,
                                                                          const QDateTime& end) {
    return getByDateRange(start, end).map([](const std::vector<Expense>& rows) {
      std::vector<Expense> payments;
      std::copy_if(rows.begin(), rows.end(), std::back_inserter(payments),
                   [](const Expense& e) { return e.isFixedExpense; });
      return payments;
    });
  }
  // How many live rows of those days cannot be read (and are left out of every read and sum).
  virtual Result<int> countUnreadableInDateRange(const QDateTime&, const QDateTime&) { return Result<int>::success(0); }
  // The rows of getByDateRange with only what spending sums need.
  // Whether an expense lies in the days from `start` to `end` (as getByDateRange counts them),
  // without reading the records.
  virtual Result<bool> hasAnyInDateRange(const QDateTime& start, const QDateTime& end) {
    return getByDateRange(start, end).map([](const std::vector<Expense>& rows) { return !rows.empty(); });
  }
  virtual Result<std::vector<ExpenseSpendingRow>> getSpendingByDateRange(const QDateTime& start,
                                                                         const QDateTime& end) = 0;
  // The budget-counted spending between bounds.front() and bounds.back() (ascending epoch
  // milliseconds) summed per span between consecutive bounds and per category
  // (sumByCategoryAndSpan of those days' spending rows), without handing the rows over.
  virtual Result<std::vector<ExpenseCategorySpanSum>> getBudgetSpendingByCategoryAndSpan(
      const std::vector<qint64>& bounds) {
    if (bounds.size() < 2) return Result<std::vector<ExpenseCategorySpanSum>>::success({});
    const QDateTime first = QDateTime::fromMSecsSinceEpoch(bounds.front());
    const QDateTime last = QDateTime::fromMSecsSinceEpoch(bounds.back() - 1);
    return getSpendingByDateRange(first, last).map(
        [&](const std::vector<ExpenseSpendingRow>& rows) { return sumByCategoryAndSpan(rows, bounds); });
  }
  virtual Result<std::vector<ExpenseSpendingRow>> getCategorySpendingByDateRange(const QString& categoryId,
                                                                                 const QDateTime& start,
                                                                                 const QDateTime& end) = 0;
  // Only the times and amounts of those rows.
  virtual Result<std::vector<ExpenseDatedAmount>> getCategoryAmountsByDateRange(const QString& categoryId,
                                                                                const QDateTime& start,
                                                                                const QDateTime& end) = 0;
  virtual Result<std::vector<Expense>> getByCategoryId(const QString& categoryId) = 0;
  virtual Result<std::vector<Expense>> getByInstallmentGroupId(const QString& groupId) = 0;
  virtual Result<std::vector<Expense>> getInstallmentsForMonth(int year, int month) = 0;
  virtual Result<qint64> getCurrentMonthFixedExpenseSpent() = 0;
  virtual Result<qint64> getCurrentMonthLivingExpenseSpent() = 0;
  virtual Result<qint64> getTodayLivingExpenseSpent() = 0;
  virtual Result<std::optional<ExpenseDateRange>> getExpenseDateRange() = 0;
  virtual Result<int> updateBudgetExclusionByFixedExpenseId(const QString& fixedExpenseId, bool excluded) = 0;
  virtual Result<int> deleteByFixedExpenseIdAfterDate(const QString& fixedExpenseId, qint64 dateMillis) = 0;
  virtual Result<int> unmarkFixedExpenseUntilDate(const QString& fixedExpenseId, qint64 dateMillis) = 0;
  virtual Result<int> deleteInstallmentGroup(const QString& groupId) = 0;
  // The same category and store for every live installment of the group; the memo only when one
  // is given; the amount only when one is given, and never onto the row of an early payoff.
  virtual Result<int> updateInstallmentGroup(const QString& groupId, std::optional<qint64> amount,
                                             const QString& categoryId, const QString& store,
                                             const std::optional<QString>& memo) = 0;
  virtual Result<EarlyPayoffResult> completeEarlyPayoff(int currentInstallment, const QString& groupId) = 0;
  virtual Result<int> updateCategoryToEtc(const QString& categoryId, const QString& targetCategoryId) = 0;
};

}  // namespace brumelo
