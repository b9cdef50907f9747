#pragma once
// A window's pixels read back from the X server (XGetImage), for comparison with a picture
// drawn off screen.

#include <cstdint>
#include <vector>

typedef struct _XDisplay Display;

namespace riser::test {

struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row; empty when unreadable

  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

/// The pixels of a viewable window of a 24-bit TrueColor screen.
WindowPixels readWindowPixels(Display* display, unsigned long window);

}  // namespace riser::test
