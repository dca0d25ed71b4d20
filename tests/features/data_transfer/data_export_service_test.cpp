/*
 * Exports a test ledger to xlsx bytes, reads them back and compares cells, types and looks with
 * the expected sheet; an empty ledger or a stored value of the wrong type has to end in a
 * localised exception. Cell texts come through the program's own workbook reader, while fonts,
 * fills and widths are taken from the raw XML parts of the package. Expenses are saved through the
 * same repository that the service reads.
 */
#include "features/data_transfer/domain/data_export_service.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include "core/workbook/read_limits.h"
#include "core/workbook/workbook_reader.h"
#include "core/workbook/zip_package.h"
#include "features/expense/data/expense_repository_provider.h"
#include "support/fuzz_seeds.h"
#include "support/ledger_fixture.h"

namespace brumelo {
namespace {

using workbook::Sheet;

// A missing row or cell reads as an empty string, so an expected empty cell passes whether it was
// written empty or left out.
QString cellText(const Sheet& sheet, int row, int column) {
  const workbook::SheetRow* r = sheet.row(row);
  const workbook::CellValue* v = r ? r->value(column) : nullptr;
  return v ? v->textForm() : QString();
}

// What a workbook's package says about one sheet's column widths and one cell's look.
struct SheetLook {
  QStringList widths;  // as written in <col>
  bool bold = false;
  QString fontColor;
  QString fill;
  QString alignment;
};

// Follows the chain that xlsx uses for styles: the cell's s attribute picks an entry of cellXfs,
// whose fontId and fillId pick entries of fonts and fills. Those are positions in document order,
// so the three lists must be filled without gaps.
SheetLook lookOf(const QByteArray& bytes, const QString& cellRef) {
  workbook::ZipPackage package(bytes, workbook::ReadLimits{});
  SheetLook look;
  // Stays 0, the default format of xlsx, when the cell carries no s attribute.
  int style = 0;
  QXmlStreamReader sheet(package.read(QStringLiteral("xl/worksheets/sheet1.xml")));
  while (!sheet.atEnd()) {
    if (sheet.readNext() != QXmlStreamReader::StartElement) continue;
    if (sheet.name() == QLatin1String("col")) look.widths << sheet.attributes().value("width").toString();
    if (sheet.name() == QLatin1String("c") && sheet.attributes().value("r") == cellRef) {
      style = sheet.attributes().value("s").toInt();
    }
  }
  struct Xf {
    int font = 0, fill = 0;
    QString alignment;
  };
  std::vector<Xf> xfs;
  std::vector<std::pair<bool, QString>> fonts;
  QStringList fills;
  // The table being read. Element names repeat between tables: an xf under cellStyleXfs added to
  // xfs would shift the positions that the cells refer to.
  QString section;
  QXmlStreamReader styles(package.read(QStringLiteral("xl/styles.xml")));
  while (!styles.atEnd()) {
    styles.readNext();
    if (!styles.isStartElement()) continue;
    const QStringView name = styles.name();
    const auto attr = [&](const char* a) { return styles.attributes().value(QLatin1String(a)).toString(); };
    if (name == QLatin1String("fonts") || name == QLatin1String("fills") || name == QLatin1String("cellXfs") ||
        name == QLatin1String("cellStyleXfs")) {
      section = name.toString();
    } else if (section == QLatin1String("fonts") && name == QLatin1String("font")) {
      // Pushed at the opening tag even if it has no children, so positions stay right; the b and
      // color elements that follow amend the last entry.
      fonts.emplace_back(false, QString());
    } else if (section == QLatin1String("fonts") && name == QLatin1String("b")) {
      fonts.back().first = true;
    } else if (section == QLatin1String("fonts") && name == QLatin1String("color")) {
      fonts.back().second = attr("rgb");
    } else if (section == QLatin1String("fills") && name == QLatin1String("fill")) {
      fills << QString();
    } else if (section == QLatin1String("fills") && name == QLatin1String("fgColor")) {
      fills.back() = attr("rgb");
    } else if (section == QLatin1String("cellXfs") && name == QLatin1String("xf")) {
      xfs.push_back({attr("fontId").toInt(), attr("fillId").toInt(), {}});
    } else if (section == QLatin1String("cellXfs") && name == QLatin1String("alignment")) {
      xfs.back().alignment = attr("horizontal");
    }
  }
  // at() throws on a position beyond the vector, so a broken reference stops the test instead of
  // reading stray memory.
  const Xf& xf = xfs.at(static_cast<size_t>(style));
  look.bold = fonts.at(static_cast<size_t>(xf.font)).first;
  look.fontColor = fonts.at(static_cast<size_t>(xf.font)).second;
  look.fill = fills.at(xf.fill);
  look.alignment = xf.alignment;
  return look;
}

class DataExportServiceTest : public test::LedgerTest {
 protected:
  ExpenseRepository& repository() { return *container().read(expenseRepositoryProvider); }
  DataExportService service() { return DataExportService(repository(), categoryService()); }

