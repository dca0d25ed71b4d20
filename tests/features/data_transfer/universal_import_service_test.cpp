/*
 * Tests the path from a spreadsheet file to saved expenses, first the reading of single amount and
 * date cells, then whole imports. Most import tests build a small xlsx package from inline XML,
 * write it to a temporary path, run the import to its end and compare the result's summary, counts
 * and row errors with what the ledger holds. Several also record pushes, which must match the
 * committed rows and nothing else. The later tests cover pacing and a transaction that ends early.
 */
#include "features/data_transfer/domain/universal_import_service.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include "core/workbook/cell_value.h"
#include "core/workbook/workbook_reader.h"
#include "features/data_transfer/domain/data_export_service.h"
#include "features/data_transfer/domain/import_cell_reading.h"
#include "features/expense/data/expense_data_source.h"
#include "features/expense/data/expense_repository_impl.h"
#include "features/expense/data/expense_repository_provider.h"
#include "support/fuzz_seeds.h"
#include "support/ledger_fixture.h"
#include "support/xlsx_package.h"

namespace brumelo {
namespace {

using workbook::CellValue;

// Zero is the answer for everything unusable, so a caller cannot tell "0" from "abc". Grouping
// commas, spaces and won or yen signs drop out, as in "15,000원" giving 15000, while a dollar sign
// spoils the text. The upper limit is inclusive: 1e15 passes, and 1,000,000,000,000,001, one more,
// gives 0.
TEST(ImportCellReadingTest, AmountsFollowOnlyTheNumberGrammar) {
  const struct {
    const char* text;
    double amount;
  } cases[] = {
      {"15,000원", 15000},
      {"1 200", 1200},
      {"¥3,000", 3000},
      {"₩12,000", 12000},
      {"3000円", 3000},
      {"12.5", 12.5},
      {"-5", -5},
      {"+7", 7},
      {"1.5e3", 1500},
      {".5", 0.5},
      {"$10", 0},
      {"inf", 0},
      {"-inf", 0},
      {"nan", 0},
      {"Infinity", 0},
      {"0x10", 0},
      {"1e400", 0},
      {"1e15", 1e15},
      {"1e16", 0},
      {"1,000,000,000,000,001", 0},
      {"", 0},
      {"12abc", 0},
      {"1.2.3", 0},
      {"١٢", 0},
  };
  for (const auto& c : cases) {
    const CellValue value = CellValue::ofText(QString::fromUtf8(c.text));
    EXPECT_EQ(importCellAmount(&value), c.amount) << c.text;
  }
  // Number cells meet the same upper limit as texts, so 2e15 gives 0, but their fraction is kept.
  // A null pointer stands for an absent cell and reads as 0 too.
  const CellValue big = CellValue::ofNumber(2e15);
  const CellValue plain = CellValue::ofNumber(15000.5);
  EXPECT_EQ(importCellAmount(&big), 0);
  EXPECT_EQ(importCellAmount(&plain), 15000.5);
  EXPECT_EQ(importCellAmount(nullptr), 0);
}

// With slashes and the year last, the month comes first: "1/5/2025" is 5 January, and "25/01/2025"
// is refused because there is no month 25. A time after the date is accepted and dropped. Refused
// texts give no value, which the loop turns into an invalid QDate so that both outcomes fit one
// table.
TEST(ImportCellReadingTest, DatesFromTextsAndDateCellsOnlyRealOnes) {
  const struct {
    const char* text;
    QDate date;
  } cases[] = {
      {"2025.1.5", QDate(2025, 1, 5)},
      {"1/5/2025", QDate(2025, 1, 5)},
      {"2025-01-15 09:30", QDate(2025, 1, 15)},
      {"2025/3/9", QDate(2025, 3, 9)},
      {" 2025-01-15 ", QDate(2025, 1, 15)},
      {"2024-02-29", QDate(2024, 2, 29)},
      {"12/31/2025 23:59", QDate(2025, 12, 31)},
      // Only real calendar dates, never rolled into another month or year.
      {"2025-02-30", QDate()},
      {"2025-13-01", QDate()},
      {"2025-03-00", QDate()},
      {"25/01/2025", QDate()},
      // Only the accepted forms: no digit may follow the date.
      {"1/5/20251", QDate()},
      {"2025-01-150", QDate()},
      {"0000-01-01", QDate()},
      {"20250115", QDate()},
      {"Jan 5 2025", QDate()},
      {"", QDate()},
  };
  for (const auto& c : cases) {
    const CellValue value = CellValue::ofText(QString::fromUtf8(c.text));
    EXPECT_EQ(importCellDate(&value).value_or(QDate()), c.date) << c.text;
  }
  // A bare number is not taken for a date; only a cell already marked as a date is, and its time
  // of day is dropped.
  const CellValue serial = CellValue::ofNumber(45672);
  const CellValue dated = CellValue::ofDate(QDate(2025, 1, 15), QTime(23, 59));
  EXPECT_FALSE(importCellDate(&serial));
  EXPECT_EQ(importCellDate(&dated), QDate(2025, 1, 15));
  EXPECT_FALSE(importCellDate(nullptr));
}

// Waits in a nested event loop, so timers and other queued work run while the import is suspended.
// The pacing test depends on that.
ImportResult finished(QCoro::Task<ImportResult> task) { return QCoro::waitFor(std::move(task)); }

class UniversalImportServiceTest : public test::LedgerTest {
 protected:
  ExpenseRepository& repository() { return *container().read(expenseRepositoryProvider); }
  UniversalImportService service(workbook::ReadLimits limits = {}) {
    return UniversalImportService(repository(), categoryService(), db(), limits);
  }
  // The category names come from the ledger under test, so the texts used for a template and for
  // reading it back agree with the categories the service can match.
  ImportLocalizedStrings texts(AppLanguage language = AppLanguage::en) {
    QStringList names;
    for (const Category& c : categoryService().getCategories()) names << c.name;
    return ImportLocalizedStrings::of(language, names);
  }
  // Writing to the same name replaces the earlier file, so a test that needs two files at once
  // must name one of them. The QFile closes as the function returns, which puts the bytes on disk
  // before the import opens the path.
  QString write(const QByteArray& bytes, const QString& name = QStringLiteral("in.xlsx")) {
    const QString path = support_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
  }
  // The package gets no shared strings and no styles, so the sheets' XML has to carry its text
  // inline, as inlineCell does.
  QString writeSheets(const std::vector<test::XlsxSheet>& sheets) {
    return write(test::xlsxPackage(test::XlsxParts{.sheets = sheets, .sharedStrings = {}, .styles = {}}));
  }
  // No order is assumed here; tests with more than one row sort the list or pick a row by its
  // amount.
  std::vector<Expense> saved() { return repository().getAll().data(); }
};

// Escaping keeps markup characters in the text from breaking the sheet's XML. Both values go
// through a single arg call, so a "%1" inside the text is not substituted again.
QString inlineCell(const char* ref, const QString& text) {
  return QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
      .arg(QLatin1String(ref), text.toHtmlEscaped());
}

TEST_F(UniversalImportServiceTest, TheTemplateAsDownloadedImportsItsThreeSamples) {
  for (const AppLanguage language : {AppLanguage::ko, AppLanguage::ja, AppLanguage::en}) {
    const QByteArray bytes = service().generateTemplateBytes(texts(language));
    test::keepAsFuzzSeed(bytes);
    const workbook::Workbook book = workbook::readWorkbook(bytes);
    ASSERT_EQ(book.sheets.size(), 2U);
    EXPECT_EQ(book.sheets[0].name, texts(language).sheetName);
    EXPECT_EQ(book.sheets[1].name, texts(language).guideSheetName);
    // Row and column indexes are zero-based: row 7 of the guide is its eighth line, and row 1 of
    // the data sheet is the first sample under the header.
    EXPECT_EQ(book.sheets[1].rowCount(), 13);
    EXPECT_EQ(book.sheets[1].row(7)->value(0)->text, texts(language).guideLines[7]);
    EXPECT_EQ(book.sheets[0].row(1)->value(1)->kind, CellValue::Kind::Text);  // sample amounts are texts
  }
  const ImportResult result =
      finished(service().importFromXls(write(service().generateTemplateBytes(texts())), texts()));
  ASSERT_TRUE(result.success) << result.summary().toStdString();
  EXPECT_EQ(result.summary(), QStringLiteral("Imported 3 of 3 records"));
  EXPECT_TRUE(result.rowErrors.isEmpty());
  std::vector<Expense> all = saved();
  ASSERT_EQ(all.size(), 3U);
  // Sorting by amount gives a fixed order, which the date could not: the 3500 and 45000 samples
  // both fall on 14 January.
  std::sort(all.begin(), all.end(), [](const Expense& a, const Expense& b) { return a.amount < b.amount; });
  // An imported date is stored as the start of that day in local time, so the expected value must
  // be built in the same zone.
  const auto day = [](int d) { return QDate(2025, 1, d).startOfDay(Qt::LocalTime).toMSecsSinceEpoch(); };
  EXPECT_EQ(std::make_tuple(all[0].amount, all[0].categoryId, all[0].store, all[0].date),
            std::make_tuple(3500.0, QString("cafe"), QString("Cafe"), day(14)));
  EXPECT_EQ(std::make_tuple(all[1].amount, all[1].categoryId, all[1].store, all[1].date),
            std::make_tuple(15000.0, QString("food"), QString("Food"), day(15)));
  EXPECT_EQ(std::make_tuple(all[2].amount, all[2].categoryId, all[2].store, all[2].date),
            std::make_tuple(45000.0, QString("transport"), QString("Transport"), day(14)));
  EXPECT_FALSE(all[0].memo);
}

// The round trip is not exact, and the expected values say where: 4200.7 comes back as 4200, and
// 23:30 comes back as the start of the same day. Store, category and memo survive unchanged.
TEST_F(UniversalImportServiceTest, AnExportImportsBack) {
  Expense e;
  e.store = QStringLiteral("Bakery");
  e.amount = 4200.7;
  e.categoryId = QStringLiteral("cafe");
  e.date = QDateTime(QDate(2025, 1, 14), QTime(23, 30), Qt::LocalTime).toMSecsSinceEpoch();
  e.memo = QStringLiteral("croissant");
  ASSERT_TRUE(repository().save(e).isSuccess());
  const QByteArray bytes =
      DataExportService(repository(), categoryService()).exportToBytes(ExportLocalizedStrings::of(AppLanguage::en));
  test::keepAsFuzzSeed(bytes);
  // Without this the original expense would still be there, and the import could seem to work
  // without having written anything.
  db().execute(QStringLiteral("DELETE FROM expenses"));
  const ImportResult result = finished(service().importFromXls(write(bytes), texts()));
  ASSERT_TRUE(result.success);
  const std::vector<Expense> all = saved();
  ASSERT_EQ(all.size(), 1U);
  EXPECT_EQ(all[0].store, QStringLiteral("Bakery"));
  EXPECT_EQ(all[0].amount, 4200);
  EXPECT_EQ(all[0].categoryId, QStringLiteral("cafe"));
  EXPECT_EQ(all[0].memo, QStringLiteral("croissant"));
  EXPECT_EQ(all[0].date, QDate(2025, 1, 14).startOfDay(Qt::LocalTime).toMSecsSinceEpoch());
}

// The sheet leaves gaps on purpose. Row 9 is only the sixth row element, yet its error must say
// "Row 9", the number a user sees in the spreadsheet. Rows with an amount of 0 or -3 are skipped
// without an error; only the row whose save the ledger refuses gets one.
TEST_F(UniversalImportServiceTest, RowNumbersCountMissingRowsAndOnlyFailedRowsGetErrors) {
  // A save of the store "REFUSED" fails in the ledger itself.
  db().execute(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON expenses WHEN NEW.store = 'REFUSED' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  const QString rows =
      QStringLiteral("<row r=\"1\">%1</row>").arg(inlineCell("A1", "Date")) +
      QStringLiteral("<row r=\"2\">%1%2%3</row>")
          .arg(inlineCell("A2", "2025-01-15"), inlineCell("B2", "1000"), inlineCell("C2", "Unknown")) +
      QStringLiteral("<row r=\"4\">%1%2</row>").arg(inlineCell("A4", "2025-01-15"), inlineCell("B4", "0")) +
      QStringLiteral("<row r=\"5\"/>") +
      QStringLiteral("<row r=\"7\">%1%2%3</row>")
          .arg(inlineCell("A7", "2025-01-16"), inlineCell("B7", "-3"), inlineCell("D7", "x")) +
      QStringLiteral("<row r=\"9\">%1%2%3</row>")
          .arg(inlineCell("A9", "2025-01-16"), inlineCell("B9", "500"), inlineCell("D9", "REFUSED")) +
      QStringLiteral("<row r=\"12\">%1%2</row>").arg(inlineCell("A12", "2025-01-17"), inlineCell("B12", "700"));
  const auto pushes = recordPushes();
  bool pushedInsideTheTransaction = false;
  // Pushes must wait for the commit. One sent from inside the transaction could announce a row
  // that a later rollback removes.
  pushes->onCall = [&] { pushedInsideTheTransaction |= db().inTransaction(); };
  const ImportResult result = finished(service().importFromXls(writeSheets({{QStringLiteral("Data"), rows}}), texts()));
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.rowErrors, QStringList{QStringLiteral("Row 9: Save failed")});
  EXPECT_EQ(result.importedCount, 2);
  EXPECT_EQ(result.totalCount, 4);  // two skipped (rows 4 and 7), two imported; the failed save counts nowhere
  const std::vector<Expense> all = saved();
  ASSERT_EQ(all.size(), 2U);
  // An unknown category text files under "other" and becomes the store.
  const Expense& unknown = all[0].amount == 1000 ? all[0] : all[1];
  EXPECT_EQ(unknown.categoryId, QStringLiteral("other"));
  EXPECT_EQ(unknown.store, QStringLiteral("Unknown"));
  const Expense& bare = all[0].amount == 700 ? all[0] : all[1];
  // Row 12 has neither a category nor a store cell, so the store falls back to the name "Other".
  EXPECT_EQ(bare.store, QStringLiteral("Other"));
  EXPECT_EQ(pushes->upserts().size(), 2U);
  EXPECT_FALSE(pushedInsideTheTransaction);
}

// A fault that no Result reports, thrown after the row is already in the ledger.
class SaveThrowingRepository : public ExpenseRepositoryImpl {
 public:
  using ExpenseRepositoryImpl::ExpenseRepositoryImpl;
  // Saving first and throwing second is the point: an import that merely skipped the row would
  // leave it in the ledger, and "THROWS" would turn up among the stored names.
  Result<qint64> save(const Expense& expense) override {
    Result<qint64> saved = ExpenseRepositoryImpl::save(expense);
    if (expense.store == QLatin1String("THROWS")) throw AppException(QStringLiteral("disk I/O error"));
    return saved;
  }
};

// Compare the counts with the refused save above: a row that throws is included in the total,
// giving 3 for two imported and one skipped, while a save that returns a failure is left out of
// it.
TEST_F(UniversalImportServiceTest, ARowThatThrowsIsAParseErrorAndRollsBackAlone) {
  // Built on the fixture's own database helper, so its writes join the service's transaction and
  // saved() can see them through the usual repository.
  SaveThrowingRepository throwing(std::make_shared<ExpenseDataSource>(helper(), systemClock()));
  // Fills the date, amount and store columns, A, B and D, and leaves out the category in C.
  const auto row = [](int n, const char* store) {
    const QByteArray r = QByteArray::number(n);
    return QStringLiteral("<row r=\"%1\">%2%3%4</row>")
        .arg(QString::number(n), inlineCell(("A" + r).constData(), QStringLiteral("2025-01-15")),
             inlineCell(("B" + r).constData(), QStringLiteral("100")),
             inlineCell(("D" + r).constData(), QString::fromLatin1(store)));
  };
  const QString rows = QStringLiteral("<row r=\"1\">%1</row>").arg(inlineCell("A1", "Date")) + row(2, "first") +
                       row(3, "THROWS") + row(4, "last");
  const auto pushes = recordPushes();
  const ImportResult result = finished(UniversalImportService(throwing, categoryService(), db())
                                           .importFromXls(writeSheets({{QStringLiteral("Data"), rows}}), texts()));
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.rowErrors, QStringList{QStringLiteral("Row 3: Parse error")});
  EXPECT_EQ(result.importedCount, 2);
  EXPECT_EQ(result.totalCount, 3);  // the row that threw counts as skipped
  QStringList stores;
  for (const Expense& e : saved()) stores << e.store;
  stores.sort();
  EXPECT_EQ(stores, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
  // The save of row 3 had gone through before the throw, so this also proves that a row rolled
  // back is not pushed.
  EXPECT_EQ(pushes->upserts().size(), 2U);
}

TEST_F(UniversalImportServiceTest, SheetChoice) {
  // A sheet with only this header yields no data, while the one built below holds an importable
  // row. Putting them in different sheets makes the outcome reveal which sheet was read.
  const QString header = QStringLiteral("<row>%1</row>").arg(inlineCell("A1", "Date"));
  const QString data =
      header + QStringLiteral("<row>%1%2</row>").arg(inlineCell("A2", "2025-01-15"), inlineCell("B2", "100"));
  const auto importSheets = [&](const std::vector<test::XlsxSheet>& sheets, AppLanguage language) {
    return finished(service().importFromXls(writeSheets(sheets), texts(language)));
  };
  // Only guide sheets: no data.
  EXPECT_EQ(
      importSheets({{QStringLiteral("사용안내"), data}, {QStringLiteral("Guide"), data}}, AppLanguage::en).summary(),
      QStringLiteral("No data available"));
  // The Korean sheet name wins over an earlier sheet in any language.
  const ImportResult korean =
      importSheets({{QStringLiteral("Other"), header}, {QStringLiteral("지출내역"), data}}, AppLanguage::en);
  // The earlier sheet holds only a header, so success can come only from the Korean-named one. The
  // Japanese case below turns this round: the data sits in the Korean sheet, and the "no data"
  // answer proves the Japanese one was chosen.
  EXPECT_TRUE(korean.success) << korean.summary().toStdString();
  // The language's own sheet name wins over the Korean one.
  EXPECT_EQ(importSheets({{QStringLiteral("지출내역"), data}, {QStringLiteral("支出一覧"), header}}, AppLanguage::ja)
                .summary(),
            QStringLiteral("インポートできるデータがありません"));
  // A sheet with no rows: no data.
  EXPECT_EQ(
      importSheets({{QStringLiteral("Guide"), data}, {QStringLiteral("Data"), QString()}}, AppLanguage::en).summary(),
      QStringLiteral("No data available"));
}

// Covers failures at each stage: a missing file, files that are not xlsx, a workbook without one
// valid row and a workbook over the size limit. The ledger is checked once at the end, so a row
// left behind by an earlier case would fail the test too.
TEST_F(UniversalImportServiceTest, FailuresWriteNothing) {
  const ImportLocalizedStrings en = texts();
  const struct {
    const char* what;
    QString path;
    QString summaryStart;
  } cases[] = {
      {"no file", support_.filePath(QStringLiteral("missing.xlsx")), QStringLiteral("File not found")},
      {"csv", write("date,amount\n2025-01-15,100\n", QStringLiteral("a.csv")), QStringLiteral("Import failed: ")},
      {"old xls", write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(1000, '\0'), QStringLiteral("a.xls")),
       QStringLiteral("Import failed: ")},
      {"every row invalid",
       writeSheets({{QStringLiteral("Data"),
                     QStringLiteral("<row/><row>%1%2</row>").arg(inlineCell("A2", "nope"), inlineCell("B2", "1"))}}),
       QStringLiteral("No importable data found")},
  };
  for (const auto& c : cases) {
    const ImportResult result = finished(service().importFromXls(c.path, en));
    EXPECT_FALSE(result.success) << c.what;
    // Only the start is compared, because the reader's own detail follows the prefix; the next
    // test checks that detail in full.
    EXPECT_TRUE(result.summary().startsWith(c.summaryStart)) << c.what << ": " << result.summary().toStdString();
    // This holds for the invalid row as well: a date such as "nope" makes the row skipped, not an
    // error to list.
    EXPECT_TRUE(result.rowErrors.isEmpty()) << c.what;
  }
  // A bomb over the lowered cap.
  const QString big =
      QStringLiteral("<row>%1%2%3</row>")
          .arg(inlineCell("A1", "2025-01-15"), inlineCell("B1", "1"), inlineCell("C1", QString(50000, 'a')));
  // Two rows with 50,000 letters each unpack to more than 100,000 bytes of sheet XML, well past
  // the cap of 20,000. Lowering the cap spares the test from building a huge file.
  const ImportResult bomb = finished(service(workbook::ReadLimits{.maxEntryBytes = 20000})
                                         .importFromXls(writeSheets({{QStringLiteral("Data"), big + big}}), en));
  EXPECT_EQ(bomb.summary(), QStringLiteral("Import failed: The workbook is too large when unpacked"));
  EXPECT_TRUE(saved().empty());
}

TEST_F(UniversalImportServiceTest, AFailuresDetailIsInTheInterfacesLanguage) {
  // The package is first built with an ordinary shared strings table; putEntry then puts content
  // with a DTD at the same path, so the rest of the workbook stays well formed and the DTD is what
  // stops the read.
  auto dtd = test::xlsxEntries(test::XlsxParts{.sheets = {{QStringLiteral("Data"), QString()}},
                                               .sharedStrings = QStringLiteral("<si><t>x</t></si>"),
                                               .styles = {}});
  test::putEntry(dtd, QStringLiteral("xl/sharedStrings.xml"),
                 "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"a\">]><sst><si><t>&a;</t></si></sst>");
  const QString hostile = write(test::zipArchive(dtd));
  const QString notAWorkbook = write("date,amount\n", QStringLiteral("a.csv"));
  const struct {
    AppLanguage language;
    QString path;
    QString summary;
  } cases[] = {
      {AppLanguage::ko, hostile, QStringLiteral("가져오기 실패: 통합 문서가 DTD를 선언합니다")},
      {AppLanguage::ja, hostile, QStringLiteral("インポート失敗: ブックがDTDを宣言しています")},
      {AppLanguage::en, hostile, QStringLiteral("Import failed: The workbook declares a DTD")},
      {AppLanguage::ko, notAWorkbook, QStringLiteral("가져오기 실패: xlsx 통합 문서가 아닙니다")},
  };
  for (const auto& c : cases) {
    // The whole summary is compared, because the prefix and the reader's detail could otherwise
    // end up in different languages.
    EXPECT_EQ(finished(service().importFromXls(c.path, texts(c.language))).summary(), c.summary);
  }
}

// Data starts in row 2, below the header, so a count of 10 fills rows 2 to 11 with amounts from 20
// to 110. The memo length sets how much space each row takes in the ledger, which the full-disk
// test uses.
QString dataRows(int count, int memoLength = 0) {
  QString rows = QStringLiteral("<row r=\"1\">%1</row>").arg(inlineCell("A1", "Date"));
  for (int n = 2; n <= count + 1; ++n) {
    const QByteArray r = QByteArray::number(n);
    rows += QStringLiteral("<row r=\"%1\">%2%3%4</row>")
                .arg(QString::number(n), inlineCell(("A" + r).constData(), QStringLiteral("2025-01-15")),
                     inlineCell(("B" + r).constData(), QString::number(n * 10)),
                     inlineCell(("E" + r).constData(), QString(memoLength, QLatin1Char('m'))));
  }
  return rows;
}

// The hour-long chunk time can never end a chunk here, so the row count alone decides and the
// reports are exact on a slow machine too.
TEST_F(UniversalImportServiceTest, RowsAreWrittenInChunksWithTheEventLoopRunningBetween) {
  // Each chunk holds three rows, whatever time it takes.
  UniversalImportService paced(repository(), categoryService(), db(), {},
                               ImportPacing{.chunkTime = std::chrono::hours(1), .chunkRows = 3});
  std::vector<std::pair<int, int>> reports;
  int turnsRun = 0;
  std::vector<int> turnsSeen;
  bool insideTheTransaction = true;
  const ImportResult result = finished(
      paced.importFromXls(writeSheets({{QStringLiteral("Data"), dataRows(10)}}), texts(), [&](int saved, int total) {
        reports.emplace_back(saved, total);
        turnsSeen.push_back(turnsRun);
        insideTheTransaction &= db().inTransaction();
        // Handled only when the import gives the event loop a turn.
        QTimer::singleShot(0, [&] { ++turnsRun; });
      }));
  ASSERT_TRUE(result.success) << result.summary().toStdString();
  // Ten rows in chunks of three end at 3, 6 and 9, and the remainder reports 10. Unlike the
  // reset's last report, this one too must come before the commit, since the transaction check
  // above makes no exception for it.
  EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{3, 10}, {6, 10}, {9, 10}, {10, 10}}));
  // Each report queues one timer, so the first sees none run and each later one sees exactly one
  // more. A repeated number would mean two chunks without a turn of the loop between them.
  EXPECT_EQ(turnsSeen, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(insideTheTransaction);  // one transaction across the chunks
  EXPECT_EQ(saved().size(), 10U);
}

