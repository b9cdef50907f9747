/*
 * Draws shapes and text on a Windows device context through the flat GDI+ functions. GDI+ has to
 * be started before a canvas is made, and the canvas has to be gone before the shutdown, because
 * its graphics object belongs to that session. The canvas holds only the graphics object between
 * calls; pens, brushes and fonts are built inside each drawing method by small owning structs. A
 * method whose input is not finite, or whose drawing object cannot be made, returns without
 * drawing and reports nothing, so one bad shape does not stop the rest of the paint.
 */
#include "platform/canvas_gdiplus.h"

#include <gdiplus.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/utf16_win32.h"

namespace riser {
namespace {

namespace gp = Gdiplus;
namespace flat = Gdiplus::DllExports;

// The canvas keeps its graphics object as an untyped pointer; the flat functions need the GDI+
// type back.
gp::GpGraphics* asGraphics(void* graphics) { return static_cast<gp::GpGraphics*>(graphics); }

// False as soon as one value is NaN or infinite. The drawing methods pass all their coordinates
// and widths through here before GDI+ sees them.
bool finite(std::initializer_list<float> values) {
  for (const float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Each drawing object is made for one call: these delete it when the call ends, whether or
// not it was made.
struct Pen {
  // UnitWorld makes the width follow the world transform: a width of 1.5 under scaleWorld(2, 2)
  // covers 3 pixels.
  Pen(Argb colour, float width) { flat::GdipCreatePen1(colour, width, gp::UnitWorld, &pen); }
  ~Pen() {
    if (pen != nullptr) flat::GdipDeletePen(pen);
  }
  // A copy would hold the same handle and delete it a second time; the other owning structs forbid
  // copying for the same reason.
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  gp::GpPen* pen = nullptr;
};

struct Brush {
  explicit Brush(Argb colour) { flat::GdipCreateSolidFill(colour, &brush); }
  ~Brush() {
    if (brush != nullptr) flat::GdipDeleteBrush(brush);
  }
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  gp::GpSolidFill* brush = nullptr;
};

struct FontFamily {
  FontFamily() {
    // "Segoe UI" is not installed everywhere; any sans-serif face will do.
    if (flat::GdipCreateFontFamilyFromName(L"Segoe UI", nullptr, &family) != gp::Ok) {
      // Set back to null after a failure, since the destructor deletes whatever non-null pointer
      // it finds.
      family = nullptr;
      if (flat::GdipGetGenericFontFamilySansSerif(&family) != gp::Ok) family = nullptr;
    }
  }
  ~FontFamily() {
    if (family != nullptr) flat::GdipDeleteFontFamily(family);
  }
  FontFamily(const FontFamily&) = delete;
  FontFamily& operator=(const FontFamily&) = delete;
  gp::GpFontFamily* family = nullptr;
};

// Accepts a null family and then stays null itself. UnitPixel takes the size in pixels, so no
// conversion from points by the screen's DPI comes in.
struct Font {
  Font(gp::GpFontFamily* family, float size, bool bold) {
    if (family == nullptr) return;
    if (flat::GdipCreateFont(family, size, bold ? gp::FontStyleBold : gp::FontStyleRegular, gp::UnitPixel, &font) !=
        gp::Ok) {
      font = nullptr;
    }
  }
  ~Font() {
    if (font != nullptr) flat::GdipDeleteFont(font);
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  gp::GpFont* font = nullptr;
};

struct StringFormat {
  explicit StringFormat(TextAlign align) {
    if (flat::GdipCreateStringFormat(0, LANG_NEUTRAL, &format) != gp::Ok) {
      format = nullptr;
      return;
    }
    // Any alignment other than centre falls to the near edge, which is the left for left-to-right
    // text.
    flat::GdipSetStringFormatAlign(format, align == TextAlign::centre ? gp::StringAlignmentCenter
                                                                      : gp::StringAlignmentNear);
    // The line alignment is the vertical one: text sits in the middle of its box's height.
    flat::GdipSetStringFormatLineAlign(format, gp::StringAlignmentCenter);
    // Text stays on one line, and what does not fit the box's width is cut at a character and ends
    // in an ellipsis.
    flat::GdipSetStringFormatFlags(format, gp::StringFormatFlagsNoWrap);
    flat::GdipSetStringFormatTrimming(format, gp::StringTrimmingEllipsisCharacter);
  }
  ~StringFormat() {
    if (format != nullptr) flat::GdipDeleteStringFormat(format);
  }
  StringFormat(const StringFormat&) = delete;
  StringFormat& operator=(const StringFormat&) = delete;
  gp::GpStringFormat* format = nullptr;
};

}  // namespace

// Returns the token that shutdownGdiplus needs, or 0 when GDI+ did not start. The caller keeps it
// until the last canvas is destroyed.
std::uintptr_t startGdiplus() {
  gp::GdiplusStartupInput input;  // version 1, no debug callback, nothing suppressed
  ULONG_PTR token = 0;
  if (gp::GdiplusStartup(&token, &input, nullptr) != gp::Ok) return 0;
  return static_cast<std::uintptr_t>(token);
}

void shutdownGdiplus(std::uintptr_t token) {
  // A token of 0 means the start failed, so there is nothing to shut down.
  if (token != 0) gp::GdiplusShutdown(static_cast<ULONG_PTR>(token));
}

GdiplusCanvas::GdiplusCanvas(HDC dc) {
  gp::GpGraphics* graphics = nullptr;
  // With a null or refused device context graphics_ is not assigned, and the methods test it for
  // null before each use.
  if (dc == nullptr || flat::GdipCreateFromHDC(dc, &graphics) != gp::Ok) return;
  graphics_ = graphics;
  flat::GdipSetSmoothingMode(graphics, gp::SmoothingModeAntiAlias);
  flat::GdipSetTextRenderingHint(graphics, gp::TextRenderingHintAntiAliasGridFit);
}

GdiplusCanvas::~GdiplusCanvas() {
  if (graphics_ != nullptr) flat::GdipDeleteGraphics(asGraphics(graphics_));
}

void GdiplusCanvas::scaleWorld(float sx, float sy) {
  // A zero factor would collapse the transform to one that cannot be inverted, so it is ignored
  // like a non-finite one.
  if (graphics_ == nullptr || !finite({sx, sy}) || sx == 0.0f || sy == 0.0f) return;
  // Scales multiply over successive calls: a factor of 2 given twice makes 4. Prepending applies
  // the new scale to the coordinates before the transform already set.
  flat::GdipScaleWorldTransform(asGraphics(graphics_), sx, sy, gp::MatrixOrderPrepend);
}

void GdiplusCanvas::clear(Argb colour) {
  if (graphics_ == nullptr) return;
  flat::GdipGraphicsClear(asGraphics(graphics_), colour);
}

void GdiplusCanvas::fillRect(const Rect& box, Argb colour) {
  if (graphics_ == nullptr || !finite({box.x, box.y, box.w, box.h})) return;
  Brush brush(colour);
  if (brush.brush == nullptr) return;
  flat::GdipFillRectangle(asGraphics(graphics_), brush.brush, box.x, box.y, box.w, box.h);
}

void GdiplusCanvas::fillEllipse(const Rect& box, Argb colour) {
  if (graphics_ == nullptr || !finite({box.x, box.y, box.w, box.h})) return;
  Brush brush(colour);
  if (brush.brush == nullptr) return;
  flat::GdipFillEllipse(asGraphics(graphics_), brush.brush, box.x, box.y, box.w, box.h);
}

void GdiplusCanvas::drawEllipse(const Rect& box, Argb colour, float penWidth) {
  if (graphics_ == nullptr || !finite({box.x, box.y, box.w, box.h, penWidth})) return;
  Pen pen(colour, penWidth);
  if (pen.pen == nullptr) return;
  flat::GdipDrawEllipse(asGraphics(graphics_), pen.pen, box.x, box.y, box.w, box.h);
}

// Angles are in degrees, clockwise from the positive x axis: start 135 with sweep 270 runs from
// the lower left over the top to the lower right, at 405 - 360 = 45.
void GdiplusCanvas::drawArc(const Rect& box, float startDegrees, float sweepDegrees, Argb colour, float penWidth) {
  if (graphics_ == nullptr || !finite({box.x, box.y, box.w, box.h, startDegrees, sweepDegrees, penWidth})) return;
  // A zero sweep draws nothing (GDI+ would otherwise leave a dot under the pen).
  if (sweepDegrees == 0.0f) return;
  Pen pen(colour, penWidth);
  if (pen.pen == nullptr) return;
  flat::GdipDrawArc(asGraphics(graphics_), pen.pen, box.x, box.y, box.w, box.h, startDegrees, sweepDegrees);
}

void GdiplusCanvas::drawLine(Point from, Point to, Argb colour, float penWidth) {
  if (graphics_ == nullptr || !finite({from.x, from.y, to.x, to.y, penWidth})) return;
  Pen pen(colour, penWidth);
  if (pen.pen == nullptr) return;
  flat::GdipDrawLine(asGraphics(graphics_), pen.pen, from.x, from.y, to.x, to.y);
}

void GdiplusCanvas::drawPolyline(std::span<const Point> points, Argb colour, float penWidth) {
  if (graphics_ == nullptr || points.size() < 2 || !finite({penWidth})) return;
  std::vector<gp::PointF> line;
  line.reserve(points.size());
  for (const Point& p : points) {
    // One bad point drops the whole line; skipping just that point would join its neighbours with
    // a segment that is not in the data.
    if (!finite({p.x, p.y})) return;
    line.emplace_back(p.x, p.y);
  }
  Pen pen(colour, penWidth);
  if (pen.pen == nullptr) return;
  flat::GdipDrawLines(asGraphics(graphics_), pen.pen, line.data(), static_cast<INT>(line.size()));
}

void GdiplusCanvas::drawText(std::string_view text, const Rect& box, const TextStyle& style) {
  if (graphics_ == nullptr || text.empty() || !finite({box.x, box.y, box.w, box.h, style.size}) ||
      !(style.size > 0.0f)) {
    return;
  }
  const std::wstring wide = utf8ToUtf16(text);
  if (wide.empty()) return;
  // Without a font family (no fonts installed) there is no text to draw; the rest of the
  // paint goes on.
  FontFamily family;
  if (family.family == nullptr) return;
  Font font(family.family, style.size, style.bold);
  if (font.font == nullptr) return;
  StringFormat format(style.align);
  // The checks run in the order the objects are made, and an early return destroys those already
  // built in reverse order, the font before its family.
  if (format.format == nullptr) return;
  Brush brush(style.colour);
  if (brush.brush == nullptr) return;
  const gp::RectF layout(box.x, box.y, box.w, box.h);
  // The length is passed explicitly, so GDI+ does not look for a terminator.
  flat::GdipDrawString(asGraphics(graphics_), wide.c_str(), static_cast<INT>(wide.size()), font.font, &layout,
                       format.format, brush.brush);
}

}  // namespace riser
