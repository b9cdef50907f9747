#pragma once
// The picture of one editor window, kept off screen between paints: a bitmap of the screen's
// format in a memory context, with the GDI+ canvas that draws on it. A paint draws into it and copies what
// it drew onto the window in one BitBlt, so that a window never shows a half-drawn paint; a
// paint of a part draws and copies only that part, the rest staying as the last paint left it.
// It is made again only when the window's size changes.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "editor/canvas.h"

namespace riser {

class GdiplusCanvas;

/// The header of a 32-bit top-down DIB of width x height pixels, as CreateDIBSection and
/// GetDIBits take it.
BITMAPINFO topDownDibInfo(int width, int height);

class BackBuffer {
 public:
  BackBuffer();
  ~BackBuffer();
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  /// Makes the picture width x height pixels, unless it has that size already; its pixels are
  /// undefined until painted. False when it could not be made (and then there is none).
  bool fit(int width, int height);
  /// Whether there is a picture, of what size.
  bool ready() const { return canvas_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }

  /// The canvas, to paint the whole picture anew: no scale, no clip. Only while ready.
  Canvas& repaint();
  /// The canvas, to paint only the part `box` of the picture (clipped to it).
  Canvas& repaintPart(const PixelBox& box);
  /// Copies the part `box` of the picture onto the same part of `target`.
  void copyTo(HDC target, const PixelBox& box);

  /// The picture row by row from the top, a pixel as 0x00RRGGBB; empty when there is none or
  /// it cannot be read.
  std::vector<std::uint32_t> pixels() const;

 private:
  void release();

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<GdiplusCanvas> canvas_;
};

}  // namespace riser
