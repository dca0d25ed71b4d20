/*
 * Supplies the wording and the frame of the expense sheet and converts amounts for it. Texts are
 * picked by language from Korean, Japanese and English variants; writeExpenseSheetFrame writes
 * just the headers and widths it is handed, leaving the rows below to the caller.
 */
#include "shared/expense_sheet_layout.h"

#include <cmath>

#include "core/decimal_text.h"
#include "core/workbook/workbook_writer.h"
#include "l10n/texts.h"

namespace brumelo {

QString expenseSheetName(AppLanguage language) { return Texts{"지출내역", "支出一覧", "Expenses"}.in(language); }

QStringList expenseSheetHeaders(AppLanguage language) {
  return {Texts{"날짜", "日付", "Date"}.in(language), Texts{"금액", "金額", "Amount"}.in(language),
          Texts{"카테고리", "カテゴリー", "Category"}.in(language), Texts{"사용처", "利用先", "Store"}.in(language),
          Texts{"메모", "メモ", "Memo"}.in(language)};
}

QString otherCategoryName(AppLanguage language) { return Texts{"기타", "その他", "Other"}.in(language); }

QString fileCreationFailedText(AppLanguage language) {
  return Texts{"파일 생성 실패", "ファイル作成失敗", "File creation failed"}.in(language);
}

// In won, 1999.9 becomes 1999 and -1999.9 becomes -1999, where rounding down would give -2000.
double exportedAmount(double amount, CurrencyKind currency) {
  // + 0.0 turns a -0 into 0.
  if (currency != CurrencyKind::usd) return std::trunc(amount) + 0.0;
  return decimalText(amount, 2).toDouble() + 0.0;
}

void writeExpenseSheetFrame(workbook::WorkbookWriter& writer, int sheet, const QStringList& headers,
                            const std::array<double, 5>& widths) {
  const workbook::CellStyle header = workbook::headerCellStyle();
  // Headers and widths have separate loops, so a list of fewer headers still gets all five widths.
  for (int column = 0; column < headers.size(); ++column) writer.setText(sheet, 0, column, headers[column], header);
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    writer.setColumnWidth(sheet, column, widths[static_cast<std::size_t>(column)]);
  }
}

}  // namespace brumelo
