#pragma once
// The drawing surface the editor paints on. Geometry is in world units (design units once the
// paint has scaled the world); every primitive is drawn anti-aliased and nothing is cached
// between calls.

#include <cstdint>
#include <span>
#include <string_view>

namespace riser {

/// A colour as 0xAARRGGBB.
using Argb = std::uint32_t;

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

/// A box: top-left corner, width and height.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};

/// A part of an image or window in its pixels, whatever the world's scale.
struct PixelBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelBox&) const = default;
};

enum class TextAlign { left, centre };

/// How drawText sets a text: the size is in world units, so text scales with the world.
struct TextStyle {
  float size = 10.0f;
  bool bold = false;
  Argb colour = 0xFF000000u;
  TextAlign align = TextAlign::left;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  /// Multiplies the world transform by a scale, applied before the current transform.
  virtual void scaleWorld(float sx, float sy) = 0;
  /// Multiplies the world transform by a move, applied before the current transform.
  virtual void translateWorld(float dx, float dy) = 0;
  /// Sets every pixel of the surface to the colour, whatever the transform.
  virtual void clear(Argb colour) = 0;
  virtual void fillRect(const Rect& box, Argb colour) = 0;
  /// The ellipse inscribed in the box.
  virtual void fillEllipse(const Rect& box, Argb colour) = 0;
  virtual void drawEllipse(const Rect& box, Argb colour, float penWidth) = 0;
  /// Part of the ellipse inscribed in the box; degrees clockwise from the positive x axis
  /// (y points down).
  virtual void drawArc(const Rect& box, float startDegrees, float sweepDegrees, Argb colour, float penWidth) = 0;
  virtual void drawLine(Point from, Point to, Argb colour, float penWidth) = 0;
  /// One open line through the points in order.
  virtual void drawPolyline(std::span<const Point> points, Argb colour, float penWidth) = 0;
  /// UTF-8 text on one line in the box: vertically centred, never wrapped, cut at a character
  /// and ended with an ellipsis when it is wider than the box.
  virtual void drawText(std::string_view text, const Rect& box, const TextStyle& style) = 0;
  /// How far the UTF-8 text's glyphs advance at the style's size and weight, in world units,
  /// trailing blanks included: a caret after the text stands that far from where drawText
  /// starts the glyphs (a sixth of an em into a left-aligned box).
  virtual float textAdvance(std::string_view text, const TextStyle& style) = 0;
};

}  // namespace riser
