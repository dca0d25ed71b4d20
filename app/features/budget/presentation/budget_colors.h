#pragma once
// The colours that carry meaning on the budget screens.
#include <QColor>

namespace brumelo::budgetColors {

inline QColor over() { return QColor::fromRgba(0xFFF44336); }          // 100 % used, over budget
inline QColor nearLimit() { return QColor::fromRgba(0xFFFF9800); }     // from 80 % used
inline QColor fixedExpense() { return QColor::fromRgba(0xFFF57C00); }  // fixed expenses taken from the budget

// The colour of a category's usage: red from 100 %, orange from 80 %, else `normal`.
inline QColor usage(double rate, const QColor& normal) {
  if (rate >= 1.0) return over();
  if (rate >= 0.8) return nearLimit();
  return normal;
}

}  // namespace brumelo::budgetColors