  // The assertion leaves just this helper when a save fails; the calling test goes on with its
  // failure recorded.
  void add(const QString& store, double amount, const QString& category, QDateTime when,
           std::optional<QString> memo = std::nullopt) {
    Expense e;
    e.store = store;
    e.amount = amount;
    e.categoryId = category;
    e.date = when.toMSecsSinceEpoch();
    e.memo = std::move(memo);
    ASSERT_TRUE(repository().save(e).isSuccess());
  }
};

TEST_F(DataExportServiceTest, AnEmptyLedgerFailsWithTheNoDataMessage) {
  for (const AppLanguage language : {AppLanguage::ko, AppLanguage::en}) {
    const ExportLocalizedStrings texts = ExportLocalizedStrings::of(language);
    try {
      service().exportToBytes(texts);
      ADD_FAILURE() << "no error";
    } catch (const AppException& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Exception: ") + texts.noData);
    }
  }
}

TEST_F(DataExportServiceTest, ARowOfTheWrongTypeFailsWithTheFetchMessage) {
  // The export reads its columns off the statement, with the checks that reading the record makes.
  const struct {
    // Column and SQL literal go into the UPDATE as they stand: 'much' is text in a number column,
    // x'00' is a blob in a text column. SQLite keeps such values as given, so the row exists and
    // the reading has to refuse it.
    const char* column;
    const char* value;
  } cases[] = {{"amount", "'much'"}, {"date", "'today'"}, {"memo", "x'00'"}, {"categoryId", "x'01'"}};
  const ExportLocalizedStrings texts = ExportLocalizedStrings::of(AppLanguage::en);
  for (const auto& c : cases) {
    db().execute(QStringLiteral("DELETE FROM expenses"));
    // Saved well formed first, because the repository's typed fields could not hold the wrong
    // value.
    add(QStringLiteral("Shop"), 100, QStringLiteral("food"), QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
    db().execute(QStringLiteral("UPDATE expenses SET %1 = %2").arg(QLatin1String(c.column), QLatin1String(c.value)));
    try {
      service().exportToBytes(texts);
      ADD_FAILURE() << c.column << " no error";
    } catch (const AppException& e) {
      EXPECT_EQ(e.message(), QStringLiteral("Exception: ") + texts.fetchFailed) << c.column;
    }
  }
}

TEST_F(DataExportServiceTest, WritesEveryExpenseNewestFirstInTheLanguageOfTheTexts) {
  const auto at = [](int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime);
  };
  // Added in mixed order so that newest first has to come from the export. The fractions are cut
  // toward zero: 999.99 gives 999 where rounding would give 1000, and -0.5 gives 0 where rounding
  // down would give -1.
  add(QStringLiteral("Late"), 999.99, QStringLiteral("cafe"), at(2025, 1, 14, 23, 30), QStringLiteral(""));
  add(QStringLiteral("Newest"), 15000.0, QStringLiteral("gone"), at(2025, 2, 1, 9, 0), QStringLiteral("lunch"));
  add(QStringLiteral("Oldest"), -0.5, QStringLiteral("food"), at(2024, 12, 31, 0, 0));

  const QByteArray bytes = service().exportToBytes(ExportLocalizedStrings::of(AppLanguage::ko));
  test::keepAsFuzzSeed(bytes);
  const workbook::Workbook book = workbook::readWorkbook(bytes);
  ASSERT_EQ(book.sheets.size(), 1U);
  const Sheet& s = book.sheets[0];
  EXPECT_EQ(s.name, QStringLiteral("지출내역"));
  EXPECT_EQ(s.rowCount(), 4);
  const QStringList expected[] = {
      {"날짜", "금액", "카테고리", "사용처", "메모"},
      {"2025-02-01", "15000", "기타", "Newest", "lunch"},  // no such category: the fallback name
      {"2025-01-14", "999", "Cafe", "Late", ""},           // 23:30 keeps its local date
      {"2024-12-31", "0", "Food", "Oldest", ""},
  };
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 5; ++column) {
      EXPECT_EQ(cellText(s, row, column), expected[row][column]) << row << "," << column;
    }
  }
  // The text comparison above cannot tell a number from its digits, so the kinds are checked here:
  // amounts are numbers, dates are text.
  EXPECT_EQ(s.row(2)->value(1)->kind, workbook::CellValue::Kind::Number);
  EXPECT_EQ(s.row(1)->value(0)->kind, workbook::CellValue::Kind::Text);

  const SheetLook header = lookOf(bytes, QStringLiteral("A1"));
  EXPECT_TRUE(header.bold);
  EXPECT_EQ(header.fontColor, QStringLiteral("FFFFFFFF"));
  EXPECT_EQ(header.fill, QStringLiteral("FF4472C4"));
  EXPECT_EQ(header.alignment, QStringLiteral("center"));
  // The package stores each width with the padding of the default font added.
  QStringList widths;
  // The padding is less than one character, so rounding down restores the width that was set, as
  // 15.7 gives 15.
  for (const QString& w : header.widths) widths << QString::number(std::floor(w.toDouble()));
  EXPECT_EQ(widths, QStringList({"15", "12", "12", "18", "20"}));

  const Sheet english =
      workbook::readWorkbook(service().exportToBytes(ExportLocalizedStrings::of(AppLanguage::en))).sheets[0];
  EXPECT_EQ(english.name, QStringLiteral("Expenses"));
  EXPECT_EQ(cellText(english, 0, 3), QStringLiteral("Store"));
  EXPECT_EQ(cellText(english, 1, 2), QStringLiteral("Other"));
}

}  // namespace
}  // namespace brumelo
