/*
 * Builds the record of texts that the import template is written with and the import reports with,
 * for one language. The sheet's name, headers and a few shared texts come from the sheet layout
 * functions, the guide from guideLinesOf, and the rest from a switch on the language. Some
 * messages are functions, because a row number, an error or counts are put in when the import
 * calls them.
 */
#include "features/data_transfer/domain/import_localized_strings.h"

#include "shared/expense_sheet_layout.h"

namespace brumelo {

namespace {

// The template writes each entry to its own row of the guide sheet, so an empty string leaves a
// blank row. The sheet's name and the "other" category's name are spelled out inside the
// sentences: a change in expenseSheetName or otherCategoryName has to be repeated here. The lines
// also tell what the import accepts, such as the date forms importCellDate reads and the category
// name standing in for a blank store, so they must change with it in all three languages.
QStringList guideLinesOf(AppLanguage language, const QString& names) {
  switch (language) {
    case AppLanguage::ko:
      return {QStringLiteral("=== 사용 안내 ==="),
              QString(),
              QStringLiteral("1. \"지출내역\" 시트의 노란색 예시 데이터를 삭제하세요"),
              QStringLiteral("2. 본인의 지출 데이터를 입력하세요"),
              QString(),
              QStringLiteral("[필수] 날짜: YYYY-MM-DD 또는 YYYY.MM.DD 또는 YYYY/MM/DD"),
              QStringLiteral("[필수] 금액: 숫자만 입력 (예: 15000)"),
              QStringLiteral("[선택] 카테고리: ") + names,
              QStringLiteral("         (생략하면 \"기타\"로 저장됩니다)"),
              QStringLiteral("[선택] 사용처: 생략하면 카테고리명으로 저장됩니다"),
              QStringLiteral("[선택] 메모: 생략 가능"),
              QString(),
              QStringLiteral("3. 파일을 저장하고 앱에서 \"데이터 가져오기\"를 선택하세요")};
    case AppLanguage::ja:
      return {QStringLiteral("=== 使い方ガイド ==="),
              QString(),
              QStringLiteral("1. 「支出一覧」シートの黄色い例データを削除してください"),
              QStringLiteral("2. ご自身の支出データを入力してください"),
              QString(),
              QStringLiteral("[必須] 日付: YYYY-MM-DD または YYYY.MM.DD または YYYY/MM/DD"),
              QStringLiteral("[必須] 金額: 数字のみ入力 (例: 15000)"),
              QStringLiteral("[任意] カテゴリー: ") + names,
              QStringLiteral("         (省略すると「その他」で保存されます)"),
              QStringLiteral("[任意] 利用先: 省略するとカテゴリー名で保存されます"),
              QStringLiteral("[任意] メモ: 省略可能"),
              QString(),
              QStringLiteral("3. ファイルを保存してアプリで「データインポート」を選択してください")};
    case AppLanguage::en:
      // English is returned after the switch, so a value outside the enum gets the English guide
      // too.
      break;
  }
  return {QStringLiteral("=== Usage Guide ==="),
          QString(),
          QStringLiteral("1. Delete the yellow example data in the \"Expenses\" sheet"),
          QStringLiteral("2. Enter your expense data"),
          QString(),
          QStringLiteral("[Required] Date: YYYY-MM-DD or YYYY.MM.DD or YYYY/MM/DD"),
          QStringLiteral("[Required] Amount: Numbers only (e.g., 15000)"),
          QStringLiteral("[Optional] Category: ") + names,
          QStringLiteral("         (Left blank defaults to \"Other\")"),
          QStringLiteral("[Optional] Store: Left blank defaults to category name"),
          QStringLiteral("[Optional] Memo: Can be left blank"),
          QString(),
          QStringLiteral("3. Save the file and select \"Import Data\" in the app")};
}

}  // namespace

ImportLocalizedStrings ImportLocalizedStrings::of(AppLanguage language, const QStringList& categoryNames) {
  ImportLocalizedStrings s;
  // Kept in the record because importFromXls passes it to importFailureText, whose sentence then
  // matches the texts around it.
  s.language = language;
  // The template gives its first sheet this name and chooseImportSheet looks for it first, so a
  // filled-in template is found by name.
  s.sheetName = expenseSheetName(language);
  s.headers = expenseSheetHeaders(language);
  // The names Food and Travel become "Food / Travel"; with no categories the guide's line ends
  // after its label.
  s.guideLines = guideLinesOf(language, categoryNames.join(QStringLiteral(" / ")));
  s.otherCategory = otherCategoryName(language);
  s.fileCreationFailed = fileCreationFailedText(language);
  // The message functions below capture this helper by value, since they are called long after
  // `of` has returned.
  const auto n = [](int value) { return QString::number(value); };
  // Each language has to set every function member: importFromXls calls them without a check, and
  // calling an empty std::function throws.
  switch (language) {
    case AppLanguage::ko:
      // The template's second sheet gets this name, and the import passes over a sheet so named
      // when it has to pick one by itself.
      s.guideSheetName = QStringLiteral("사용안내");
      s.fileNotFound = QStringLiteral("파일을 찾을 수 없습니다");
      s.noData = QStringLiteral("데이터가 없습니다");
      // The row is the number seen in the spreadsheet, counted from 1 with the header as row 1, so
      // the first data row is reported as 2.
      s.rowSaveFailed = [n](int row) { return n(row) + QStringLiteral("행: 저장 실패"); };
      s.rowParseError = [n](int row) { return n(row) + QStringLiteral("행: 파싱 오류"); };
      s.noImportableData = QStringLiteral("가져올 수 있는 데이터가 없습니다");
      s.importFailed = [](const QString& e) { return QStringLiteral("가져오기 실패: ") + e; };
      s.unknownError = QStringLiteral("알 수 없는 오류");
      s.summary = [n](int t, int k) {
        return QStringLiteral("총 ") + n(t) + QStringLiteral("건 중 ") + n(k) + QStringLiteral("건 가져오기 완료");
      };
      break;
    case AppLanguage::ja:
      s.guideSheetName = QStringLiteral("使い方ガイド");
      s.fileNotFound = QStringLiteral("ファイルが見つかりません");
      s.noData = QStringLiteral("データがありません");
      s.rowSaveFailed = [n](int row) { return n(row) + QStringLiteral("行目: 保存失敗"); };
      s.rowParseError = [n](int row) { return n(row) + QStringLiteral("行目: 解析エラー"); };
      s.noImportableData = QStringLiteral("インポートできるデータがありません");
      s.importFailed = [](const QString& e) { return QStringLiteral("インポート失敗: ") + e; };
      s.unknownError = QStringLiteral("不明なエラー");
      s.summary = [n](int t, int k) {
        return QStringLiteral("全") + n(t) + QStringLiteral("件中") + n(k) + QStringLiteral("件インポート完了");
      };
      break;
    case AppLanguage::en:
      s.guideSheetName = QStringLiteral("Guide");
      s.fileNotFound = QStringLiteral("File not found");
      s.noData = QStringLiteral("No data available");
      s.rowSaveFailed = [n](int row) { return QStringLiteral("Row ") + n(row) + QStringLiteral(": Save failed"); };
      s.rowParseError = [n](int row) { return QStringLiteral("Row ") + n(row) + QStringLiteral(": Parse error"); };
      s.noImportableData = QStringLiteral("No importable data found");
      s.importFailed = [](const QString& e) { return QStringLiteral("Import failed: ") + e; };
      s.unknownError = QStringLiteral("Unknown error");
      // The total comes first in the call in every language, though English prints it last:
      // summary(10, 7) gives "Imported 7 of 10 records". Both are ints, so swapped arguments would
      // compile unnoticed.
      s.summary = [n](int t, int k) {
        return QStringLiteral("Imported ") + n(k) + QStringLiteral(" of ") + n(t) + QStringLiteral(" records");
      };
      break;
  }
  return s;
}

}  // namespace brumelo
