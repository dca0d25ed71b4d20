#pragma once
// How a written cell looks. Colours are 0xRRGGBB; a default style is a plain cell.
#include <QtGlobal>
#include <optional>

namespace brumelo::workbook {

struct CellStyle {
  bool bold = false;
  std::optional<quint32> fontColor;
  std::optional<quint32> fillColor;
  bool centered = false;  // horizontal alignment
  bool wrapText = false;

  bool isPlain() const { return *this == CellStyle{}; }
  bool operator==(const CellStyle&) const = default;
};

// Bold white on blue, centred: the header row of every workbook this application writes.
inline CellStyle headerCellStyle() {
  CellStyle style;
  style.bold = true;
  style.fontColor = 0xFFFFFF;
  style.fillColor = 0x4472C4;
  style.centered = true;
  return style;
}

}  // namespace brumelo::workbook
