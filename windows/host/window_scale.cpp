#include "window_scale.h"

namespace brumelo {

double scaleFactorForDpi(unsigned dpi) { return static_cast<double>(dpi) / 96.0; }

WindowGeometry scaleWindowGeometry(const WindowGeometry& logical, double scale) {
  const auto scaled = [scale](int value) { return static_cast<int>(value * scale); };
  return {scaled(logical.x), scaled(logical.y), scaled(logical.width), scaled(logical.height)};
}

}  // namespace brumelo
