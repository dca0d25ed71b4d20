#pragma once
// Measures and the accent colour that the expense table's panels share.
#include <QColor>

namespace brumelo {

inline constexpr int kExpenseTableRowHeight = 60;
inline constexpr int kFilterPanelWidth = 280;

// The colour of what is selected or active, in both themes.
inline QColor expenseTableAccent() { return QColor(0x00, 0xB4, 0xB4); }
// The destructive red of delete buttons.
inline QColor expenseTableDanger() { return QColor(0xEF, 0x44, 0x44); }

}  // namespace brumelo
