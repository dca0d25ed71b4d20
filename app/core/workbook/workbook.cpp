/*
 * Finds sheets, rows and cells, and answers with pointers into the workbook's own vectors, or
 * null. Rows and cells are found by binary search and so must stay sorted; sheet names are
 * compared exactly, the first match winning. Changing a vector can invalidate its pointers.
 */
#include "core/workbook/workbook.h"

#include <algorithm>

namespace brumelo::workbook {

const CellValue* SheetRow::value(int column) const {
  const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const auto& cell, int wanted) { return cell.first < wanted; });
  if (it == cells.end() || it->first != column || !it->second) return nullptr;
  return &*it->second;
}

const SheetRow* Sheet::row(int index) const {
  const auto it =
      std::lower_bound(rows.begin(), rows.end(), index, [](const auto& row, int wanted) { return row.first < wanted; });
  if (it == rows.end() || it->first != index) return nullptr;
  return &it->second;
}

const Sheet* Workbook::sheet(const QString& name) const {
  for (const Sheet& s : sheets) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace brumelo::workbook
