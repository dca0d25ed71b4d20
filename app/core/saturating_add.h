#pragma once
// Arithmetic on amounts held in 64 bits: a synced row may already hold the largest value (or a
// real beyond it), so a sum, a difference or a product stops at the edge of the range instead of
// overflowing, and a real amount becomes an integer without undefined behaviour.
#include <QtNumeric>
#include <cmath>
#include <limits>

namespace brumelo {

inline qint64 saturatingAdd(qint64 a, qint64 b) {
  qint64 sum = 0;
  if (!qAddOverflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 saturatingSubtract(qint64 a, qint64 b) {
  qint64 difference = 0;
  if (!qSubOverflow(a, b, &difference)) return difference;
  return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

inline qint64 saturatingMultiply(qint64 a, qint64 b) {
  qint64 product = 0;
  if (!qMulOverflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// The magnitude of `a`; that of the most negative value stops at the largest.
inline qint64 saturatingAbs(qint64 a) {
  return a == std::numeric_limits<qint64>::min() ? std::numeric_limits<qint64>::max() : (a < 0 ? -a : a);
}

// The integer part of `amount`, toward zero, as SQLite's CAST takes it: beyond the range it stops
// at the edge, NaN is 0.
inline qint64 truncatedAmount(double amount) {
  if (std::isnan(amount)) return 0;
  // 2^63 is exact as a double; every double below it converts without overflow.
  constexpr double kEdge = 9223372036854775808.0;
  if (amount >= kEdge) return std::numeric_limits<qint64>::max();
  if (amount <= -kEdge) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(amount);
}

// `amount` rounded with halves away from zero, stopping at the edge of the range (NaN is 0).
inline qint64 roundedAmount(double amount) { return truncatedAmount(std::round(amount)); }

// A total of real amounts as the ledger's SUM and a CAST take it: the amounts are added with their
// fractions first and the sum is then cut to its integer part, so 1.50 + 2.75 is 4, not 3; a sum
// beyond the range stops at its edge.
class AmountTotal {
 public:
  void add(double amount) { sum_ += amount; }
  qint64 whole() const { return truncatedAmount(sum_); }

 private:
  double sum_ = 0;
};

}  // namespace brumelo
