#pragma once
// Sums of amounts held in 64 bits: a synced row may already hold the largest value, so a sum stops
// at the edge of the range instead of overflowing.
#include <QtNumeric>
#include <limits>

namespace brumelo {

inline qint64 saturatingAdd(qint64 a, qint64 b) {
  qint64 sum = 0;
  if (!qAddOverflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace brumelo
