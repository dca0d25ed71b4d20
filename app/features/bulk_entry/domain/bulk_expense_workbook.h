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

// The grid rows of the first sheet that is not a guide sheet ("사용안내", "Guide"): from its
// second row on, each row that has cells and an amount. Nothing when there is no such sheet or it
// has fewer than 2 rows. Throws WorkbookError when the bytes are no readable xlsx workbook.
std::optional<std::vector<BulkExpenseRow>> readBulkWorkbook(const QByteArray& bytes,
                                                            const std::vector<Category>& categories);

// What reading a picked file gave: its rows, no data sheet, or a file that is no readable xlsx
// workbook (`detail` says why, for the log).
struct BulkFileRead {
  enum class Status { rows, noData, unreadable };
  Status status = Status::unreadable;
  std::vector<BulkExpenseRow> rows;
  QString detail;
};

// Reads and decodes the file on a worker thread while the event loop turns.
QCoro::Task<BulkFileRead> readBulkFile(QString path, std::vector<Category> categories);

// The template's bytes; nothing when the writer fails.
std::optional<QByteArray> bulkTemplateWorkbook(const std::vector<Category>& categories);

// The file name the template is offered under: brumelo_template_yyyyMMdd_HHmmss.xlsx.
QString bulkTemplateFileName(const QDateTime& now);

}  // namespace brumelo
