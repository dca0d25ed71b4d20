#pragma once
// Writes an xlsx workbook and hands back its bytes. Sheets are addressed by the index addSheet
// gives (the first sheet is 0). A failed call is remembered and makes encode() give nothing, so
// callers check once at the end.
#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "core/workbook/workbook_cell_style.h"

namespace brumelo::workbook {

class WorkbookWriter {
 public:
  // A workbook whose first sheet has this name.
  explicit WorkbookWriter(const QString& firstSheetName);
  ~WorkbookWriter();
  WorkbookWriter(const WorkbookWriter&) = delete;
  WorkbookWriter& operator=(const WorkbookWriter&) = delete;

  // Appends a sheet and returns its index, or -1 when the name is not a valid sheet name.
  int addSheet(const QString& name);

  // A text cell. An empty text writes no cell (only the style, when there is one); a text longer
  // than a cell can hold is cut to the limit.
  void setText(int sheet, int row, int column, const QString& text, const CellStyle& style = {});
  // A number cell holding the value cut toward zero.
  void setInteger(int sheet, int row, int column, double value, const CellStyle& style = {});
  // A number cell holding the value as it is.
  void setNumber(int sheet, int row, int column, double value, const CellStyle& style = {});
  // Width in the spreadsheet's character units.
  void setColumnWidth(int sheet, int column, double width);

  // The encoded workbook; nothing when any call failed or encoding failed. The writer is spent
  // afterwards.
  std::optional<QByteArray> encode();

  // The most characters one cell's text can hold.
  static constexpr int kMaxTextLength = 32767;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace brumelo::workbook
