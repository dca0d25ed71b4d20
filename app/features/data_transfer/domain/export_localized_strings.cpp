/*
 * Fills the export's text record for one language: texts shared with the import template come from
 * the sheet layout functions, and the two messages about reading the ledger are written here.
 */
#include "features/data_transfer/domain/export_localized_strings.h"

#include "shared/expense_sheet_layout.h"

namespace brumelo {

ExportLocalizedStrings ExportLocalizedStrings::of(AppLanguage language) {
  // Filled by position, in the struct's field order; the two empty braces keep the places of
  // fetchFailed and noData, so moving a field there means moving it here.
  ExportLocalizedStrings s{
      expenseSheetName(language),      expenseSheetHeaders(language), otherCategoryName(language), {}, {},
      fileCreationFailedText(language)};
  switch (language) {
    case AppLanguage::ko:
      s.fetchFailed = QStringLiteral("지출 데이터를 가져올 수 없습니다");
      s.noData = QStringLiteral("내보낼 지출 데이터가 없습니다");
      break;
    case AppLanguage::ja:
      s.fetchFailed = QStringLiteral("支出データを取得できません");
      s.noData = QStringLiteral("エクスポートする支出データがありません");
      break;
    case AppLanguage::en:
      s.fetchFailed = QStringLiteral("Cannot fetch expense data");
      s.noData = QStringLiteral("No expense data to export");
      break;
  }
  return s;
}

}  // namespace brumelo
