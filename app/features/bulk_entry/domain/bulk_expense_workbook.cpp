/*
 * Moves expenses between xlsx workbooks and the grid. For an import, readBulkFile hands the path
 * to a worker thread, where readBulkFileNow opens the file, lets readBulkWorkbook pick the sheet
 * and sort its rows, and turns failures into a status. bulkImportMessage then words the outcome
 * from the rows kept and left out. The template is written in the same column order the import
 * reads, so the two have to change together.
 */
#include "features/bulk_entry/domain/bulk_expense_workbook.h"

#include <QCoroFuture>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include "core/error.h"
#include "core/workbook/workbook_reader.h"
#include "core/workbook/workbook_writer.h"

namespace brumelo {

namespace {

// Date, amount, category, store and memo, in that order, for both reading and writing.
constexpr int kDataColumns = 5;

// The comparison is exact: a sheet named "guide" in lower case counts as a data sheet.
bool isGuideSheet(const QString& name) { return name == QStringLiteral("사용안내") || name == QStringLiteral("Guide"); }

// A cell's text as the grid takes it: a date cell (what a spreadsheet program writes when a date
// is typed) as its day, as the data import reads it, not as a moment in UTC.
QString cellText(const workbook::CellValue* value) {
  if (!value) return {};
  if (value->kind == workbook::CellValue::Kind::Date) return value->date.toString(Qt::ISODate);
  // Trimming makes a cell of spaces equal to an empty one, so a row of such cells is not listed as
  // left out.
  return value->textForm().trimmed();
}

constexpr std::size_t kNamedRows = 10;

}  // namespace

std::optional<BulkWorkbookRows> readBulkWorkbook(const QByteArray& bytes, const std::vector<Category>& categories) {
  workbook::WorkbookReader reader(bytes);
  // The first sheet that is not a guide wins. In the template the data sheet stands before the
  // category list, so the list is not taken for expenses.
  const std::vector<QString>& names = reader.sheetNames();
  int sheet = -1;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (!isGuideSheet(names[i])) {
      sheet = i;
      break;
    }
  }
  if (sheet < 0) return std::nullopt;
  BulkWorkbookRows read;
  int rowCount = 0;
  reader.forEachRow(sheet, [&](int index, const workbook::SheetRow& row) {
    // Counted before the early return, so the header and rows without cells also count towards the
    // two-row minimum checked below.
    rowCount = index + 1;
    // The first row is the header, whatever it holds.
    if (index == 0 || row.cellSlots() == 0) return;
    QStringList cells;
    // Five cells are passed even when the sheet row is shorter, so each text keeps its position
    // for bulkRowFromCells.
    for (int column = 0; column < kDataColumns; ++column) {
      cells.append(cellText(row.value(column)));
    }
    BulkExpenseRow record = bulkRowFromCells(cells, categories);
    // A row with an amount is kept, one with other text but no amount is noted, and a blank one is
    // dropped silently. A date alone at index 3 is noted as sheet row 4.
    if (!record.amount.isEmpty()) {
      read.rows.push_back(std::move(record));
    } else if (!cells.join(QString()).isEmpty()) {
      read.leftOut.push_back(index + 1);
    }
  });
  // A sheet with just a header ends at a count of 1 and gives nothing. One with further rows but
  // no amounts gives a result whose rows are empty, which readBulkFileNow reports as rows, not
  // noData.
  if (rowCount < 2) return std::nullopt;
  return read;
}

namespace {

BulkFileRead readBulkFileNow(const QString& path, const std::vector<Category>& categories) {
  BulkFileRead read;
  try {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      // The status is still its default, unreadable, so only the detail has to be filled in.
      read.detail = file.errorString();
      return read;
    }
    std::optional<BulkWorkbookRows> rows = readBulkWorkbook(file.readAll(), categories);
    read.status = rows ? BulkFileRead::Status::rows : BulkFileRead::Status::noData;
    if (rows) {
      read.rows = std::move(rows->rows);
      read.leftOut = std::move(rows->leftOut);
    }
  } catch (...) {
    // The reader's exceptions end here, so the awaiting caller gets a status to show instead of an
    // exception from another thread.
    read.status = BulkFileRead::Status::unreadable;
    read.detail = errorText(std::current_exception());
  }
  return read;
}

}  // namespace

// The parameters are taken by value because the coroutine outlives the call expression; references
// could dangle once it suspends. The worker gets its own copies as well.
QCoro::Task<BulkFileRead> readBulkFile(QString path, std::vector<Category> categories) {
  QFuture<BulkFileRead> running = QtConcurrent::run(readBulkFileNow, path, categories);
  co_return co_await running;
}

std::optional<QByteArray> bulkTemplateWorkbook(const std::vector<Category>& categories) {
  workbook::WorkbookWriter writer(QStringLiteral("지출내역"));
  const workbook::CellStyle header = workbook::headerCellStyle();
  const QStringList headers = {QStringLiteral("날짜"), QStringLiteral("금액"), QStringLiteral("카테고리"),
                               QStringLiteral("사용처"), QStringLiteral("메모")};
  for (int column = 0; column < kDataColumns; ++column) writer.setText(0, 0, column, headers[column], header);
  workbook::CellStyle sample;
  sample.fillColor = 0xFFF2CC;
  // The samples use the user's own first two categories where they exist. With a single category,
  // the first sample takes its name and the second falls back to "교통비".
  const auto categoryName = [&categories](size_t index, const char* fallback) {
    return categories.size() > index ? categories[index].name : QString::fromUtf8(fallback);
  };
  const QStringList samples[] = {
      {QStringLiteral("2026-04-12"), QStringLiteral("15000"), categoryName(0, "식비"), QStringLiteral("점심"),
       QString()},
      {QStringLiteral("2026-04-12"), QStringLiteral("3500"), categoryName(1, "교통비"), QStringLiteral("버스"),
       QString()},
  };
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < kDataColumns; ++column)
      writer.setText(0, row + 1, column, samples[row][column], sample);
  }
  const double widths[kDataColumns] = {15, 12, 12, 18, 20};
  for (int column = 0; column < kDataColumns; ++column) writer.setColumnWidth(0, column, widths[column]);
  const int list = writer.addSheet(QStringLiteral("카테고리 목록"));
  if (list < 0) return std::nullopt;
  writer.setText(list, 0, 0, QStringLiteral("사용 가능한 카테고리"));
  // Row 0 holds the sheet's title, so category i goes to row i + 1.
  for (size_t i = 0; i < categories.size(); ++i) writer.setText(list, static_cast<int>(i) + 1, 0, categories[i].name);
  return writer.encode();
}

// The numbers in leftOut already count from 1 and are printed as they are. With 12 of them, ten
// are named and " 외 2행" follows.
QString bulkImportMessage(int kept, const std::vector<int>& leftOut) {
  QString text = QStringLiteral("%1건의 데이터를 가져왔습니다").arg(kept);
  if (leftOut.empty()) return text;
  QStringList named;
  for (std::size_t i = 0; i < leftOut.size() && i < kNamedRows; ++i) named << QStringLiteral("%1행").arg(leftOut[i]);
  text += QStringLiteral(". 금액을 읽을 수 없어 제외한 행: ") + named.join(QStringLiteral(", "));
  if (leftOut.size() > kNamedRows) text += QStringLiteral(" 외 %1행").arg(leftOut.size() - kNamedRows);
  return text;
}

QString bulkTemplateFileName(const QDateTime& now) {
  return QStringLiteral("brumelo_template_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
         QStringLiteral(".xlsx");
}

}  // namespace brumelo
