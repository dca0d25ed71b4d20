#pragma once
// The colours that carry meaning on the calendar tab, in both themes.
#include <QColor>

#include "theme/app_theme.h"

namespace brumelo {

// The selected day, today, the Saturday heading and the day's total.
inline QColor calendarAccent() { return AppTheme::active().colorScheme().primary; }
// A day over its allowance, the Sunday heading.
inline QColor calendarOver() { return AppTheme::active().colorScheme().error; }
// A day within its allowance.
inline QColor calendarWithin() { return QColor::fromRgba(0xFF22C55E); }

inline QColor withAlphaF(QColor color, qreal alpha) {
  color.setAlphaF(alpha);
  return color;
}

}  // namespace brumelo
