#include "support/x11_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace riser::test {
namespace {

// One channel of a pixel by the visual's mask, as 0..255.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const unsigned long maximum = mask >> shift;
  return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255u / maximum);
}

}  // namespace

WindowPixels readWindowPixels(Display* display, unsigned long window) {
  WindowPixels pixels;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return pixels;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.width = attributes.width;
  pixels.height = attributes.height;
  pixels.rgb.reserve(static_cast<std::size_t>(pixels.width) * pixels.height);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      pixels.rgb.push_back(channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                           channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return pixels;
}

}  // namespace riser::test
