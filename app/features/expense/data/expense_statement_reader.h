#pragma once
// Expenses read straight off a statement that selects expenseColumns(), column by column, with the
// outcome of Expense::fromMap on the same row. A row of the usual types takes the direct way; a
// row with any other type in a checked column goes through the row form, so it fails (or reads)
// exactly as there.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string>

#include "core/text_intern.h"
#include "models/expense.h"

struct sqlite3_stmt;

namespace brumelo {

class StatementRun;

// The columns of the row form an expense read selects, in the order the reader maps them (the
// sync bookkeeping left out).
const QString& expenseColumns();

class ExpenseStatementReader {
 public:
  // The expense of the statement's current row.
  Expense read(const StatementRun& run);

 private:
  // The last time text of a column and what it read as: rows written together share one stamp.
  struct LastTime {
    std::string text;
    std::optional<QDateTime> time;
    bool set = false;
  };
  std::optional<QDateTime> time(sqlite3_stmt* statement, int type, int column, LastTime& last);

  TextIntern stores_;
  TextIntern categories_;
  LastTime created_;
  LastTime updated_;
};

}  // namespace brumelo
