/*
 * Feeds workbook bytes to the reader and checks the cells, positions and error kinds that come
 * back. The bytes are either encoded by the project's own writer, for round trips, or zipped from
 * hand-written XML fragments, for forms and faults that need exact markup. Refusals go through one
 * helper that demands a particular error kind, so a case refused for a different reason still
 * fails. Rows and columns in the checks count from zero while references in the XML count from
 * one, so A5 is row 4, column 0.
 */
#include "core/workbook/workbook_reader.h"

#include <gtest/gtest.h>

#include "core/workbook/workbook_error.h"
#include "core/workbook/workbook_writer.h"
#include "support/xlsx_package.h"

namespace brumelo::workbook {
namespace {

using test::XlsxParts;
using test::XlsxSheet;
using Kind = CellValue::Kind;

Workbook readParts(const XlsxParts& parts, const ReadLimits& limits = {}) {
  return readWorkbook(test::xlsxPackage(parts), limits);
}

QString textAt(const Sheet& sheet, int row, int column) {
  const SheetRow* r = sheet.row(row);
  const CellValue* v = r ? r->value(column) : nullptr;
  return v ? v->textForm() : QStringLiteral("<none>");
}

TEST(WorkbookReaderTest, ReadsBackWhatTheWriterWrote) {
  WorkbookWriter writer(QStringLiteral("支出一覧"));
  writer.setText(0, 0, 0, QStringLiteral("日付"), headerCellStyle());
  writer.setText(0, 0, 1, QString(), headerCellStyle());  // styled blank: present, no value
  writer.setText(0, 1, 0, QStringLiteral("2025-01-15"));
  // Integers are cut toward zero, not rounded: 12345.9 reads back as 12345, and the -0.5 below as
  // a plain 0 with no minus sign.
  writer.setInteger(0, 1, 1, 12345.9);
  writer.setInteger(0, 2, 1, -0.5);
  writer.setText(0, 2, 4, QString());  // writes nothing
  writer.setText(0, 3, 3, QStringLiteral("line\r\nbreak & <tag>"));
  writer.setText(writer.addSheet(QStringLiteral("Guide")), 0, 0, QStringLiteral("=== Usage Guide ==="));
  const auto bytes = writer.encode();
  ASSERT_TRUE(bytes);

  const Workbook book = readWorkbook(*bytes);
  ASSERT_EQ(book.sheets.size(), 2U);
  EXPECT_EQ(book.sheets[0].name, QStringLiteral("支出一覧"));
  EXPECT_EQ(book.sheets[1].name, QStringLiteral("Guide"));
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(textAt(s, 0, 0), QStringLiteral("日付"));
  // The styled blank in column 1 counts as a slot although its value is null, so the row is 2
  // slots wide and not 1.
  EXPECT_EQ(s.row(0)->cellSlots(), 2);
  EXPECT_EQ(s.row(0)->value(1), nullptr);
  const CellValue* amount = s.row(1)->value(1);
  ASSERT_TRUE(amount);
  EXPECT_EQ(amount->kind, Kind::Number);
  EXPECT_EQ(amount->number, 12345);
  EXPECT_EQ(textAt(s, 2, 1), QStringLiteral("0"));
  // The empty unstyled text at column 4 left no cell behind; otherwise this row would be 5 slots
  // wide.
  EXPECT_EQ(s.row(2)->cellSlots(), 2);
  // XML parsers turn a raw CR LF into a single LF, so the carriage return survives only if it is
  // written in escaped form.
  EXPECT_EQ(textAt(s, 3, 3), QStringLiteral("line\r\nbreak & <tag>"));
  EXPECT_EQ(textAt(book.sheets[1], 0, 0), QStringLiteral("=== Usage Guide ==="));
}

TEST(WorkbookReaderTest, SharedStringsJoinRunsAndLeaveOutPhonetics) {
  // The second shared string has two runs, which are joined with the preserved space between them,
  // and a phonetic reading, which must not leak into the text. In the third, _x000D_ stands for a
  // carriage return and _x005F_ for an underscore, so the trailing b_x005F_x becomes b_x. C1 shows
  // that inline strings join their runs in the same way.
  const Workbook book = readParts(XlsxParts{
      .sheets = {{QStringLiteral("S"),
                  QStringLiteral(
                      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                      "<c r=\"C1\" t=\"inlineStr\"><is><r><t>in</t></r><r><rPr><b/></rPr><t>line</t></r></is></c>"
                      "<c r=\"D1\" t=\"s\"><v>2</v></c></row>")}},
      .sharedStrings =
          QStringLiteral("<si><t>plain</t></si>"
                         "<si><r><t xml:space=\"preserve\">東京 </t></r><r><rPr><b/></rPr><t>タワー</t></r>"
                         "<rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh><phoneticPr fontId=\"1\"/></si>"
                         "<si><t>a_x000D_b_x005F_x</t></si>"),
      .styles = {}});
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(textAt(s, 0, 0), QStringLiteral("plain"));
  EXPECT_EQ(textAt(s, 0, 1), QStringLiteral("東京 タワー"));
  EXPECT_EQ(textAt(s, 0, 2), QStringLiteral("inline"));
  EXPECT_EQ(textAt(s, 0, 3), QStringLiteral("a\rb_x"));
}

TEST(WorkbookReaderTest, CellKindsAndTheirTextForms) {
  // Style 1: built-in date id 14; 2: CJK date id 57; 3: custom date code; 4: a number format with
  // quoted letters; 5: date-time id 22.
  const QString styles = QStringLiteral(
      "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"#,##0&quot; days&quot;\"/></numFmts>"
      "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"57\"/><xf numFmtId=\"164\"/>"
      "<xf numFmtId=\"165\"/><xf numFmtId=\"22\"/></cellXfs>");
  // No cell here has a reference, so each takes the next column, 0 to 12. Serial 45672 is
  // 2025-01-15 under a date style, and its .5 fraction is noon, yet it stays a number under style
  // 4: the d, a and y in that format are quoted text, not date codes. The last two cells, a date
  // in year 0 and a styled blank, both end up without a value.
  const QString row = QStringLiteral(
      "<row><c><v>15000</v></c><c><v>15000.5</v></c><c s=\"1\"><v>45672</v></c><c s=\"2\"><v>45672</v></c>"
      "<c s=\"3\"><v>45672</v></c><c s=\"4\"><v>45672</v></c><c s=\"5\"><v>45672.5</v></c>"
      "<c t=\"b\"><v>1</v></c><c t=\"e\"><v>#DIV/0!</v></c><c t=\"str\"><f>A1&amp;\"x\"</f><v>15000x</v></c>"
      "<c t=\"d\"><v>2026-04-12T00:00:00</v></c><c t=\"d\"><v>0000-01-01</v></c><c s=\"1\"/></row>");
  const Workbook book =
      readParts(XlsxParts{.sheets = {{QStringLiteral("S"), row}}, .sharedStrings = {}, .styles = styles});
  const QString expected[] = {"15000",
                              "15000.5",
                              "2025-01-15T00:00:00.000Z",
                              "2025-01-15T00:00:00.000Z",
                              "2025-01-15T00:00:00.000Z",
                              "45672",
                              "2025-01-15T12:00:00.000Z",
                              "true",
                              "#DIV/0!",
                              "15000x",
                              "2026-04-12T00:00:00.000Z",
                              "<none>",
                              "<none>"};
  for (int c = 0; c < 13; ++c) EXPECT_EQ(textAt(book.sheets[0], 0, c), expected[c]) << "column " << c;
  EXPECT_EQ(book.sheets[0].row(0)->value(2)->kind, Kind::Date);
}

TEST(WorkbookReaderTest, DateSystemsAndThePhantomLeapDay) {
  const QString styles = QStringLiteral("<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>");
  const QString row = QStringLiteral(
      "<row><c s=\"1\"><v>1</v></c><c s=\"1\"><v>59</v></c><c s=\"1\"><v>60</v></c>"
      "<c s=\"1\"><v>61</v></c><c s=\"1\"><v>99999999</v></c></row>");
  const Sheet s1900 =
      readParts(XlsxParts{.sheets = {{QStringLiteral("S"), row}}, .sharedStrings = {}, .styles = styles}).sheets[0];
  // The 1900 system counts a 29 February 1900 that did not exist. Serial 59 is 28 February and 61
  // is 1 March, so dates after serial 60 need one day less than a plain count from the first
  // serial would give.
  EXPECT_EQ(s1900.row(0)->value(0)->date, QDate(1900, 1, 1));
  EXPECT_EQ(s1900.row(0)->value(1)->date, QDate(1900, 2, 28));
  EXPECT_EQ(s1900.row(0)->value(2)->kind, Kind::Number);  // 29 Feb 1900 never was
  EXPECT_EQ(s1900.row(0)->value(3)->date, QDate(1900, 3, 1));
  EXPECT_EQ(s1900.row(0)->value(4)->kind, Kind::Number);  // beyond year 9999
  const Sheet s1904 =
      readParts(
          XlsxParts{.sheets = {{QStringLiteral("S"), row}}, .sharedStrings = {}, .styles = styles, .date1904 = true})
          .sheets[0];
  // Here serial 0 is 1904-01-01, so 1 is 2 January. February 1904 really had 29 days, so 61 lands
  // on 2 March with no correction.
  EXPECT_EQ(s1904.row(0)->value(0)->date, QDate(1904, 1, 2));
  EXPECT_EQ(s1904.row(0)->value(3)->date, QDate(1904, 3, 2));
}

TEST(WorkbookReaderTest, RowsAndCellsStaySparseAndFollowWorkbookOrder) {
  // The parts are numbered against the order the workbook lists its sheets in.
  auto entries = test::xlsxEntries(XlsxParts{
      .sheets = {{QStringLiteral("First"),
                  QStringLiteral("<row><c><v>1</v></c><c r=\"D1\"><v>4</v></c><c><v>5</v></c></row>"
                                 "<row r=\"5\"><c r=\"A5\"><v>9</v></c></row><row><c r=\"B6\"><v>8</v></c></row>"
                                 "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")},
                 {QStringLiteral("Second"), QString()}},
      .sharedStrings = {},
      .styles = {}});
  QByteArray workbookXml;
  for (const auto& [name, bytes] : entries) {
    if (name == QLatin1String("xl/workbook.xml")) workbookXml = bytes;
  }
  // QByteArray::replace changes nothing when the searched text is absent. If the support code
  // writes the sheet list differently, the order stays as it was and the name check on the first
  // sheet fails.
  workbookXml.replace(
      "<sheet name=\"First\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Second\" sheetId=\"2\" r:id=\"rId2\"/>",
      "<sheet name=\"Second\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"First\" sheetId=\"1\" r:id=\"rId1\"/>");
  test::putEntry(entries, QStringLiteral("xl/workbook.xml"), workbookXml);
  const Workbook book = readWorkbook(test::zipArchive(entries));
  ASSERT_EQ(book.sheets.size(), 2U);
  EXPECT_EQ(book.sheets[0].name, QStringLiteral("Second"));
  EXPECT_EQ(book.sheets[0].rowCount(), 0);
  const Sheet& s = book.sheets[1];
  // Only the four rows present in the XML are stored, while rowCount is the last row index plus
  // one. A row or cell without a reference follows its predecessor: the row after r="5" is row 6,
  // index 5, and the cell after D1 is E1, column 4.
  EXPECT_EQ(s.rows.size(), 4U);
  EXPECT_EQ(s.rowCount(), 1048576);
  EXPECT_EQ(textAt(s, 0, 1), QStringLiteral("<none>"));
  EXPECT_EQ(textAt(s, 0, 4), QStringLiteral("5"));
  EXPECT_EQ(s.row(0)->cellSlots(), 5);
  EXPECT_EQ(s.row(1), nullptr);
  EXPECT_EQ(textAt(s, 4, 0), QStringLiteral("9"));
  EXPECT_EQ(textAt(s, 5, 1), QStringLiteral("8"));
  EXPECT_EQ(textAt(s, 1048575, 16383), QStringLiteral("1"));
}

using ErrorKind = WorkbookError::Kind;

// Passes only if reading throws a WorkbookError of the given kind. Any other exception is not
// caught here and fails the test, and the label names the case in the failure message.
void expectRefused(const QByteArray& bytes, const char* what, ErrorKind kind, const ReadLimits& limits = {}) {
  try {
    readWorkbook(bytes, limits);
    ADD_FAILURE() << what << ": read";
  } catch (const WorkbookError& error) {
    EXPECT_EQ(error.kind(), kind) << what << ": " << error.message().toStdString();
  }
}

// A minimal package whose shared string table holds one entry, so 0 is the only valid index. The
// out-of-range cases below depend on that.
test::ZipEntries plainEntries(const QString& sheetData = QStringLiteral("<row><c><v>1</v></c></row>")) {
  return test::xlsxEntries(XlsxParts{.sheets = {{QStringLiteral("S"), sheetData}},
                                     .sharedStrings = QStringLiteral("<si><t>only</t></si>"),
                                     .styles = {}});
}

TEST(WorkbookReaderTest, RefusesWhatIsNotAWorkbook) {
  expectRefused(QByteArray(), "empty", ErrorKind::notWorkbook);
  expectRefused("date,amount\n2025-01-15,15000\n", "csv", ErrorKind::notWorkbook);
  expectRefused(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, '\0'), "old xls", ErrorKind::notWorkbook);
  expectRefused(test::zipArchive({{QStringLiteral("a.txt"), "hello"}}), "zip without a workbook",
                ErrorKind::notWorkbook);
  const QByteArray good =
      test::xlsxPackage(XlsxParts{.sheets = {{QStringLiteral("S"), QString()}}, .sharedStrings = {}, .styles = {}});
  // A zip archive keeps its directory at the end, so the first half alone can't be opened as a
  // package.
  expectRefused(good.left(good.size() / 2), "cut short", ErrorKind::notWorkbook);
  // Flip bytes inside the stored sheet part: its checksum no longer matches.
  QByteArray corrupt = test::zipArchive(plainEntries(), /*stored=*/true);
  // Finding the tag in the archive bytes works only because the entries are stored uncompressed.
  // Overwriting the letter after the bracket makes the start tag differ from its end tag, which
  // breaks the XML.
  const qsizetype at = corrupt.indexOf("<sheetData>");
  ASSERT_GT(at, 0);
  corrupt[at + 1] = 'X';
  expectRefused(corrupt, "corrupt entry",
                ErrorKind::malformed);  // streamed: the XML breaks before the checksum is read
}

TEST(WorkbookReaderTest, RefusesHostilePackages) {
  // Builds an otherwise sound package and changes only where the workbook's relationship says the
  // sheet is, so a refusal comes from the target alone.
  const auto withSheetTarget = [](const char* target) {
    auto entries = plainEntries();
    for (auto& [name, bytes] : entries) {
      if (name == QLatin1String("xl/_rels/workbook.xml.rels")) bytes.replace("worksheets/sheet1.xml", target);
    }
    return test::zipArchive(entries);
  };
  // Targets are relative to the xl folder: the first step up reaches the package root and the
  // second leaves it.
  expectRefused(withSheetTarget("../../x"), "target climbing out", ErrorKind::pointsOutside);
  expectRefused(withSheetTarget("/../x"), "absolute target climbing out", ErrorKind::pointsOutside);
  expectRefused(withSheetTarget("file:///etc/passwd"), "target with a scheme", ErrorKind::pointsOutside);

  // The entity would expand to only 40 characters, far below any size limit, so it is the
  // declaration itself that must be refused.
  auto dtd = plainEntries();
  test::putEntry(dtd, QStringLiteral("xl/sharedStrings.xml"),
                 "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                 "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>&b;</t></si></sst>");
  expectRefused(test::zipArchive(dtd), "DTD with entities", ErrorKind::declaresDtd);

  expectRefused(test::zipArchive(plainEntries(QStringLiteral("<row><c t=\"s\"><v>1</v></c></row>"))),
                "shared string index past the end", ErrorKind::malformed);
  expectRefused(test::zipArchive(plainEntries(QStringLiteral("<row><c t=\"s\"><v>-1</v></c></row>"))),
                "negative shared string index", ErrorKind::malformed);
  // In order: a column past XFD, a row past 1048576, a cell that names another row than its own,
  // cells and then rows running backwards, two numbers that aren't finite, and an unknown cell
  // type.
  for (const char* data : {"<row><c r=\"XFE1\"><v>1</v></c></row>", "<row r=\"1048577\"><c><v>1</v></c></row>",
                           "<row r=\"2\"><c r=\"A1\"><v>1</v></c></row>", "<row><c r=\"B1\"/><c r=\"A1\"/></row>",
                           "<row r=\"3\"/><row r=\"2\"/>", "<row><c><v>inf</v></c></row>",
                           "<row><c><v>nan</v></c></row>", "<row><c t=\"q\"><v>1</v></c></row>"}) {
    expectRefused(test::zipArchive(plainEntries(QString::fromLatin1(data))), data, ErrorKind::malformed);
  }
}

TEST(WorkbookReaderTest, LimitsStopBombsAndFloodsWhileInflating) {
  auto bomb = plainEntries(
      QStringLiteral("<row><c t=\"inlineStr\"><is><t>%1</t></is></c></row>").arg(QString(200000, QLatin1Char('a'))));
  const QByteArray bombBytes = test::zipArchive(bomb);
  ASSERT_LT(bombBytes.size(), 5000);  // it compresses well: only inflating shows its size
  // Reading under the default limits must work first. It proves the package is sound, so each
  // refusal below comes from the one limit that case lowers.
  EXPECT_NO_THROW(readWorkbook(bombBytes));
  expectRefused(bombBytes, "one part over the cap", ErrorKind::tooLargeUnpacked, ReadLimits{.maxEntryBytes = 100000});
  // The entry limit keeps its default here, so this checks the running total separately from the
  // size of a single part.
  expectRefused(bombBytes, "all parts over the cap", ErrorKind::tooLargeUnpacked, ReadLimits{.maxTotalBytes = 150000});
  expectRefused(bombBytes, "file over the cap", ErrorKind::fileTooLarge, ReadLimits{.maxFileBytes = 1000});

  auto flood = plainEntries();
  // The 20 extra entries exceed the limit of 15 by themselves, however many parts the plain
  // package has.
  for (int i = 0; i < 20; ++i) flood.emplace_back(QStringLiteral("junk/%1").arg(i), QByteArray("x"));
  expectRefused(test::zipArchive(flood), "too many entries", ErrorKind::tooManyParts, ReadLimits{.maxEntries = 15});

  auto twice = plainEntries();
  // Part names in a package are compared without regard to case, so this is a second
  // xl/workbook.xml and the reader could not tell which one to believe.
  twice.emplace_back(QStringLiteral("XL/workbook.xml"), QByteArray("<x/>"));
  expectRefused(test::zipArchive(twice), "one part under two spellings", ErrorKind::brokenPart);
}

TEST(WorkbookReaderTest, FormulasWithoutACachedValueAreEmptyCells) {
  // As writers without a calculation engine save them: <f> and an empty or missing <v>.
  const Workbook book = readParts(XlsxParts{
      .sheets = {{QStringLiteral("S"),
                  QStringLiteral(
                      "<row><c><f>SUM(B1:B3)</f><v></v></c><c t=\"str\"><f>A1</f><v/></c>"
                      "<c><f>1+1</f></c><c t=\"b\"><f>TRUE()</f><v></v></c><c><f>2*3</f><v>6</v></c></row>")}},
      .sharedStrings = {},
      .styles = {}});
  const SheetRow* row = book.sheets[0].row(0);
  ASSERT_TRUE(row);
  // These cover an empty number, an empty string, a formula with no <v> at all and an empty
  // boolean. Each must read as no value rather than as 0, empty text or false.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(row->value(c), nullptr) << "column " << c;
  EXPECT_EQ(textAt(book.sheets[0], 0, 4), QStringLiteral("6"));
  // Without a formula an empty number is still malformed.
  expectRefused(test::zipArchive(plainEntries(QStringLiteral("<row><c><v></v></c></row>"))), "empty number",
                ErrorKind::malformed);
}

TEST(WorkbookReaderTest, TextThatLooksLikeAnEscapeComesBackAsTyped) {
  // Written as it stands, _x0041_ would read back as the letter A. The round trip holds only while
  // the writer escapes whatever the reader would decode, so the two must change together.
  const QString typed[] = {QStringLiteral("_x0041_"), QStringLiteral("a_x000D_b_x005F_"), QStringLiteral("_X0041_"),
                           QStringLiteral("__x00e9__"), QStringLiteral("tab\there")};
  WorkbookWriter writer(QStringLiteral("S"));
  for (int i = 0; i < 5; ++i) writer.setText(0, i, 0, typed[i]);
  const auto bytes = writer.encode();
  ASSERT_TRUE(bytes);
  const Workbook book = readWorkbook(*bytes);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(textAt(book.sheets[0], i, 0), typed[i]);
}

TEST(WorkbookReaderTest, TheCellLimitCountsUtf16Units) {
  // 20,000 faces are 40,000 UTF-16 units: cut to 16,383 whole faces, never half a pair.
  QString faces;
  // The count of 1 is in code points; each face adds a surrogate pair, two units, to the string.
  for (int i = 0; i < 20000; ++i) faces += QString::fromUcs4(U"\U0001F600", 1);
  WorkbookWriter writer(QStringLiteral("S"));
  writer.setText(0, 0, 0, faces);
  writer.setText(0, 1, 0, QStringLiteral("a") + faces);
  writer.setText(0, 2, 0, QString(WorkbookWriter::kMaxTextLength, QLatin1Char('k')));
  const auto bytes = writer.encode();
  ASSERT_TRUE(bytes);
  const Workbook book = readWorkbook(*bytes);
  // With a limit of 32,767 units, a cut right at the limit would split a pair, so one unit less is
  // kept. The leading letter in the next row shifts the pairs by one, and there 1 + 32,766 fills
  // the limit exactly.
  EXPECT_EQ(textAt(book.sheets[0], 0, 0), faces.left(32766));
  EXPECT_EQ(textAt(book.sheets[0], 1, 0), (QStringLiteral("a") + faces).left(WorkbookWriter::kMaxTextLength));
  EXPECT_EQ(textAt(book.sheets[0], 2, 0).size(), WorkbookWriter::kMaxTextLength);
}

TEST(WorkbookReaderTest, RowsAreHandedOverOneAtATimeInSheetOrder) {
  WorkbookWriter writer(QStringLiteral("Chart"));
  const int data = writer.addSheet(QStringLiteral("Data"));
  // Only even rows from 0 to 4998 are written, which makes 2500. The odd ones must be skipped, not
  // handed over as empty rows, so the index runs at twice the number seen.
  for (int r = 0; r < 5000; r += 2) writer.setInteger(data, r, 1, r);
  const auto bytes = writer.encode();
  ASSERT_TRUE(bytes);
  WorkbookReader reader(*bytes);
  EXPECT_EQ(reader.sheetNames(), (std::vector<QString>{QStringLiteral("Chart"), QStringLiteral("Data")}));
  int seen = 0;
  reader.forEachRow(1, [&](int index, const SheetRow& row) {
    EXPECT_EQ(index, seen * 2);
    EXPECT_EQ(row.value(1)->number, index);
    ++seen;
  });
  EXPECT_EQ(seen, 2500);
  // A part that breaks the limit while streaming stops the walk with the package's reason.
  WorkbookReader capped(*bytes, ReadLimits{.maxEntryBytes = 20000});
  int before = 0;
  try {
    capped.forEachRow(1, [&](int, const SheetRow&) { ++before; });
    ADD_FAILURE() << "read past the cap";
  } catch (const WorkbookError& error) {
    EXPECT_EQ(error.kind(), ErrorKind::tooLargeUnpacked);
  }
  // Rows reach the callback before the limit is hit, so a caller of forEachRow must be ready to
  // discard partial results when it throws.
  EXPECT_GT(before, 0);
  EXPECT_LT(before, 2500);
}

}  // namespace
}  // namespace brumelo::workbook
