#pragma once
// What the expense table's xlsx export writes: one sheet named by the language, a styled header
// row and one row per shown expense (date as text, amount as a number, category name or the
// "other" word, store, memo), fixed column widths; and the texts around the export.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "core/currency/currency_config.h"
#include "models/category.h"
#include "models/expense.h"

namespace brumelo {

class AppLocalizations;

struct ExpenseSheetRow {
  QString date;       // "yyyy-MM-dd HH:mm", local time
  double amount = 0;  // cut toward zero in won and yen, to the cent in dollars
  QString category;
  QString store;
  QString memo;  // empty without one
  bool operator==(const ExpenseSheetRow&) const = default;
};

struct ExpenseExportSheet {
  QString name;
  QStringList headers;
  std::vector<ExpenseSheetRow> rows;
  static constexpr std::array<double, 5> kColumnWidths{18, 12, 12, 20, 25};
};

ExpenseExportSheet expenseExportSheet(const std::vector<Expense>& expenses, const std::vector<Category>& categories,
                                      const AppLocalizations& localizations, CurrencyKind currency = CurrencyKind::krw);

// The sheet as the bytes of an xlsx file: headers in the header style, amounts as number cells;
// nothing when the workbook writer fails. Touches no ledger: safe on a worker thread.
std::optional<QByteArray> encodeExpenseExport(const ExpenseExportSheet& sheet);

// "brumelo_export_20260315_093000.xlsx".
QString expenseExportFileName(const QDateTime& now);
QString expenseExportDialogTitle(const AppLocalizations& localizations);
QString expenseExportSavedText(int count, const AppLocalizations& localizations);
QString expenseExportFailedText(const QString& error, const AppLocalizations& localizations);

}  // namespace brumelo
