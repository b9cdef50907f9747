#pragma once
// A Canvas that draws with the GDI+ flat API onto a device context, for one paint: the
// graphics object and the font family live as long as the canvas, every pen, brush, font and
// string format only as long as the call that uses it. A failing call draws nothing and leaves
// the rest alone.

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "editor/canvas.h"

namespace riser {

/// Starts GDI+ (version 1, background thread, external codecs); 0 when it did not start.
std::uintptr_t startGdiplus();
void shutdownGdiplus(std::uintptr_t token);

class GdiplusCanvas final : public Canvas {
 public:
  /// A graphics object on `dc` with anti-aliased shapes and text, set in "Segoe UI",
  /// "Microsoft Sans Serif" or "Tahoma", else the generic sans-serif family, else any installed
  /// family. Without a running GDI+ the canvas draws nothing.
  explicit GdiplusCanvas(HDC dc);
  /// Deletes the graphics object, which flushes what it drew into the context.
  ~GdiplusCanvas() override;
  GdiplusCanvas(const GdiplusCanvas&) = delete;
  GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

  /// False when no graphics object could be made for the context.
  bool ok() const { return graphics_ != nullptr; }

  void scaleWorld(float sx, float sy) override;
  void translateWorld(float dx, float dy) override;
  void clear(Argb colour) override;
  void fillRect(const Rect& box, Argb colour) override;
  void fillEllipse(const Rect& box, Argb colour) override;
  void drawEllipse(const Rect& box, Argb colour, float penWidth) override;
  void drawArc(const Rect& box, float startDegrees, float sweepDegrees, Argb colour, float penWidth) override;
  void drawLine(Point from, Point to, Argb colour, float penWidth) override;
  void drawPolyline(std::span<const Point> points, Argb colour, float penWidth) override;
  void drawText(std::string_view text, const Rect& box, const TextStyle& style) override;
  float textAdvance(std::string_view text, const TextStyle& style) override;

 private:
  // The opaque GpGraphics and GpFontFamily of the flat API.
  void* graphics_ = nullptr;
  void* fontFamily_ = nullptr;
};

}  // namespace riser
