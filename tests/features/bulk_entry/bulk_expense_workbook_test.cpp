#include "features/bulk_entry/domain/bulk_expense_workbook.h"

#include <gtest/gtest.h>

#include "core/workbook/workbook_error.h"
#include "core/workbook/workbook_reader.h"
#include "core/workbook/workbook_writer.h"
#include "features/bulk_entry/bulk_test_support.h"

namespace brumelo {
namespace {

const std::vector<Category> kCategories = {bulkTestCategory("food", "식비"), bulkTestCategory("bus", "교통"),
                                           bulkTestCategory("other", "기타")};

TEST(BulkExpenseWorkbookTest, TheUntouchedTemplateImportsItsTwoSampleRows) {
  const std::optional<QByteArray> bytes = bulkTemplateWorkbook(kCategories);
  ASSERT_TRUE(bytes);
  const std::optional<std::vector<BulkExpenseRow>> rows = readBulkWorkbook(*bytes, kCategories);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].date, QStringLiteral("2026-04-12"));
  EXPECT_EQ((*rows)[0].amount, QStringLiteral("15000"));
  EXPECT_EQ((*rows)[0].categoryId, QStringLiteral("food"));
  EXPECT_EQ((*rows)[0].store, QStringLiteral("점심"));
  EXPECT_EQ((*rows)[1].amount, QStringLiteral("3500"));
  EXPECT_EQ((*rows)[1].categoryId, QStringLiteral("bus"));
  EXPECT_EQ((*rows)[1].store, QStringLiteral("버스"));
}

TEST(BulkExpenseWorkbookTest, TheTemplateIsLaidOutAsTabled) {
  const std::optional<QByteArray> bytes = bulkTemplateWorkbook({});
  ASSERT_TRUE(bytes);
  const workbook::Workbook book = workbook::readWorkbook(*bytes);
  ASSERT_EQ(book.sheets.size(), 2u);
  const workbook::Sheet& data = book.sheets[0];
  EXPECT_EQ(data.name, QStringLiteral("지출내역"));
  const QStringList header = {QStringLiteral("날짜"), QStringLiteral("금액"), QStringLiteral("카테고리"),
                              QStringLiteral("사용처"), QStringLiteral("메모")};
  for (int column = 0; column < 5; ++column) {
    ASSERT_TRUE(data.row(0)->value(column));
    EXPECT_EQ(data.row(0)->value(column)->text, header[column]);
  }
  // The amounts are text cells; with no categories the samples name 식비 and 교통비.
  EXPECT_EQ(data.row(1)->value(1)->kind, workbook::CellValue::Kind::Text);
  EXPECT_EQ(data.row(1)->value(2)->text, QStringLiteral("식비"));
  EXPECT_EQ(data.row(2)->value(2)->text, QStringLiteral("교통비"));
  const workbook::Sheet& list = book.sheets[1];
  EXPECT_EQ(list.name, QStringLiteral("카테고리 목록"));
  EXPECT_EQ(list.rowCount(), 1);
  EXPECT_EQ(list.row(0)->value(0)->text, QStringLiteral("사용 가능한 카테고리"));

  const workbook::Workbook named = workbook::readWorkbook(*bulkTemplateWorkbook(kCategories));
  EXPECT_EQ(named.sheets[1].rowCount(), 4);
  EXPECT_EQ(named.sheets[1].row(3)->value(0)->text, QStringLiteral("기타"));
  EXPECT_EQ(bulkTemplateFileName(QDateTime(QDate(2026, 4, 12), QTime(9, 30, 5))),
            QStringLiteral("brumelo_template_20260412_093005.xlsx"));
}

TEST(BulkExpenseWorkbookTest, TheFirstSheetPastTheGuideIsReadAndRowsWithoutAmountDrop) {
  workbook::WorkbookWriter writer(QStringLiteral("Guide"));
  writer.setText(0, 0, 0, QStringLiteral("how to"));
  const int data = writer.addSheet(QStringLiteral("Data"));
  writer.setText(data, 0, 0, QStringLiteral("anything"));
  writer.setText(data, 1, 0, QStringLiteral("2025-04-12"));
  writer.setText(data, 1, 1, QStringLiteral("12,000원"));
  writer.setText(data, 1, 2, QStringLiteral("식 비"));
  writer.setText(data, 2, 3, QStringLiteral("no amount"));
  writer.setNumber(data, 3, 1, 3.5);
  writer.setInteger(data, 4, 1, 15000);
  const std::optional<std::vector<BulkExpenseRow>> rows = readBulkWorkbook(*writer.encode(), kCategories);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].amount, QStringLiteral("12000"));
  EXPECT_EQ((*rows)[0].category, QStringLiteral("식 비"));
  EXPECT_FALSE((*rows)[0].categoryId);
  EXPECT_EQ((*rows)[1].amount, QStringLiteral("3"));
  EXPECT_EQ((*rows)[2].amount, QStringLiteral("15000"));
}

TEST(BulkExpenseWorkbookTest, NoDataSheetOrAHeaderOnlyOneGivesNothingAndJunkThrows) {
  workbook::WorkbookWriter guideOnly(QStringLiteral("사용안내"));
  guideOnly.setText(0, 0, 0, QStringLiteral("x"));
  guideOnly.setText(0, 1, 0, QStringLiteral("y"));
  EXPECT_FALSE(readBulkWorkbook(*guideOnly.encode(), kCategories));
  workbook::WorkbookWriter headerOnly(QStringLiteral("Sheet1"));
  headerOnly.setText(0, 0, 0, QStringLiteral("날짜"));
  EXPECT_FALSE(readBulkWorkbook(*headerOnly.encode(), kCategories));
  EXPECT_THROW(readBulkWorkbook(QByteArray("date,amount\n2025-04-12,100\n"), kCategories), workbook::WorkbookError);
}

}  // namespace
}  // namespace brumelo
