/*
 * Checks the arithmetic that turns unscaled window sizes into physical pixels. Window geometry
 * drops fractions, whereas the minimum extent rounds the scaled client up before the frame is
 * added.
 */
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

TEST(WindowScaleTest, MinimumWindowHoldsTheScaledClientPlusTheFrame) {
  struct Case {
    double scale;
    WindowExtent frame;
    WindowExtent expected;
  };
  // The frame is added as given, not scaled: at 1.5 the width is 960 * 1.5 + 22 = 1462 and the
  // height 640 * 1.5 + 52 = 1012.
  const Case cases[] = {
      {1.0, {16, 39}, {976, 679}},  {1.5, {22, 52}, {1462, 1012}},
      {1.75, {0, 0}, {1680, 1120}}, {1.3, {0, 0}, {1248, 832}},  // 831.99... rounds up: the client never falls short
      {1.33, {0, 0}, {1277, 852}},                               // 1276.8 and 851.2 round up
  };
  for (const Case& c : cases) {
    const WindowExtent minimum = minimumWindowExtent({960, 640}, c.scale, c.frame);
    EXPECT_EQ(minimum, c.expected) << c.scale << ": " << minimum.width << "x" << minimum.height;
  }
}

}  // namespace
}  // namespace brumelo
