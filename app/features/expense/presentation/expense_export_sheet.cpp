/*
 * Turns a list of expenses into finished rows, then turns the rows into xlsx bytes. The first step
 * settles whatever depends on language, currency or category, so the encoder needs only the sheet
 * it is given. Columns are matched by position alone: the width list and the cell writes must keep
 * the same order.
 */
#include "features/expense/presentation/expense_export_sheet.h"

#include <QHash>

#include "core/saturating_add.h"
#include "core/workbook/workbook_writer.h"
#include "l10n/app_localizations.h"
#include "l10n/texts.h"
#include "shared/expense_sheet_layout.h"

namespace brumelo {

ExpenseExportSheet expenseExportSheet(const std::vector<Expense>& expenses, const std::vector<Category>& categories,
                                      const AppLocalizations& localizations, CurrencyKind currency) {
  // Looks names up by id, so the category list is walked once and not once per expense. Of two
  // categories with one id, the later name wins.
  QHash<QString, QString> names;
  for (const Category& category : categories) names.insert(category.id, category.name);
  const QString other = otherCategoryName(localizations.language());
  ExpenseExportSheet sheet;
  sheet.name = expenseSheetName(localizations.language());
  sheet.headers = expenseSheetHeaders(localizations.language());
  sheet.rows.reserve(expenses.size());
  for (const Expense& expense : expenses) {
    // The values follow the field order of ExpenseSheetRow. The date is held in milliseconds since
    // the epoch, and a category id missing from the list falls back to the "other" word.
    sheet.rows.push_back(
        {QDateTime::fromMSecsSinceEpoch(expense.date).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
         exportedAmount(expense.amount, currency), names.value(expense.categoryId, other), expense.store,
         expense.memo.value_or(QString())});
  }
  return sheet;
}

std::optional<QByteArray> encodeExpenseExport(const ExpenseExportSheet& sheet) {
  workbook::WorkbookWriter writer(sheet.name);
  writeExpenseSheetFrame(writer, 0, sheet.headers, ExpenseExportSheet::kColumnWidths);
  // Row 0 belongs to the headers, so the first expense goes to row 1.
  int row = 1;
  for (const ExpenseSheetRow& expense : sheet.rows) {
    writer.setText(0, row, 0, expense.date);
    writer.setNumber(0, row, 1, expense.amount);
    writer.setText(0, row, 2, expense.category);
    writer.setText(0, row, 3, expense.store);
    writer.setText(0, row, 4, expense.memo);
    ++row;
  }
  return writer.encode();
}

// The time is converted to local time first, so a UTC value still gives the user's own clock in
// the name.
QString expenseExportFileName(const QDateTime& now) {
  return QStringLiteral("brumelo_export_") + now.toLocalTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
         QStringLiteral(".xlsx");
}

QString expenseExportDialogTitle(const AppLocalizations& localizations) {
  return localizations.language() == AppLanguage::en ? QStringLiteral("Save Excel file")
                                                     : QStringLiteral("엑셀 파일 저장");
}

QString expenseExportSavedText(int count, const AppLocalizations& localizations) {
  const QString n = QString::number(count);
  return Texts{n + QStringLiteral("건의 지출 내역이 저장되었습니다."),
               n + QStringLiteral("件の支出履歴を保存しました。"), n + QStringLiteral(" expense records saved.")}
      .in(localizations);
}

// The error text is appended as it came; only the words before it are translated.
QString expenseExportFailedText(const QString& error, const AppLocalizations& localizations) {
  return Texts{"내보내기 실패: ", "書き出し失敗: ", "Export failed: "}.in(localizations) + error;
}

}  // namespace brumelo
