#pragma once
// Reads an xlsx workbook from bytes in memory. Every part is reached through the package's own
// relationships; the file is treated as hostile (see ReadLimits). Throws WorkbookError when the
// bytes are not a readable workbook.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/workbook/read_limits.h"
#include "core/workbook/workbook.h"

namespace brumelo::workbook {

// A workbook opened for reading: the package, the sheet list, the shared strings and the date
// styles are read at once; a sheet's rows are read on request and handed over one at a time, so
// a large sheet is never held whole.
class WorkbookReader {
 public:
  using RowVisitor = std::function<void(int index, const SheetRow& row)>;

  explicit WorkbookReader(QByteArray bytes, const ReadLimits& limits = {});
  ~WorkbookReader();
  WorkbookReader(const WorkbookReader&) = delete;
  WorkbookReader& operator=(const WorkbookReader&) = delete;

  // The sheet names in workbook order.
  const std::vector<QString>& sheetNames() const;
  // Hands each row the sheet's part holds to `visit`, in ascending index order; the row lives only
  // during the call. A chart or dialog sheet (or an index out of range) has no rows. Throws
  // WorkbookError, also after some rows have been handed over.
  void forEachRow(int sheet, const RowVisitor& visit);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The whole workbook at once.
Workbook readWorkbook(const QByteArray& bytes, const ReadLimits& limits = {});

}  // namespace brumelo::workbook
