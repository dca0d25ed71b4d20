/*
 * Turns hand-built expenses into the value an Excel export is made from and compares every part of
 * it: sheet name, headers and rows. One pair of expenses runs through three languages, then one
 * amount runs through three currencies. The second test pins the texts around the export: file
 * name, dialog title, and success and failure messages.
 */
#include "features/expense/presentation/expense_export_sheet.h"

#include <gtest/gtest.h>

#include "l10n/app_localizations.h"

namespace brumelo {
namespace {

TEST(ExpenseExportSheetTest, RowsFollowTheShownOrderWithWholeAmountsAndTheOtherWordPerLanguage) {
  Expense lunch;
  lunch.store = "식당";
  lunch.amount = 12345.9;
  lunch.categoryId = "food";
  lunch.memo = "점심";
  // Built from local time and expected back as local time. The 30 seconds are dropped, not
  // rounded: 12:07:30 reads 12:07.
  lunch.date = QDateTime(QDate(2026, 3, 5), QTime(12, 7, 30), Qt::LocalTime).toMSecsSinceEpoch();
  Expense orphan = lunch;
  // No category has this id, so the row falls back to the language's word for other; the memo that
  // was reset comes out as an empty string.
  orphan.categoryId = "gone";
  orphan.memo.reset();
  // Amounts are cut toward zero: -0.5 gives 0, where rounding down would give -1.
  orphan.amount = -0.5;
  Category food;
  food.id = "food";
  food.name = "식비";
  const std::vector<Category> categories{food};

  const struct {
    const AppLocalizations& language;
    QString sheet;
    QStringList headers;
    QString other;
  } cases[] = {
      {AppLocalizationsKo(), "지출내역", {"날짜", "금액", "카테고리", "사용처", "메모"}, "기타"},
      {AppLocalizationsJa(), "支出一覧", {"日付", "金額", "カテゴリー", "利用先", "メモ"}, "その他"},
      {AppLocalizationsEn(), "Expenses", {"Date", "Amount", "Category", "Store", "Memo"}, "Other"},
  };
  for (const auto& c : cases) {
    const ExpenseExportSheet sheet = expenseExportSheet({lunch, orphan}, categories, c.language);
    EXPECT_EQ(sheet.name, c.sheet);
    EXPECT_EQ(sheet.headers, c.headers);
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[0], (ExpenseSheetRow{"2026-03-05 12:07", 12345, "식비", "식당", "점심"}));
    EXPECT_EQ(sheet.rows[1], (ExpenseSheetRow{"2026-03-05 12:07", 0, c.other, "식당", ""}));
  }
  // Dollars keep their cents (halves away from zero); won and yen stay whole.
  Expense coffee = lunch;
  // 4.125 is exact in binary, so it is a true half cent.
  coffee.amount = 4.125;
  const struct {
    CurrencyKind currency;
    double amount;
  } amounts[] = {{CurrencyKind::usd, 4.13}, {CurrencyKind::krw, 4}, {CurrencyKind::jpy, 4}};
  for (const auto& a : amounts) {
    EXPECT_DOUBLE_EQ(expenseExportSheet({coffee}, categories, AppLocalizationsEn(), a.currency).rows[0].amount,
                     a.amount);
  }
}

TEST(ExpenseExportSheetTest, FileNameTitleAndMessages) {
  EXPECT_EQ(expenseExportFileName(QDateTime(QDate(2026, 3, 5), QTime(9, 4, 3), Qt::LocalTime)),
            "brumelo_export_20260305_090403.xlsx");
  EXPECT_EQ(expenseExportDialogTitle(AppLocalizationsJa()), "엑셀 파일 저장");
  EXPECT_EQ(expenseExportDialogTitle(AppLocalizationsEn()), "Save Excel file");
  EXPECT_EQ(expenseExportSavedText(3, AppLocalizationsKo()), "3건의 지출 내역이 저장되었습니다.");
  EXPECT_EQ(expenseExportSavedText(3, AppLocalizationsJa()), "3件の支出履歴を保存しました。");
  EXPECT_EQ(expenseExportSavedText(3, AppLocalizationsEn()), "3 expense records saved.");
  EXPECT_EQ(expenseExportFailedText("파일 생성 실패", AppLocalizationsKo()), "내보내기 실패: 파일 생성 실패");
}

}  // namespace
}  // namespace brumelo
