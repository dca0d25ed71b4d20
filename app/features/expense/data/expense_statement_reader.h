#pragma once
// Expenses read straight off a statement that selects expenseColumns(), column by column, with the
// outcome of Expense::fromMap on the same row. A row of the usual types takes the direct way; a
// row with any other type in a checked column goes through the row form, so it reads exactly as
// there; a row the row form refuses reads as an unreadable expense (Expense::isUnreadable) that
// keeps its id, and its store and date where they are readable, and the refusal is logged.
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
  // The row through its row form, or the unreadable expense when that refuses it.
  Expense checkedRead(const StatementRun& run);

  TextIntern stores_;
  TextIntern categories_;
  LastTime created_;
  LastTime updated_;
};

}  // namespace brumelo
