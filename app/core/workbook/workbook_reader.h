#pragma once
// Reads an xlsx workbook from bytes in memory. Every part is reached through the package's own
// relationships; the file is treated as hostile (see ReadLimits). Throws WorkbookError when the
// bytes are not a readable workbook.
#include <QByteArray>

#include "core/workbook/read_limits.h"
#include "core/workbook/workbook.h"

namespace brumelo::workbook {

Workbook readWorkbook(const QByteArray& bytes, const ReadLimits& limits = {});

}  // namespace brumelo::workbook
