#pragma once
// The SQL on the `fixed_expenses` table. Reads return live rows only; deletion is soft. Each write
// that changes a row is handed to the write observer once it has committed; a write that changes
// nothing reports nothing. Database errors reach the caller unchanged.
#include <QString>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "features/fixed_expense/data/fixed_expense_budget_line.h"
#include "models/fixed_expense.h"

namespace brumelo {

class Database;
class DatabaseHelper;

class FixedExpenseDataSource {
 public:
  explicit FixedExpenseDataSource(DatabaseHelper& helper, Clock clock);

  std::vector<FixedExpense> getAll();         // newest first
  std::vector<FixedExpense> getActiveOnly();  // by payment day, day 1 first
  // getActiveOnly's rows and refusals, with only what the month's total needs decoded.
  std::vector<FixedExpenseBudgetLine> getActiveBudgetLines();
  std::optional<FixedExpense> getById(const QString& id);

  // Returns 1. Throws on an id already in the table and on a payment day outside 1..31. Stamps
  // updated_at with the clock's time.
  int insert(const FixedExpense& fixedExpense);
  // The number of rows with the record's id (soft-deleted ones included); a row that already holds
  // every value is left alone, any other gets updated_at stamped with the clock's time. Throws on a
  // payment day outside 1..31.
  int update(const FixedExpense& fixedExpense);
  // The number of live rows deleted (0 or 1). The data source's `delete`.
  int remove(const QString& id);
  // Gives the live rows of one category another category, stamps their updated_at and reports
  // each; the number of rows moved.
  int moveCategory(const QString& fromCategoryId, const QString& toCategoryId);

  // Sums of the active, live rows (the first leaves out those excluded from the budget). Throws
  // when the sum does not fit in 64 bits.
  qint64 getTotalActiveAmount();
  qint64 getTotalAllActiveAmount();

 private:
  Database& db();
  static const QString& activeOnlySql();
  std::vector<FixedExpense> select(const QString& sql);
  qint64 total(const QString& sql);
  void reportWritten(const Row& row);

  DatabaseHelper& helper_;
  Clock clock_;
};

}  // namespace brumelo
