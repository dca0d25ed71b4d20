#include "core/saturating_add.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace brumelo {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

TEST(SaturatingAdd, SumsDifferencesAndProductsStopAtTheEdges) {
  EXPECT_EQ(saturatingAdd(2, 3), 5);
  EXPECT_EQ(saturatingAdd(kMax, 1), kMax);
  EXPECT_EQ(saturatingAdd(kMin, -1), kMin);
  EXPECT_EQ(saturatingAdd(kMax, kMin), -1);
  EXPECT_EQ(saturatingSubtract(10, 4), 6);
  EXPECT_EQ(saturatingSubtract(kMin, 1), kMin);
  EXPECT_EQ(saturatingSubtract(0, kMin), kMax);
  EXPECT_EQ(saturatingMultiply(30000, 3), 90000);
  EXPECT_EQ(saturatingMultiply(kMax / 2, 3), kMax);
  EXPECT_EQ(saturatingMultiply(kMax / 2, -3), kMin);
  EXPECT_EQ(saturatingMultiply(kMin, -1), kMax);
  EXPECT_EQ(saturatingAbs(-7), 7);
  EXPECT_EQ(saturatingAbs(kMin), kMax);
}

TEST(SaturatingAdd, RealAmountsBecomeWholeNumbersWithinTheRange) {
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    double amount;
    qint64 truncated;
    qint64 rounded;
  } const cases[] = {
      {1.5, 1, 2},
      {-1.5, -1, -2},
      {2.49, 2, 2},
      {1e19, kMax, kMax},
      {-1e19, kMin, kMin},
      {1e300, kMax, kMax},
      {-5e18, -5000000000000000000, -5000000000000000000},
      {9223372036854775807.0, kMax, kMax},  // the nearest double is 2^63, just past the edge
      {infinity, kMax, kMax},
      {-infinity, kMin, kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncatedAmount(c.amount), c.truncated) << c.amount;
    EXPECT_EQ(roundedAmount(c.amount), c.rounded) << c.amount;
  }
}

TEST(SaturatingAdd, TotalsAddTheFractionsBeforeCutting) {
  AmountTotal small;
  small.add(1.50);
  small.add(2.75);
  EXPECT_EQ(small.whole(), 4);  // cutting each first would give 3

  AmountTotal beyond;
  beyond.add(1e19);
  beyond.add(1e19);
  EXPECT_EQ(beyond.whole(), kMax);

  AmountTotal negative;
  negative.add(-1e19);
  negative.add(-0.5);
  EXPECT_EQ(negative.whole(), kMin);

  EXPECT_EQ(AmountTotal().whole(), 0);
}

// The total is exact until it is read: amounts at both edges and a small one give the same figure
// in every order, and a fraction is never lost beside a large whole part.
TEST(SaturatingAdd, TotalsAreExactWhateverTheOrder) {
  const std::vector<std::vector<double>> orders{{9.3e18, -9.3e18, 43}, {43, 9.3e18, -9.3e18}, {-9.3e18, 43, 9.3e18}};
  for (const std::vector<double>& order : orders) {
    AmountTotal total;
    for (const double amount : order) total.add(amount);
    EXPECT_EQ(total.whole(), 42);  // each beyond the range counts as its edge: MAX + MIN + 43
  }
  AmountTotal mixed;
  mixed.add(-3);
  mixed.add(0.25);
  EXPECT_EQ(mixed.whole(), -2);  // -2.75 cut toward zero

  // Rounded after each addition, halves away from zero: 0.5 → 1, then 1.5 → 2; -0.5 → -1.
  AmountTotal halves;
  halves.add(0.5);
  halves.round();
  halves.add(0.5);
  halves.round();
  EXPECT_EQ(halves.whole(), 2);
  AmountTotal below;
  below.add(-0.5);
  below.round();
  EXPECT_EQ(below.whole(), -1);
}

}  // namespace
}  // namespace brumelo
