#pragma once
// The SQL on the `expenses` table behind the expense repository. Reads never return a
// soft-deleted row, nor a row whose columns hold values of the wrong kind (stored by an older
// pull) unless asked to list it (Expense::isUnreadable), and no sum counts such a row; every write
// stamps the rows it touches with one write time, deletes softly, runs as one transaction (a
// savepoint inside the caller's) and hands the written rows to the push service once that commits,
// without waiting. Database errors reach the caller unchanged. The spending reads give each row the
// category it is shown under (ShownCategories): an expense of a category that is gone is one of
// 기타, so what they sum per category, and what they read for 기타, holds it with 기타.
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/row.h"
#include "features/expense/data/expense_category_span_sums.h"
#include "features/expense/data/expense_export_row.h"
#include "features/expense/data/expense_spending_row.h"
#include "models/expense.h"

namespace brumelo {

class Database;
class DatabaseHelper;
class ShownCategories;

struct ExpenseDateRange {
  QDateTime maxDate;
  QDateTime minDate;
  bool operator==(const ExpenseDateRange&) const = default;
};

struct EarlyPayoffResult {
  int deletedCount = 0;
  qint64 updatedAmount = 0;
  bool operator==(const EarlyPayoffResult&) const = default;
};

class ExpenseDataSource {
 public:
  // What a record read does with a row it cannot read: leave it out, or list it as unreadable.
  enum class Unreadable { leftOut, listed };

  explicit ExpenseDataSource(DatabaseHelper& helper, Clock clock);

  // The ledger's write turn (Database::writeTurn).
  QCoro::Task<> writeTurn();

  std::vector<Expense> getAll();
  std::vector<ExpenseExportRow> getExportRows();
  std::optional<Expense> getById(qint64 id);
  std::vector<Expense> getByDate(const QDateTime& date);
  std::vector<Expense> getByDateRange(const QDateTime& start, const QDateTime& end,
                                      Unreadable unreadable = Unreadable::leftOut);
  // Those of them marked as payments of a fixed expense, in no order: their ids come from the
  // spending index alone, and only their records are read.
  std::vector<Expense> getFixedExpensePaymentsByDateRange(const QDateTime& start, const QDateTime& end);
  // How many live rows of those days the record reads leave out as unreadable.
  int countUnreadableByDateRange(const QDateTime& start, const QDateTime& end);
  // The same live rows (whole days, newest first) as spending rows only.
  // Whether getByDateRange would find a record, from the index alone.
  bool hasAnyByDateRange(const QDateTime& start, const QDateTime& end);
  std::vector<ExpenseSpendingRow> getSpendingRowsByDateRange(const QDateTime& start, const QDateTime& end);
  // The budget-counted spending between bounds.front() and bounds.back() (ascending epoch
  // milliseconds) summed per span and category as the rows go by, none of them kept: the rows and
  // sums of getSpendingRowsByDateRange and sumByCategoryAndSpan.
  std::vector<ExpenseCategorySpanSum> getBudgetSpendingByCategoryAndSpan(const std::vector<qint64>& bounds);
  // Those of one category, found through the category and date index; those of 기타 ("other", or
  // an id whose category is gone) are 기타's own with every expense of a category that is gone,
  // picked out of the range's rows.
  std::vector<ExpenseSpendingRow> getCategorySpendingRowsByDateRange(const QString& categoryId, const QDateTime& start,
                                                                     const QDateTime& end);
  // Only their times and amounts, in the same order.
  std::vector<ExpenseDatedAmount> getCategoryAmountsByDateRange(const QString& categoryId, const QDateTime& start,
                                                                const QDateTime& end);
  std::vector<Expense> getByCategoryId(const QString& categoryId);
  std::vector<Expense> getByInstallmentGroupId(const QString& groupId);
  std::vector<Expense> getInstallmentsForMonth(int year, int month);
  std::vector<Expense> getCurrentMonthExpenses();
  std::vector<Expense> getTodayExpenses();
  std::optional<ExpenseDateRange> getExpenseDateRange();
  qint64 getCurrentMonthFixedExpenseSpent();
  qint64 getCurrentMonthLivingExpenseSpent();
  qint64 getTodayLivingExpenseSpent();

  qint64 insert(const Expense& expense);
  std::vector<qint64> insertAll(const std::vector<Expense>& expenses);
  int update(const Expense& expense);
  int remove(qint64 id);  // the data source's `delete`
  int updateBudgetExclusionByFixedExpenseId(const QString& fixedExpenseId, bool excluded);
  int deleteByFixedExpenseIdAfterDate(const QString& fixedExpenseId, qint64 dateMillis);
  int unmarkFixedExpenseUntilDate(const QString& fixedExpenseId, qint64 dateMillis);
  int deleteInstallmentGroup(const QString& groupId);
  // `values` for every live row of the group; `amount` for those that did not absorb an early payoff.
  int updateInstallmentGroup(const QString& groupId, Row values, std::optional<qint64> amount = std::nullopt);
  EarlyPayoffResult completeEarlyPayoff(const QString& groupId, int currentInstallment);
  int updateCategoryToEtc(const QString& categoryId, const QString& targetCategoryId);

 private:
  Database& db();
  QString now() const;
  std::vector<Expense> select(const QString& where, const SqlArgs& args, const QString& orderBy,
                              Unreadable unreadable = Unreadable::leftOut);
  std::vector<ExpenseSpendingRow> spendingRows(const QString& extraCondition, const SqlArgs& args,
                                               const ShownCategories& shown);
  // Soft-deletes the live rows matching `where`, giving each a cloud id, and pushes the deletes.
  int softDeleteWhere(const QString& where, const SqlArgs& args);
  // Pushes every live row matching `where` (only while the session is active).
  void pushRowsWhere(const QString& where, const SqlArgs& args);
  // Re-reads each id (live only) and pushes it (only while the session is active).
  void pushLiveRows(const std::vector<qint64>& ids);
  std::vector<qint64> liveIdsWhere(const QString& where, const SqlArgs& args);
  // Hand the rows to the observer once the write that made them has committed.
  void reportWritten(std::vector<Row> rows);
  void reportDeleted(std::vector<std::pair<qint64, QString>> rows);
  // Marks the written rows for upload inside the current transaction.
  void markForUpload(const std::vector<Row>& rows);
  struct SpendingSums {
    QDate day;
    const void* connection = nullptr;
    qint64 changes = 0;  // the connection's count of changed rows when they were summed
    qint64 monthLiving = 0;
    qint64 monthFixed = 0;
    qint64 todayLiving = 0;
  };
  const SpendingSums& spendingSums();

  DatabaseHelper& helper_;
  Clock clock_;
  std::optional<SpendingSums> sums_;
};

// Sum of amounts, each rounded to the nearest integer, halves away from zero.
qint64 sumRoundedAmounts(const std::vector<Expense>& expenses);
// A new random UUID v4 in its 36-character lower-case form.
QString newCloudId();

}  // namespace brumelo
