#pragma once
// One row of the bulk entry grid: five texts as typed, pasted or imported, and the id of the
// chosen category. The grid and a running save share a row, so the save reads its texts when the
// row's turn comes.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "models/category.h"

namespace brumelo {

struct BulkExpenseRow {
  QString date;
  QString amount;
  QString category;
  QString store;
  QString memo;
  std::optional<QString> categoryId;

  // No date, amount or store text; the category and the memo do not count.
  bool isEmpty() const;
  // A positive amount and a date one of the grid's patterns accepts, read as the save reads it:
  // a date without a year (or before 2000) in `currentYear`, so 02-29 is no date in 2026.
  bool isValid(int currentYear) const;

  bool operator==(const BulkExpenseRow&) const = default;
};

// The amount of a typed amount text: plain decimal syntax (sign, digits, optional fraction and
// exponent, white space around it), finite, above 0 and at most 10^15. Nothing otherwise, so
// "15,000", "0x10", "inf" and "1e999" are no amounts.
std::optional<double> bulkAmount(const QString& text);

// A date text read whole by "yyyy-MM-dd", "yyyy/MM/dd", "yyyy.MM.dd", "MM/dd/yyyy" or "MM-dd"
// (each field all its digits), a real calendar date only. A year before 2000, and a text without
// a year, takes `currentYear`.
std::optional<QDate> parseBulkDate(const QString& text, int currentYear);

// The amount a pasted or imported cell gives the grid: the part before its first decimal point,
// its digits, with a minus when one comes before them ("₩15,000" gives "15000", "3.5" "3",
// "-5,000" "-5000").
QString bulkAmountDigits(const QString& cell);

// The row that trimmed cells (date, amount, category, store, memo; fewer or more allowed) give;
// the category id is that of the first category whose name is exactly the category text.
BulkExpenseRow bulkRowFromCells(const QStringList& cells, const std::vector<Category>& categories);

// The id of the first category named exactly `name`.
std::optional<QString> bulkCategoryIdNamed(const QString& name, const std::vector<Category>& categories);

}  // namespace brumelo
