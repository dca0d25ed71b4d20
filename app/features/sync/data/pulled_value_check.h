#pragma once
// What a pulled value must be to land in its local column: a number in a REAL column, a whole
// number in an INTEGER column, text in a TEXT column, 0 or 1 in a flag. SQLite itself would
// store "abc" in a REAL column as text, and every read that sums the column then fails; a row
// with such a value is refused instead.
#include <QHash>
#include <QString>

#include "core/row.h"

namespace brumelo {

class Database;

class PulledValueCheck {
 public:
  enum class Kind { any, text, real, integer, flag };
  // Numbers are whole and exact up to 2^53 in the JSON they arrived in; a larger magnitude is
  // refused in every numeric column (an amount of 1e300 or -5e18 is no amount).
  static constexpr double kLargestNumber = 9007199254740992.0;

  // The kinds of `table`'s columns, as the ledger declares them.
  PulledValueCheck(Database& db, const QString& table);

  // Brings text that spells a number into its numeric column (as SQLite's column affinity would)
  // and an integer into a TEXT column as its text; throws AppException naming the column and the
  // value when a value does not fit its column. NULL passes (the column's NOT NULL decides).
  void apply(Row& row) const;

  static Kind kindOf(const QString& column, const QString& declaredType);

 private:
  QHash<QString, Kind> kinds_;
};

}  // namespace brumelo
