#pragma once
// The ledger every benchmark reads: 100,000 expenses over 2023–2025 in 20 categories with budgets
// and their history, 15 fixed expenses registered up to December 2025 with one booked row each per
// month, a tenth of the rows excluded from the budget, amounts with fractions. Built once per
// process in a temporary application-support folder; "now" is 2025-12-15 12:00 local.
#include <sqlite3.h>

#include <QDateTime>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "data/database_helper.h"
#include "data/expense_database.h"
#include "features/expense/data/expense_data_source.h"
#include "features/fixed_expense/data/fixed_expense_data_source.h"
#include "services/category_service.h"

namespace brumelo::bench {

// A statement prepared once per SQL text and kept for the process, for the hand-written baselines.
sqlite3_stmt* cachedStatement(sqlite3* db, const char* sql);
QString utf8Column(sqlite3_stmt* statement, int column);

inline constexpr int kLedgerExpenses = 100000;
inline constexpr int kLedgerCategories = 20;
inline constexpr int kLedgerFixedExpenses = 15;
QDateTime ledgerNow();

// Fills a new ledger (its application-support folder already chosen) as the benchmark ledger is
// filled: the categories up to kLedgerCategories with budgets and their history, the fixed expenses
// registered up to `now`'s month, and `expenses` rows in all over the 36 months that end with
// `now`'s. Answers the category ids.
std::vector<QString> fillLedger(CategoryService& categories, ExpenseDataSource& expenses,
                                FixedExpenseDataSource& fixedExpenses, const QDateTime& now, int expenseCount);

// Ordinary expenses dated in [from, to), drawn as the ledger's own are.
std::vector<Expense> randomExpenses(const std::vector<QString>& categoryIds, QRandomGenerator& random, int count,
                                    qint64 from, qint64 to);

// The largest expense id now, and the removal of every expense added after it: a benchmark that
// writes puts the ledger back with these.
qint64 lastExpenseId();
void removeExpensesAfter(qint64 id);

class BenchLedger {
 public:
  static BenchLedger& instance();

  Database& db() { return helper_->database(); }
  sqlite3* handle() { return db().handle(); }
  const std::shared_ptr<ExpenseDatabase>& database() { return database_; }
  const std::shared_ptr<DatabaseHelper>& helper() { return helper_; }
  const std::shared_ptr<CategoryService>& categories() { return categories_; }
  const std::shared_ptr<ExpenseDataSource>& expenses() { return expenses_; }
  const std::shared_ptr<FixedExpenseDataSource>& fixedExpenses() { return fixedExpenses_; }
  const std::vector<QString>& categoryIds() const { return categoryIds_; }

  // Ordinary expenses dated in [from, to), drawn like the ledger's own.
  std::vector<Expense> randomExpenses(QRandomGenerator& random, int count, qint64 from, qint64 to) const {
    return bench::randomExpenses(categoryIds_, random, count, from, to);
  }

 private:
  BenchLedger();

  QTemporaryDir dir_;
  std::shared_ptr<ExpenseDatabase> database_;
  std::shared_ptr<DatabaseHelper> helper_;
  std::shared_ptr<CategoryService> categories_;
  std::shared_ptr<ExpenseDataSource> expenses_;
  std::shared_ptr<FixedExpenseDataSource> fixedExpenses_;
  std::vector<QString> categoryIds_;
};

}  // namespace brumelo::bench
