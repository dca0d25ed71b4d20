#pragma once
// The bulk entry's workbook: its template (a data sheet with two sample rows and a sheet of the
// category names) and the rows an import reads from a sheet of the same layout.
#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "features/bulk_entry/domain/bulk_expense_row.h"
#include "models/category.h"

namespace brumelo {

// The rows a data sheet gives the grid, and the sheet's row numbers (from 1, the header being 1)
// of the rows that hold something but no amount, which the grid leaves out.
struct BulkWorkbookRows {
  std::vector<BulkExpenseRow> rows;
  std::vector<int> leftOut;
};

// The grid rows of the first sheet that is not a guide sheet ("사용안내", "Guide"): from its
// second row on, each row that has cells and an amount. A date cell gives its day as yyyy-MM-dd,
// as a typed date would be. Nothing when there is no such sheet or it has fewer than 2 rows.
// Throws WorkbookError when the bytes are no readable xlsx workbook.
std::optional<BulkWorkbookRows> readBulkWorkbook(const QByteArray& bytes, const std::vector<Category>& categories);

// What reading a picked file gave: its rows, no data sheet, or a file that is no readable xlsx
// workbook (`detail` says why, for the log).
struct BulkFileRead {
  enum class Status { rows, noData, unreadable };
  Status status = Status::unreadable;
  std::vector<BulkExpenseRow> rows;
  std::vector<int> leftOut;  // sheet rows without an amount
  QString detail;
};

// What an import says: "N건의 데이터를 가져왔습니다", and the rows it left out by their numbers
// (the first ten, then how many more).
QString bulkImportMessage(int kept, const std::vector<int>& leftOut);

// Reads and decodes the file on a worker thread while the event loop turns.
QCoro::Task<BulkFileRead> readBulkFile(QString path, std::vector<Category> categories);

// The template's bytes; nothing when the writer fails.
std::optional<QByteArray> bulkTemplateWorkbook(const std::vector<Category>& categories);

// The file name the template is offered under: brumelo_template_yyyyMMdd_HHmmss.xlsx.
QString bulkTemplateFileName(const QDateTime& now);

}  // namespace brumelo
