#pragma once
// A Canvas that draws with the GDI+ flat API onto a device context. It lives as long as the
// context it draws on and serves paint after paint: the font family, one pen, one brush, the
// string formats and every font a paint asked for are made once and reused, and so is the
// graphics object while paints ask for the same clip, so that a paint makes no GDI+ object of
// its own. A failing call draws nothing and leaves the rest alone.
//
// A paint of a part (clipToPixels) clips the context and skips every primitive that cannot
// touch the part, which draws the same pixels as drawing it clipped would: GDI+ on Wine does
// the whole work of a text before clipping its pixels away.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "editor/canvas.h"

namespace Gdiplus {
class GpGraphics;
}  // namespace Gdiplus

namespace riser {

/// Starts GDI+ (version 1, background thread, external codecs); 0 when it did not start.
std::uintptr_t startGdiplus();
void shutdownGdiplus(std::uintptr_t token);

class GdiplusCanvas final : public Canvas {
 public:
  /// A graphics object on `dc` with anti-aliased shapes and text, set in "Segoe UI",
  /// "Microsoft Sans Serif" or "Tahoma", else the generic sans-serif family, else any installed
  /// family. Without a running GDI+ the canvas draws nothing. The context must outlive it.
  explicit GdiplusCanvas(HDC dc);
  /// Deletes the graphics object and everything made for it.
  ~GdiplusCanvas() override;
  GdiplusCanvas(const GdiplusCanvas&) = delete;
  GdiplusCanvas& operator=(const GdiplusCanvas&) = delete;

  /// False when no graphics object could be made for the context.
  bool ok() const;

  /// Starts drawing anew on the same context: no scale and no clip, as when made; the pixels
  /// are kept until drawn over.
  void restart();
  /// Draws from now on only inside `box`, in the context's pixels whatever the world's scale,
  /// until restart: a repaint of a part of the picture that leaves the rest as it was.
  void clipToPixels(const PixelBox& box);
  /// Finishes what has been drawn, so that the context's pixels hold it.
  void flush();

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
  /// The GDI+ objects, defined where the GDI+ headers are included.
  struct Objects;

  /// The graphics object of this paint, made on the context clipped as asked when the last
  /// one was made for another clip; null when none can be made.
  Gdiplus::GpGraphics* graphics();
  /// Whether something drawn within the world box from (left, top) to (right, bottom), grown by
  /// `reach` world units on every side, can change a pixel inside the clip.
  bool mayTouchClip(float left, float top, float right, float bottom, float reach) const;

  HDC dc_;
  std::unique_ptr<Objects> objects_;
  // The world's scale and move since restart, the clip in the context's pixels, and whether the
  // graphics object still has the transform of the paint before.
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float offsetX_ = 0.0f;  // where the world's origin lies, in the context's pixels
  float offsetY_ = 0.0f;
  std::optional<PixelBox> clip_;
  bool fresh_ = false;
};

}  // namespace riser
