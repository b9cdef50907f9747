#pragma once
// A Canvas that draws with cairo into an image in memory and writes it as PNG: the editor's
// picture without a window system (native builds only).

#include <filesystem>
#include <span>
#include <string_view>

#include "editor/canvas.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo cairo_t;

namespace riser {

class CairoCanvas final : public Canvas {
 public:
  /// An image of width x height pixels, transparent black until drawn on.
  CairoCanvas(int width, int height);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  /// False once cairo could not make the image or has stopped drawing on it.
  bool ok() const;
  /// Starts drawing anew on the same image: scale and drawing state as when made, the pixels
  /// kept until drawn over. A picture painted again and again needs no new image each time.
  void restart();
  /// Draws from now on only inside `box`, in the image's pixels whatever the world's scale,
  /// until restart: a repaint of a part of the picture that leaves the rest as it was.
  void clipToPixels(const PixelBox& box);
  /// The colour of one pixel (not premultiplied); 0 outside the image.
  Argb pixel(int x, int y) const;
  /// The image itself, for copying it elsewhere (onto a window); the canvas keeps owning it.
  cairo_surface_t* surface() const { return surface_; }
  /// Writes the image as a PNG file; false when it could not be written.
  bool writePng(const std::filesystem::path& file) const;
  /// The font family texts are set in: "Segoe UI" when installed, else the generic sans-serif.
  static const char* fontFamily();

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
  void setColour(Argb colour);
  // Adds the arc of the ellipse in `box` to the path; false (nothing added) for a box cairo
  // cannot scale to.
  bool addEllipticArc(const Rect& box, double startRadians, double endRadians);
  void stroke(float penWidth);

  int width_;
  int height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace riser
