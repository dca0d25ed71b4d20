#pragma once
// The columns of an expense that a workbook export writes, read without building the whole record.
#include <QString>
#include <optional>

namespace brumelo {

struct ExpenseExportRow {
  qint64 date = 0;  // epoch milliseconds
  double amount = 0;
  QString categoryId;  // "other" when the row names none
  QString store;
  std::optional<QString> memo;
  bool operator==(const ExpenseExportRow&) const = default;
};

}  // namespace brumelo
