/*
 * Checks the writer's basic output and how it reports failure. The setters are called without
 * looking at a result; a failed one shows later, when encode gives nothing. Text that is too long
 * is the exception, as it is cut and encoding goes on.
 */
#include "core/workbook/workbook_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brumelo::workbook {
namespace {

TEST(WorkbookWriterTest, EncodesAZipPackage) {
  WorkbookWriter writer(QStringLiteral("지출내역"));
  writer.setText(0, 0, 0, QStringLiteral("날짜"), headerCellStyle());
  writer.setInteger(0, 1, 1, 12345.9);
  writer.setColumnWidth(0, 0, 15);
  const auto bytes = writer.encode();
  ASSERT_TRUE(bytes);
  EXPECT_TRUE(bytes->startsWith("PK\x03\x04"));
}

TEST(WorkbookWriterTest, TextOverTheCellLimitIsCutInsteadOfFailing) {
  WorkbookWriter writer(QStringLiteral("S"));
  writer.setText(0, 0, 0, QString(WorkbookWriter::kMaxTextLength + 10, QLatin1Char('x')));
  EXPECT_TRUE(writer.encode());
}

TEST(WorkbookWriterTest, AFailedCallMakesEncodingGiveNothing) {
  const struct {
    const char* what;
    void (*act)(WorkbookWriter&);
  } cases[] = {
      {"not a finite number", [](WorkbookWriter& w) { w.setNumber(0, 0, 0, std::nan("")); }},
      {"no such sheet", [](WorkbookWriter& w) { w.setText(3, 0, 0, QStringLiteral("x")); }},
      {"row beyond the sheet", [](WorkbookWriter& w) { w.setText(0, 1048576, 0, QStringLiteral("x")); }},
  };
  for (const auto& c : cases) {
    WorkbookWriter writer(QStringLiteral("S"));
    c.act(writer);
    EXPECT_FALSE(writer.encode()) << c.what;
  }
  WorkbookWriter badName(QStringLiteral("a/b"));
  EXPECT_FALSE(badName.encode());
  WorkbookWriter second(QStringLiteral("S"));
  EXPECT_EQ(second.addSheet(QStringLiteral("S")), -1);  // duplicate name
  // The refused duplicate used up no index, so the next sheet still gets 1.
  EXPECT_EQ(second.addSheet(QStringLiteral("T")), 1);
}

}  // namespace
}  // namespace brumelo::workbook
