#pragma once
// The expense sheet of the workbooks the application writes (the ledger export, the template and
// the expense table's export): its name, header row and column widths by language.
#include <QString>
#include <QStringList>
#include <array>

#include "core/currency/currency_config.h"
#include "l10n/app_localizations.h"

namespace brumelo {

namespace workbook {
class WorkbookWriter;
}

QString expenseSheetName(AppLanguage language);
QStringList expenseSheetHeaders(AppLanguage language);  // date, amount, category, store, memo
QString otherCategoryName(AppLanguage language);
QString fileCreationFailedText(AppLanguage language);

// An amount as the workbooks hold it: cut toward zero in won and yen, to the cent (halves away
// from zero) in dollars.
double exportedAmount(double amount, CurrencyKind currency);

// The ledger export's and the template's column widths.
inline constexpr std::array<double, 5> kExpenseSheetWidths{15, 12, 12, 18, 20};

// The header row (row 0) in the header style and the five column widths.
void writeExpenseSheetFrame(workbook::WorkbookWriter& writer, int sheet, const QStringList& headers,
                            const std::array<double, 5>& widths = kExpenseSheetWidths);

}  // namespace brumelo
