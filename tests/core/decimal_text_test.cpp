/*
 * Runs decimalText over a table of values, decimal counts and expected texts.
 */
#include "core/decimal_text.h"

#include <gtest/gtest.h>

namespace brumelo {
namespace {

TEST(DecimalTextTest, HalvesRoundAwayFromZero) {
  // The halves are exact in binary, so 0.125 is a true tie; -0.04 loses its minus sign.
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {12.5, 0, "13"},     {-12.5, 0, "-13"}, {0.125, 2, "0.13"}, {-0.125, 2, "-0.13"}, {100.0, 1, "100.0"},
      {-25.0, 1, "-25.0"}, {-0.04, 1, "0.0"}, {0.0, 1, "0.0"},    {2.5, 0, "3"},        {1.25, 1, "1.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(decimalText(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}

}  // namespace
}  // namespace brumelo
