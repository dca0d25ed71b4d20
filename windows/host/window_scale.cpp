/*
 * Turns a monitor's DPI into a factor and applies it to logical window sizes and positions.
 */
#include "window_scale.h"

#include <cmath>

namespace brumelo {

double scaleFactorForDpi(unsigned dpi) { return static_cast<double>(dpi) / 96.0; }

WindowGeometry scaleWindowGeometry(const WindowGeometry& logical, double scale) {
  const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
  return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

WindowExtent minimumWindowExtent(const WindowExtent& logicalClient, double scale, const WindowExtent& frame) {
  // At 1.25 a client width of 801 gives 1001.25, so 1002; the frame is already physical and stays
  // unscaled.
  const auto scaledUp = [scale](int value) { return static_cast<int>(std::ceil(value * scale)); };
  return {scaledUp(logicalClient.width) + frame.width, scaledUp(logicalClient.height) + frame.height};
}

}  // namespace brumelo
