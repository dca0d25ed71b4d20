#pragma once
// Spending sums in 64 bits. A synced row can hold an amount at the edge of the range, so a sum
// stops at the range's end instead of wrapping, as SQLite's CAST already does for one amount.
#include <QtNumeric>
#include <limits>

namespace brumelo {

inline qint64 saturatingAdd(qint64 sum, qint64 amount) {
  qint64 result = 0;
  if (!qAddOverflow(sum, amount, &result)) return result;
  return amount > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace brumelo
