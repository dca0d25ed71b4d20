/*
 * Checks the workbook side of bulk entry: the template offered for download and the import of a
 * filled-in file. Most tests build a workbook in memory, encode it to bytes and pass these to
 * readBulkWorkbook, which gives the expense rows plus the sheet rows it left out, or nothing when
 * there is no data to read. One test carries the rows on into the table and the save step, so that
 * an amount is followed from cell to stored expense. Cell positions given to the writer are
 * zero-based, while row numbers meant for the user count from 1.
 */
#include "features/bulk_entry/domain/bulk_expense_workbook.h"

#include <gtest/gtest.h>

#include "core/workbook/workbook_error.h"
#include "core/workbook/workbook_reader.h"
#include "core/workbook/workbook_writer.h"
#include "features/bulk_entry/bulk_test_support.h"
#include "features/bulk_entry/domain/bulk_expense_save.h"
#include "features/bulk_entry/domain/bulk_expense_table.h"
#include "l10n/texts.h"
#include "support/xlsx_package.h"

namespace brumelo {
namespace {

const std::vector<Category> kCategories = {bulkTestCategory("food", "식비"), bulkTestCategory("bus", "교통"),
                                           bulkTestCategory("other", "기타")};

// A round trip: the bytes written by the template go straight into the import. The sheet holds
// category names, so the ids food and bus come from looking these names up in the list given to
// the import.
TEST(BulkExpenseWorkbookTest, TheUntouchedTemplateImportsItsTwoSampleRows) {
  const std::optional<QByteArray> bytes = bulkTemplateWorkbook(kCategories);
  ASSERT_TRUE(bytes);
  const std::optional<BulkWorkbookRows> read = readBulkWorkbook(*bytes, kCategories);
  ASSERT_TRUE(read);
  const std::vector<BulkExpenseRow>* rows = &read->rows;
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
    // A cell may be absent, so it is checked before the next line dereferences it.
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
  // One heading plus three categories gives 4 rows, with the last category in row 3. The empty
  // list above leaves the heading alone.
  EXPECT_EQ(named.sheets[1].rowCount(), 4);
  EXPECT_EQ(named.sheets[1].row(3)->value(0)->text, QStringLiteral("기타"));
  // Each part of the time is padded to two digits: 9:30:05 becomes 093005.
  EXPECT_EQ(bulkTemplateFileName(QDateTime(QDate(2026, 4, 12), QTime(9, 30, 5))),
            QStringLiteral("brumelo_template_20260412_093005.xlsx"));
}

TEST(BulkExpenseWorkbookTest, TheFirstSheetPastTheGuideIsReadAndRowsWithoutAmountDrop) {
  // The writer starts with one sheet, index 0, named here; addSheet returns the index of the next
  // one, which the later calls need to reach it.
  workbook::WorkbookWriter writer(QStringLiteral("Guide"));
  writer.setText(0, 0, 0, QStringLiteral("how to"));
  const int data = writer.addSheet(QStringLiteral("Data"));
  writer.setText(data, 0, 0, QStringLiteral("anything"));
  writer.setText(data, 1, 0, QStringLiteral("2025-04-12"));
  writer.setText(data, 1, 1, QStringLiteral("12,000원"));
  // The space inside the name keeps it from matching 식비. The row is still imported with the text
  // as typed, but without a category id.
  writer.setText(data, 1, 2, QStringLiteral("식 비"));
  writer.setText(data, 2, 3, QStringLiteral("no amount"));
  writer.setNumber(data, 3, 1, 3.5);
  writer.setInteger(data, 4, 1, 15000);
  const std::optional<BulkWorkbookRows> read = readBulkWorkbook(*writer.encode(), kCategories);
  ASSERT_TRUE(read);
  const std::vector<BulkExpenseRow>* rows = &read->rows;
  ASSERT_EQ(rows->size(), 3u);
  // The row written at index 2 is reported as 3, the number a spreadsheet program shows beside it.
  EXPECT_EQ(read->leftOut, std::vector<int>{3});  // the store without an amount
  EXPECT_EQ((*rows)[0].amount, QStringLiteral("12000"));
  EXPECT_EQ((*rows)[0].category, QStringLiteral("식 비"));
  EXPECT_FALSE((*rows)[0].categoryId);
  EXPECT_EQ((*rows)[1].amount, QStringLiteral("3.5"));  // kept as it is, for the row to say why
  EXPECT_EQ((*rows)[2].amount, QStringLiteral("15000"));
}

// A number cell is read as the number it holds, a text cell as its text, each exactly: an amount
// that does not read so stays in the grid as it was, its row invalid with the reason, and nothing
// else is stored in its place.
TEST(BulkExpenseWorkbookTest, OddAmountCellsAreNeverTurnedIntoOtherAmounts) {
  using P = BulkAmountProblem;
  // One amount cell and what should become of it. When number is set, a number cell is written and
  // text is ignored. The two kinds can differ in what the grid shows: the number 1e20 comes back
  // as 1e+20, while the text 1e20 stays as typed.
  struct Case {
    std::optional<double> number;  // a number cell, else the text below
    const char* text;
    const char* shown;  // the grid's amount text
    P problem;
  };
  const Case cases[] = {
      {1e20, "", "1e+20", P::tooLarge},
      {0.00001, "", "1e-05", P::fraction},
      {12000, "", "12000", P::none},
      {std::nullopt, "1e20", "1e20", P::tooLarge},
      {std::nullopt, "0.00001", "0.00001", P::fraction},
      {std::nullopt, "1.234.567", "1.234.567", P::ambiguousSeparators},
      {std::nullopt, "1,234,567", "1234567", P::none},
      {std::nullopt, "12000", "12000", P::none},
  };
  workbook::WorkbookWriter writer(QStringLiteral("Data"));
  writer.setText(0, 0, 0, QStringLiteral("날짜"));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    writer.setText(0, i + 1, 0, QStringLiteral("2025-04-12"));
    if (cases[i].number) {
      writer.setNumber(0, i + 1, 1, *cases[i].number);
    } else {
      writer.setText(0, i + 1, 1, QString::fromUtf8(cases[i].text));
    }
  }
  const std::optional<BulkWorkbookRows> read = readBulkWorkbook(*writer.encode(), kCategories);
  ASSERT_TRUE(read);
  // Row i of the result is compared with case i below, which only works if no row was dropped;
  // hence the assert on the size and the check that nothing was left out.
  ASSERT_EQ(read->rows.size(), std::size(cases));
  EXPECT_TRUE(read->leftOut.empty());
  BulkExpenseTable table;
  table.replaceRows(read->rows);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.shown);
    const BulkExpenseRow& row = table.row(i);
    EXPECT_EQ(row.amount, QString::fromUtf8(c.shown));
    EXPECT_EQ(readBulkAmount(row.amount).problem, c.problem);
    // The year passed in is that of the date in each row, which leaves the amount as the one thing
    // that can make a row invalid.
    EXPECT_EQ(row.isValid(2025), c.problem == P::none);
    EXPECT_EQ(table.amountReason(i), bulkAmountProblemText(c.problem));
    // The save stores exactly the amount read, or nothing.
    const std::optional<Expense> stored = bulkRowExpense(row, QStringLiteral("food"), 2025);
    if (c.problem == P::none) {
      ASSERT_TRUE(stored);
      EXPECT_EQ(stored->amount, row.amount.toDouble());
    }
  }
  // Five of the eight cases have a problem. The summary spells out the first, index 0 shown as row
  // 1, and counts the other 4.
  EXPECT_EQ(table.amountReasons(), tr3("1행: ", "1行目: ", "Row 1: ") + bulkAmountProblemText(P::tooLarge) +
                                       tr3(" (외 4행)", "（ほか4行）", " (and 4 more rows)"));
}

