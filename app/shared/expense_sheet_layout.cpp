#include "shared/expense_sheet_layout.h"

#include "core/workbook/workbook_writer.h"

namespace brumelo {

namespace {
QString pickText(AppLanguage language, const char* ko, const char* ja, const char* en) {
  switch (language) {
    case AppLanguage::ko: return QString::fromUtf8(ko);
    case AppLanguage::ja: return QString::fromUtf8(ja);
    case AppLanguage::en: break;
  }
  return QString::fromUtf8(en);
}
}  // namespace

QString expenseSheetName(AppLanguage language) { return pickText(language, "지출내역", "支出一覧", "Expenses"); }

QStringList expenseSheetHeaders(AppLanguage language) {
  switch (language) {
    case AppLanguage::ko:
      return {QStringLiteral("날짜"), QStringLiteral("금액"), QStringLiteral("카테고리"), QStringLiteral("사용처"),
              QStringLiteral("메모")};
    case AppLanguage::ja:
      return {QStringLiteral("日付"), QStringLiteral("金額"), QStringLiteral("カテゴリー"), QStringLiteral("利用先"),
              QStringLiteral("メモ")};
    case AppLanguage::en:
      break;
  }
  return {QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Category"), QStringLiteral("Store"),
          QStringLiteral("Memo")};
}

QString otherCategoryName(AppLanguage language) { return pickText(language, "기타", "その他", "Other"); }

QString fileCreationFailedText(AppLanguage language) {
  return pickText(language, "파일 생성 실패", "ファイル作成失敗", "File creation failed");
}

void writeExpenseSheetFrame(workbook::WorkbookWriter& writer, int sheet, const QStringList& headers,
                            const std::array<double, 5>& widths) {
  const workbook::CellStyle header = workbook::headerCellStyle();
  for (int column = 0; column < headers.size(); ++column) writer.setText(sheet, 0, column, headers[column], header);
  for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
    writer.setColumnWidth(sheet, column, widths[static_cast<std::size_t>(column)]);
  }
}

}  // namespace brumelo
