#pragma once
// Reads a workbook as the import does, with limits small enough that one input stays fast, and
// touches every value so that a cell built wrong is used. Only a WorkbookError may come out.
#include <QByteArray>

#include "core/workbook/workbook_error.h"
#include "core/workbook/workbook_reader.h"

namespace brumelo::fuzz {

inline void readAsImportDoes(const QByteArray& bytes) {
  workbook::ReadLimits limits;
  limits.maxFileBytes = 4 << 20;
  limits.maxEntries = 256;
  limits.maxEntryBytes = 8 << 20;
  limits.maxTotalBytes = 16 << 20;
  try {
    const workbook::Workbook book = workbook::readWorkbook(bytes, limits);
    qsizetype length = 0;
    for (const workbook::Sheet& sheet : book.sheets) {
      length += sheet.name.size();
      for (const auto& [index, row] : sheet.rows) {
        for (const auto& [column, value] : row.cells) {
          if (value) length += value->textForm().size();
        }
      }
    }
    static volatile qsizetype sink;
    sink = length;
  } catch (const workbook::WorkbookError&) {
  }
}

}  // namespace brumelo::fuzz
