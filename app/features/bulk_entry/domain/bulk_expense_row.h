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
  // An amount that reads exactly (readBulkAmount) and a date one of the grid's patterns accepts,
  // read as the save reads it: a date without a year (or before 2000) in `currentYear`, so 02-29
  // is no date in 2026.
  bool isValid(int currentYear) const;

  bool operator==(const BulkExpenseRow&) const = default;
};

// Why an amount text does not read as an amount the ledger stores exactly.
enum class BulkAmountProblem {
  none,
  missing,              // empty
  notANumber,           // no number at all ("abc", "0x10", "inf")
  notPositive,          // 0 or below
  tooLarge,             // above 10^15 ("1e20")
  fraction,             // a part below one unit: amounts are whole units ("0.00001", "3.5")
  ambiguousSeparators,  // "1.234.567", "1,23", "1.234,5": grouping that could be read two ways
};

// The amount of a typed, pasted or imported amount text, read exactly or not at all: white space
// and a currency sign or unit (원, ₩, 円, ¥, $) around it are dropped; commas may group the
// digits in threes ("1,234,567"); a point is a decimal point, and an exponent is allowed ("1e3").
// The value must be a whole number above 0 and at most 10^15; otherwise the problem says why.
struct BulkAmountReading {
  std::optional<qint64> amount;
  BulkAmountProblem problem = BulkAmountProblem::missing;
};
BulkAmountReading readBulkAmount(const QString& text);

// Why an amount does not read, as one sentence in the active language; empty for none.
QString bulkAmountProblemText(BulkAmountProblem problem);

// The amount of a text that reads exactly (see readBulkAmount), nothing otherwise.
std::optional<qint64> bulkAmount(const QString& text);

// A date text read whole by "yyyy-MM-dd", "yyyy/MM/dd", "yyyy.MM.dd", "MM/dd/yyyy" or "MM-dd"
// (each field all its digits), a real calendar date only. A year before 2000, and a text without
// a year, takes `currentYear`.
std::optional<QDate> parseBulkDate(const QString& text, int currentYear);

// The amount text a pasted or imported cell gives the grid: the amount's digits when the cell
// reads exactly ("₩15,000" gives "15000"), the cell as it is when it holds digits that do not
// ("1.234.567", "1e+20", "3.5" stay, for the row to say why), and nothing when it holds none.
QString bulkAmountCellText(const QString& cell);

// The row that trimmed cells (date, amount, category, store, memo; fewer or more allowed) give;
// the category id is that of the first category whose name is exactly the category text.
BulkExpenseRow bulkRowFromCells(const QStringList& cells, const std::vector<Category>& categories);

// The id of the first category named exactly `name`.
std::optional<QString> bulkCategoryIdNamed(const QString& name, const std::vector<Category>& categories);

}  // namespace brumelo
