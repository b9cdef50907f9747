#pragma once
// A window's pixels read back from the X server (XGetImage), for comparison with a picture
// drawn off screen, and pictures read from and written to PNG files.

#include <cstdint>
#include <filesystem>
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
/// A box of the screen as it shows, every window in it.
WindowPixels readScreenPixels(Display* display, int x, int y, int width, int height);

/// How many pixels of `shown` differ from `expected`; all of them when the sizes differ.
int pixelsDiffering(const WindowPixels& shown, const WindowPixels& expected);

/// The pixels of a PNG file, without alpha; empty when it cannot be read.
WindowPixels readPngPixels(const std::filesystem::path& file);
/// Writes the pixels as an opaque PNG file; false when it could not be written.
bool writePngPixels(const WindowPixels& pixels, const std::filesystem::path& file);

}  // namespace riser::test
