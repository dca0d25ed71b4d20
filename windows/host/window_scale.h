#pragma once
// Logical window geometry to physical pixels, free of any system header so that it is tested
// natively as well as under wine.

namespace brumelo {

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const WindowGeometry&) const = default;
};

struct WindowExtent {
  int width = 0;
  int height = 0;

  bool operator==(const WindowExtent&) const = default;
};

// 1.0 at 96 DPI.
double scaleFactorForDpi(unsigned dpi);

// Each value times the scale, truncated toward zero (12.5 becomes 12).
WindowGeometry scaleWindowGeometry(const WindowGeometry& logical, double scale);

// The smallest outer size of a window whose client area must hold `logicalClient` at `scale`:
// the client scaled and rounded up (so it never falls short by a pixel) plus `frame`, the
// physical pixels the title bar and borders take.
WindowExtent minimumWindowExtent(const WindowExtent& logicalClient, double scale, const WindowExtent& frame);

}  // namespace brumelo
