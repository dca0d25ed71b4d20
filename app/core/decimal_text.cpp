/*
 * Settles the rounding with std::round on the scaled value, leaving QString::number only to print
 * it; infinities and NaN skip the scaling.
 */
#include "core/decimal_text.h"

#include <cmath>

namespace brumelo {

QString decimalText(double value, int decimals) {
  if (!std::isfinite(value)) return QString::number(value);
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0.0"
  return QString::number(rounded, 'f', decimals);
}

}  // namespace brumelo
