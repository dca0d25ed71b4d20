#pragma once
// A workbook as read: its sheets in workbook order, each a sparse grid. Row and column indexes
// count from 0 (row 0 is the spreadsheet's row 1, column 0 is column A).
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "core/workbook/cell_value.h"

namespace brumelo::workbook {

class SheetRow {
 public:
  // Cells in ascending column order; a present cell may hold no value.
  std::vector<std::pair<int, std::optional<CellValue>>> cells;

  // The length of the row as a list: one past the last present cell.
  int cellSlots() const { return cells.empty() ? 0 : cells.back().first + 1; }
  // The value at a column: nothing when the cell is absent or empty.
  const CellValue* value(int column) const;
};

class Sheet {
 public:
  QString name;
  // Rows in ascending index order; rows that the file leaves out are not here.
  std::vector<std::pair<int, SheetRow>> rows;

  // One past the last row the file names.
  int rowCount() const { return rows.empty() ? 0 : rows.back().first + 1; }
  // The row at an index, or nothing when the file leaves it out.
  const SheetRow* row(int index) const;
};

class Workbook {
 public:
  std::vector<Sheet> sheets;

  const Sheet* sheet(const QString& name) const;
};

}  // namespace brumelo::workbook
