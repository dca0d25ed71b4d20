#pragma once
// Arithmetic on amounts held in 64 bits: a synced row may already hold the largest value (or a
// real beyond it), so a sum, a difference or a product stops at the edge of the range instead of
// overflowing, and a real amount becomes an integer without undefined behaviour. Every conversion
// of a real amount (or of a figure made from amounts) to an integer goes through
// truncatedAmount, roundedAmount or AmountTotal.
#include <QtNumeric>
#include <cmath>
#include <limits>

#include "core/error.h"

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

// Adds `amount` to `sum` as the ledger's SUM of integers does: past the edge of 64 bits it fails
// as SQLite's "integer overflow" does (an AppException), so a sum folded outside SQL is an error,
// never a wrong figure.
inline void addAsLedgerSum(qint64& sum, qint64 amount) {
  if (qAddOverflow(sum, amount, &sum)) throw AppException(QStringLiteral("integer overflow"), FailureCause::other);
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
// fractions first and the sum is then cut to its integer part, so 1.50 + 2.75 is 4, not 3. The
// total is kept exactly (whole parts in 128 bits, fractions apart), so it does not depend on the
// order of the amounts and a large amount loses none of the small ones; an amount beyond the range
// counts as the edge it stops at, and only the total read as 64 bits stops at the edge.
class AmountTotal {
 public:
  void add(double amount) {
    if (std::isnan(amount)) return;
    const double whole = std::trunc(amount);
    whole_ += truncatedAmount(whole);
    if (std::isfinite(amount)) fraction_ += amount - whole;
  }
  // The total so far rounded to whole units, halves away from zero; later amounts add to that.
  void round() {
    settle();
    const int direction = sign();
    if (direction > 0) whole_ += static_cast<__int128>(std::floor(fraction_ + 0.5));
    if (direction < 0) whole_ += static_cast<__int128>(std::ceil(fraction_ - 0.5));
    if (direction == 0) whole_ = 0;
    fraction_ = 0;
  }
  // The total cut toward zero, stopping at the edge of the range.
  qint64 whole() const {
    AmountTotal copy = *this;
    copy.settle();
    __int128 value = copy.whole_;
    const int direction = copy.sign();
    if (direction > 0 && copy.fraction_ < 0) value -= 1;
    if (direction < 0 && copy.fraction_ > 0) value += 1;
    if (direction == 0) value = 0;
    if (value > std::numeric_limits<qint64>::max()) return std::numeric_limits<qint64>::max();
    if (value < std::numeric_limits<qint64>::min()) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
  }

 private:
  // Moves the whole units of the fractions' sum over, leaving a fraction below 1 in magnitude.
  void settle() {
    const double carried = std::trunc(fraction_);
    whole_ += static_cast<__int128>(carried);
    fraction_ -= carried;
  }
  // The sign of the settled total.
  int sign() const {
    if (whole_ != 0) return whole_ > 0 ? 1 : -1;
    return fraction_ > 0 ? 1 : (fraction_ < 0 ? -1 : 0);
  }

  __int128 whole_ = 0;
  double fraction_ = 0;
};

}  // namespace brumelo
