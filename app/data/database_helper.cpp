/*
 * Passes on the connection and write observer of the ExpenseDatabase it shares, and adds an insert
 * that reports itself and a start-up check for missing columns, each in one transaction.
 */
#include "data/database_helper.h"

#include "data/data_write_observer.h"
#include "data/expense_database.h"
#include "data/expense_schema.h"

namespace brumelo {

DatabaseHelper::DatabaseHelper(std::shared_ptr<ExpenseDatabase> expenseDatabase)
    : expenseDatabase_(std::move(expenseDatabase)) {}

Database& DatabaseHelper::database() { return expenseDatabase_->database(); }

DataWriteObserver& DatabaseHelper::writeObserver() const { return expenseDatabase_->writeObserver(); }

qint64 DatabaseHelper::insertAndReport(const QString& table, Row row) {
  Database& db = database();
  Transaction transaction(db);
  const qint64 id = db.insert(table, row);
  row.set(QStringLiteral("id"), id);
  DataWriteObserver& observer = writeObserver();
  // Marked in the insert's own transaction: if this throws, the new row is rolled back too.
  observer.markWritten(db, table, {SqlValue(id)});
  // Inside a caller's transaction the report waits for the outermost commit, so the observer,
  // captured by reference, must live until then.
  db.afterCommit([&observer, table, row = std::move(row)] { observer.rowWritten(table, row); });
  transaction.commit();
  return id;
}

void DatabaseHelper::addColumnIfMissing(Database& db, const QString& table, const QString& column) {
  // SQLite adds a NOT NULL column only with a non-null default; rows already stored then read 0.
  schema::addColumn(db, table, column, QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
}

void DatabaseHelper::ensureRequiredColumns() {
  Database& db = database();
  // Deferred: a ledger that has every column is only read, so a read-only one still starts.
  Transaction transaction(db, Transaction::Mode::Deferred);
  addColumnIfMissing(db, QStringLiteral("expenses"), QStringLiteral("is_early_payoff"));
  addColumnIfMissing(db, QStringLiteral("expenses"), QStringLiteral("is_excluded_from_budget"));
  addColumnIfMissing(db, QStringLiteral("fixed_expenses"), QStringLiteral("is_excluded_from_budget"));
  transaction.commit();
}

}  // namespace brumelo
