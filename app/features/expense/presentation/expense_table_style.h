#pragma once
// Measures and the accent colour that the expense table's panels share.
#include <QColor>

#include "theme/app_theme.h"

namespace brumelo {

inline constexpr int kExpenseTableRowHeight = 60;
inline constexpr int kFilterPanelWidth = 280;

// The colour of what is selected or active, in both themes.
inline QColor expenseTableAccent() { return AppTheme::active().colorScheme().primary; }
// The destructive red of delete buttons.
inline QColor expenseTableDanger() { return AppTheme::active().colorScheme().error; }

}  // namespace brumelo