TEST(BulkExpenseWorkbookTest, DateCellsReadAsDaysAndRowsWithoutAnAmountAreNamed) {
  // As a spreadsheet program (here openpyxl) writes typed dates: numbers in a date-time format;
  // texts are shared strings.
  const QString styles = QStringLiteral("<cellXfs count=\"2\"><xf numFmtId=\"0\"/>"
                                        "<xf numFmtId=\"22\" applyNumberFormat=\"1\"/></cellXfs>");
  const QString strings = QStringLiteral(
      "<si><t>날짜</t></si><si><t>금액</t></si><si><t>사용처</t></si><si><t>abc</t></si><si><t>2026-12-06</t></si>");
  // Cells with t="s" hold an index into the shared strings, so 3 is abc and 4 is 2026-12-06. Those
  // with s="1" use the second cell format, number format 22, which makes the number a day count:
  // 46359 is 2026-12-03, and 46361.5 is noon on 2026-12-05. The header skips column C, as the
  // category column is not needed here.
  const QString rows = QStringLiteral(
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
      "<c r=\"D1\" t=\"s\"><v>2</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>46359</v></c><c r=\"B2\"><v>1000</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" s=\"1\"><v>46360</v></c><c r=\"B3\"><v>2000</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" s=\"1\"><v>46361.5</v></c><c r=\"B4\" t=\"s\"><v>3</v></c></row>"
      "<row r=\"5\"><c r=\"A5\" t=\"s\"><v>4</v></c><c r=\"B5\"><v>4000</v></c></row>"
      "<row r=\"6\"><c r=\"A6\" s=\"1\"/></row>");
  const QByteArray bytes = test::xlsxPackage(
      test::XlsxParts{.sheets = {{QStringLiteral("Sheet"), rows}}, .sharedStrings = strings, .styles = styles});
  const std::optional<BulkWorkbookRows> read = readBulkWorkbook(bytes, kCategories);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->rows.size(), 3u);
  EXPECT_EQ(read->rows[0].date, QStringLiteral("2026-12-03"));
  EXPECT_EQ(read->rows[1].date, QStringLiteral("2026-12-04"));
  // This is sheet row 5: row 4 was left out, so the result closes up and its indexes no longer
  // follow the sheet.
  EXPECT_EQ(read->rows[2].date, QStringLiteral("2026-12-06"));
  for (const BulkExpenseRow& row : read->rows) EXPECT_TRUE(row.isValid(2026)) << row.date.toStdString();
  // The amount "abc" leaves its row out and says so; the styled empty row says nothing.
  EXPECT_EQ(read->leftOut, std::vector<int>{4});
  EXPECT_EQ(bulkImportMessage(3, read->leftOut),
            QStringLiteral("3건의 데이터를 가져왔습니다. 금액을 읽을 수 없어 제외한 행: 4행"));
  EXPECT_EQ(bulkImportMessage(2, {}), QStringLiteral("2건의 데이터를 가져왔습니다"));
  std::vector<int> many;
  // Rows 2 to 13 are twelve numbers. The message names the first ten, 2 to 11, and only counts the
  // remaining 2, which keeps it short for a large file.
  for (int row = 2; row <= 13; ++row) many.push_back(row);
  EXPECT_TRUE(bulkImportMessage(0, many).endsWith(QStringLiteral("10행, 11행 외 2행")));
}

TEST(BulkExpenseWorkbookTest, NoDataSheetOrAHeaderOnlyOneGivesNothingAndJunkThrows) {
  workbook::WorkbookWriter guideOnly(QStringLiteral("사용안내"));
  guideOnly.setText(0, 0, 0, QStringLiteral("x"));
  // A second row sets this case apart from the header-only sheet below.
  guideOnly.setText(0, 1, 0, QStringLiteral("y"));
  EXPECT_FALSE(readBulkWorkbook(*guideOnly.encode(), kCategories));
  workbook::WorkbookWriter headerOnly(QStringLiteral("Sheet1"));
  headerOnly.setText(0, 0, 0, QStringLiteral("날짜"));
  EXPECT_FALSE(readBulkWorkbook(*headerOnly.encode(), kCategories));
  // Bytes that are no workbook at all throw, whereas a workbook that opens but has no data gives
  // an empty optional. Callers have to handle both outcomes.
  EXPECT_THROW(readBulkWorkbook(QByteArray("date,amount\n2025-04-12,100\n"), kCategories), workbook::WorkbookError);
}

}  // namespace
}  // namespace brumelo