// SQLite may roll back the whole transaction by itself when the database is full. An import that
// carried on after that would store the later rows one by one, outside any transaction, and leave
// half a file in the ledger.
TEST_F(UniversalImportServiceTest, ATransactionThatSqliteEndsStopsTheImportWithNothingStored) {
  // A full disk: the ledger may grow by a few pages only, and each row's memo takes one.
  const qint64 pages =
      db().queryFirst(QStringLiteral("PRAGMA page_count"))->value(QStringLiteral("page_count")).integer().value_or(0);
  // Eight spare pages let some of the 40 rows in before the limit is hit, so there is already work
  // to undo when the failure comes.
  db().execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 8));
  const auto pushes = recordPushes();
  const ImportResult result =
      finished(service().importFromXls(writeSheets({{QStringLiteral("Data"), dataRows(40, 3000)}}), texts()));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.summary(),
            QStringLiteral("Import failed: The ledger could not save the rows; nothing was imported"));
  EXPECT_FALSE(db().inTransaction());
  // The cap stays on the connection until it is changed, so it is raised before anything else uses
  // the ledger.
  db().execute(QStringLiteral("PRAGMA max_page_count = 1000000"));
  EXPECT_TRUE(saved().empty());
  // Rows saved before the space ran out must not be announced either, since they went with the
  // rollback.
  EXPECT_TRUE(pushes->upserts().empty());
}

}  // namespace
}  // namespace brumelo
