#pragma once
// Adding amounts that may sit at the ends of the 64-bit range: a synced row can hold an amount the
// ledger's CAST already clamped, so a sum clamps the same way instead of overflowing.
#include <QtNumeric>
#include <limits>

namespace brumelo {

inline qint64 saturatingAdd(qint64 a, qint64 b) {
  qint64 sum = 0;
  if (!qAddOverflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace brumelo
