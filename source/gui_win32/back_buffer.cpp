#include "gui_win32/back_buffer.h"

#include <algorithm>

#include "gui_win32/canvas_gdiplus.h"

namespace riser {

BITMAPINFO topDownDibInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

BackBuffer::BackBuffer() = default;

BackBuffer::~BackBuffer() { release(); }

void BackBuffer::release() {
  // The canvas draws on the context, so it goes first.
  canvas_.reset();
  if (dc_ != nullptr) {
    if (oldBitmap_ != nullptr) SelectObject(dc_, oldBitmap_);
    DeleteDC(dc_);
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  dc_ = nullptr;
  bitmap_ = nullptr;
  oldBitmap_ = nullptr;
  width_ = 0;
  height_ = 0;
}

bool BackBuffer::fit(int width, int height) {
  if (ready() && width == width_ && height == height_) return true;
  release();
  if (width <= 0 || height <= 0) return false;
  // A bitmap of the screen's format, as the window's own paints would draw on, rather than a
  // 32-bit DIB section: on a context of one, Wine's GDI+ keeps the alpha channel by drawing
  // every shape in software through a temporary context and bitmap of its own, several times
  // slower than through GDI.
  HDC screen = GetDC(nullptr);
  bitmap_ = screen != nullptr ? CreateCompatibleBitmap(screen, width, height) : nullptr;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  dc_ = bitmap_ != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
  if (dc_ == nullptr) {
    release();
    return false;
  }
  oldBitmap_ = SelectObject(dc_, bitmap_);
  width_ = width;
  height_ = height;
  canvas_ = std::make_unique<GdiplusCanvas>(dc_);
  return true;
}

Canvas& BackBuffer::repaint() {
  canvas_->restart();
  return *canvas_;
}

Canvas& BackBuffer::repaintPart(const PixelBox& box) {
  canvas_->restart();
  canvas_->clipToPixels(box);
  return *canvas_;
}

void BackBuffer::copyTo(HDC target, const PixelBox& box) {
  if (!ready() || target == nullptr) return;
  const int left = std::clamp(box.x, 0, width_);
  const int top = std::clamp(box.y, 0, height_);
  const int right = std::clamp(box.x + std::max(box.width, 0), left, width_);
  const int bottom = std::clamp(box.y + std::max(box.height, 0), top, height_);
  if (right == left || bottom == top) return;
  canvas_->flush();
  BitBlt(target, left, top, right - left, bottom - top, dc_, left, top, SRCCOPY);
}

std::vector<std::uint32_t> BackBuffer::pixels() const {
  std::vector<std::uint32_t> pixels;
  if (!ready()) return pixels;
  pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  BITMAPINFO info = topDownDibInfo(width_, height_);
  canvas_->flush();
  GdiFlush();
  // GetDIBits wants the bitmap out of any context.
  SelectObject(dc_, oldBitmap_);
  const int rows = GetDIBits(dc_, bitmap_, 0, static_cast<UINT>(height_), pixels.data(), &info, DIB_RGB_COLORS);
  SelectObject(dc_, bitmap_);
  if (rows != height_) pixels.clear();
  for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
  return pixels;
}

}  // namespace riser
