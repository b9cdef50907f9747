/*
 * Turns windows, screen areas and PNG files into one form, rows of 0xRRGGBB values from the top
 * left, so that they can be compared or saved. X pixels are converted through the image's colour
 * masks and PNG files through a cairo surface. A source that can't be read gives an empty result
 * with no pixels.
 */
#include "support/x11_pixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <algorithm>
#include <cstddef>

namespace riser::test {
namespace {

// One channel of a pixel by the visual's mask, as 0..255.
std::uint32_t channel(unsigned long pixel, unsigned long mask) {
  // Without this, the loop below would never find a set bit.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  const unsigned long maximum = mask >> shift;
  // Scales to the full range: for mask 0xF800 the shift is 11 and the maximum 31, so 31 becomes
  // 255 and 16 becomes 131.
  return static_cast<std::uint32_t>(((pixel & mask) >> shift) * 255u / maximum);
}

// A box of a drawable's pixels; empty when the server refuses it.
WindowPixels readPixels(Display* display, unsigned long drawable, int x, int y, int width, int height) {
  WindowPixels pixels;
  XImage* image = XGetImage(display, drawable, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (image == nullptr) return pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      pixels.rgb.push_back(channel(pixel, image->red_mask) << 16 | channel(pixel, image->green_mask) << 8 |
                           channel(pixel, image->blue_mask));
    }
  }
  // Frees the pixel data along with the image structure.
  XDestroyImage(image);
  return pixels;
}

}  // namespace

WindowPixels readWindowPixels(Display* display, unsigned long window) {
  XWindowAttributes attributes{};
  // XGetImage raises a BadMatch error for a window that isn't viewable, so an unmapped window, or
  // one with an unmapped ancestor, returns empty here.
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable) return {};
  return readPixels(display, window, 0, 0, attributes.width, attributes.height);
}

WindowPixels readScreenPixels(Display* display, int x, int y, int width, int height) {
  // Reads the root window, so the result includes the windows shown over that area. The box must
  // lie within the screen.
  return readPixels(display, DefaultRootWindow(display), x, y, width, height);
}

int pixelsDiffering(const WindowPixels& shown, const WindowPixels& expected) {
  if (shown.width != expected.width || shown.height != expected.height || shown.rgb.size() != expected.rgb.size()) {
    // Different sizes count every shown pixel as wrong, and at least 1, so an empty capture never
    // matches a real picture. 100 x 50 against 100 x 51 gives 5000; two empty captures give 0.
    return std::max<int>(static_cast<int>(shown.rgb.size()), 1);
  }
  int differing = 0;
  for (std::size_t i = 0; i < shown.rgb.size(); ++i) differing += shown.rgb[i] != expected.rgb[i] ? 1 : 0;
  return differing;
}

WindowPixels readPngPixels(const std::filesystem::path& file) {
  WindowPixels pixels;
  cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS &&
      cairo_image_surface_get_format(image) != CAIRO_FORMAT_INVALID) {
    // Drawn onto an opaque image first, so that every format reads the same way.
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    // A new surface is black, so transparent parts of the picture come out blended with black.
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(rgb);
    const unsigned char* data = cairo_image_surface_get_data(rgb);
    const int stride = cairo_image_surface_get_stride(rgb);
    pixels.width = width;
    pixels.height = height;
    for (int y = 0; y < height; ++y) {
      // The stride is in bytes and may be wider than the row's pixels, so the step is made on the
      // byte pointer before the cast.
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      // The top byte of an RGB24 pixel is unused, so it is masked off to keep comparisons exact.
      for (int x = 0; x < width; ++x) pixels.rgb.push_back(row[x] & 0xFFFFFFu);
    }
    cairo_surface_destroy(rgb);
  }
  cairo_surface_destroy(image);
  return pixels;
}

bool writePngPixels(const WindowPixels& pixels, const std::filesystem::path& file) {
  if (pixels.width <= 0 || pixels.height <= 0) return false;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < pixels.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < pixels.width; ++x) row[x] = pixels.at(x, y);
  }
  // Tells cairo that the pixels were changed directly, behind its drawing calls, before it reads
  // them for the PNG.
  cairo_surface_mark_dirty(image);
  const bool written = cairo_surface_write_to_png(image, file.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(image);
  return written;
}

}  // namespace riser::test
