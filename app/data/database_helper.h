#pragma once
// The connection for the feature data sources. It runs no schema step of its own: it serves the
// connection that ExpenseDatabase opened (opening it through ExpenseDatabase when needed, so the
// schema steps always come first).
#include <memory>

#include "data/database.h"

namespace brumelo {

class DataWriteObserver;
class ExpenseDatabase;

class DatabaseHelper {
 public:
  explicit DatabaseHelper(std::shared_ptr<ExpenseDatabase> expenseDatabase);

  Database& database();
  // Where the feature data sources report their committed writes.
  DataWriteObserver& writeObserver() const;
  // Inserts the row into a synced table and reports it, with its new "id", once committed;
  // returns the id.
  qint64 insertAndReport(const QString& table, Row row);

  // Start-up check that the flag columns the ledger relies on exist; adds a missing one as
  // INTEGER NOT NULL DEFAULT 0, all in one transaction. Errors reach the caller (a column that
  // turns out to be there already is none).
  void ensureRequiredColumns();

 private:
  std::shared_ptr<ExpenseDatabase> expenseDatabase_;
  void addColumnIfMissing(Database& db, const QString& table, const QString& column);
};

}  // namespace brumelo
