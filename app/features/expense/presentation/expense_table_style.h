#pragma once
// Measures and the accent colour that the expense table's panels share.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "theme/app_theme.h"

namespace brumelo {

inline constexpr int kExpenseTableRowHeight = 60;
inline constexpr int kFilterPanelWidth = 280;
// The space between a cell's edge and its text.
inline constexpr int kExpenseTableCellPadding = 8;

// The font of the amount column, which the column is measured with.
inline QFont expenseTableAmountFont() { return AppTheme::font(14, QFont::DemiBold); }

// The colour of what is selected or active, in both themes.
inline QColor expenseTableAccent() { return AppTheme::active().colorScheme().primary; }
// The destructive red of delete buttons.
inline QColor expenseTableDanger() { return AppTheme::active().colorScheme().error; }

// A line of a painted row, elided to `rect`. Plain text: a store named "<b>x</b>" is drawn as typed.
inline void drawElidedText(QPainter& painter, const QRect& rect, const QFont& font, const QColor& color,
                           const QString& text) {
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width()));
}

}  // namespace brumelo
