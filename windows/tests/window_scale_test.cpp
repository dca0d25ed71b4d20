#include "window_scale.h"

#include <gtest/gtest.h>

namespace brumelo {
namespace {

TEST(WindowScaleTest, MainWindowAtCommonDpisTruncatesTowardZero) {
  struct Case {
    unsigned dpi;
    WindowGeometry expected;
  };
  const Case cases[] = {
      {96, {10, 10, 1200, 800}},
      {120, {12, 12, 1500, 1000}},  // 12.5 truncates
      {144, {15, 15, 1800, 1200}},
  };
  for (const Case& c : cases) {
    const WindowGeometry scaled = scaleWindowGeometry({10, 10, 1200, 800}, scaleFactorForDpi(c.dpi));
    EXPECT_EQ(scaled, c.expected) << c.dpi << " DPI: " << scaled.x << "," << scaled.y << " " << scaled.width << "x"
                                  << scaled.height;
  }
}

TEST(WindowScaleTest, NegativeOriginTruncatesTowardZero) {
  // A monitor left of the primary one has negative coordinates.
  EXPECT_EQ(scaleWindowGeometry({-11, -1, 3, 1}, 1.25), (WindowGeometry{-13, -1, 3, 1}));
}

}  // namespace
}  // namespace brumelo
