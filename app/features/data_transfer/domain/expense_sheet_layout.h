#pragma once
// The expense sheet that the export writes and the template offers: its name, header row and
// column widths by language.
#include <QString>
#include <QStringList>

#include "l10n/app_localizations.h"

namespace brumelo {

namespace workbook {
class WorkbookWriter;
}

QString expenseSheetName(AppLanguage language);
QStringList expenseSheetHeaders(AppLanguage language);  // date, amount, category, store, memo
QString otherCategoryName(AppLanguage language);
QString fileCreationFailedText(AppLanguage language);

// The header row (row 0) in the header style and the five column widths.
void writeExpenseSheetFrame(workbook::WorkbookWriter& writer, int sheet, const QStringList& headers);

}  // namespace brumelo
