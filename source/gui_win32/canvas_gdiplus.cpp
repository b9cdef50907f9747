#include "gui_win32/canvas_gdiplus.h"

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "os/utf16_win32.h"

namespace riser {
namespace {

namespace gp = Gdiplus;
namespace flat = Gdiplus::DllExports;

gp::GpGraphics* asGraphics(void* graphics) { return static_cast<gp::GpGraphics*>(graphics); }

bool finite(std::initializer_list<float> values) {
  for (const float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Each drawing object is made for one call: these delete it when the call ends, whether or
// not it was made.
struct Pen {
  Pen(Argb colour, float width) { flat::GdipCreatePen1(colour, width, gp::UnitWorld, &pen); }
  ~Pen() {
    if (pen != nullptr) flat::GdipDeletePen(pen);
  }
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

// The faces the editor is drawn with, in order of preference. None of them may be installed
// (a plain Wine prefix has none), and then GDI+'s generic sans-serif family may be missing too.
constexpr const wchar_t* kFontFaces[] = {L"Segoe UI", L"Microsoft Sans Serif", L"Tahoma"};

// The first installed family with a regular style, else the first one at all; a copy of it
// that the caller deletes, or null when nothing is installed.
gp::GpFontFamily* anyInstalledFamily() {
  gp::GpFontCollection* installed = nullptr;  // belongs to GDI+, never deleted
  INT count = 0;
  if (flat::GdipNewInstalledFontCollection(&installed) != gp::Ok ||
      flat::GdipGetFontCollectionFamilyCount(installed, &count) != gp::Ok || count <= 0) {
    return nullptr;
  }
  std::vector<gp::GpFontFamily*> families(static_cast<std::size_t>(count), nullptr);
  INT found = 0;
  if (flat::GdipGetFontCollectionFamilyList(installed, count, families.data(), &found) != gp::Ok || found <= 0) {
    return nullptr;
  }
  families.resize(static_cast<std::size_t>(std::min(found, count)));
  gp::GpFontFamily* chosen = families.front();
  for (gp::GpFontFamily* family : families) {
    BOOL regular = FALSE;
    if (flat::GdipIsStyleAvailable(family, gp::FontStyleRegular, &regular) == gp::Ok && regular) {
      chosen = family;
      break;
    }
  }
  // The listed families are the collection's own.
  gp::GpFontFamily* copy = nullptr;
  return flat::GdipCloneFontFamily(chosen, &copy) == gp::Ok ? copy : nullptr;
}

// The family every text of a paint is set in, so that text is drawn whatever is installed.
gp::GpFontFamily* findFontFamily() {
  gp::GpFontFamily* family = nullptr;
  for (const wchar_t* face : kFontFaces) {
    if (flat::GdipCreateFontFamilyFromName(face, nullptr, &family) == gp::Ok && family != nullptr) return family;
  }
  if (flat::GdipGetGenericFontFamilySansSerif(&family) == gp::Ok && family != nullptr) return family;
  return anyInstalledFamily();
}

struct Font {
  Font(gp::GpFontFamily* family, float size, bool bold) {
    if (family == nullptr) return;
    // A family without a bold face is set regular rather than not at all.
    const gp::FontStyle wanted = bold ? gp::FontStyleBold : gp::FontStyleRegular;
    for (const gp::FontStyle style : {wanted, gp::FontStyleRegular}) {
      if (flat::GdipCreateFont(family, size, style, gp::UnitPixel, &font) == gp::Ok && font != nullptr) return;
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
    flat::GdipSetStringFormatAlign(format, align == TextAlign::centre ? gp::StringAlignmentCenter
                                                                      : gp::StringAlignmentNear);
    flat::GdipSetStringFormatLineAlign(format, gp::StringAlignmentCenter);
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

std::uintptr_t startGdiplus() {
  gp::GdiplusStartupInput input;  // version 1, no debug callback, nothing suppressed
  ULONG_PTR token = 0;
  if (gp::GdiplusStartup(&token, &input, nullptr) != gp::Ok) return 0;
  return static_cast<std::uintptr_t>(token);
}

void shutdownGdiplus(std::uintptr_t token) {
  if (token != 0) gp::GdiplusShutdown(static_cast<ULONG_PTR>(token));
}

GdiplusCanvas::GdiplusCanvas(HDC dc) {
  gp::GpGraphics* graphics = nullptr;
  if (dc == nullptr || flat::GdipCreateFromHDC(dc, &graphics) != gp::Ok) return;
  graphics_ = graphics;
  flat::GdipSetSmoothingMode(graphics, gp::SmoothingModeAntiAlias);
  flat::GdipSetTextRenderingHint(graphics, gp::TextRenderingHintAntiAliasGridFit);
  fontFamily_ = findFontFamily();
}

GdiplusCanvas::~GdiplusCanvas() {
  if (fontFamily_ != nullptr) flat::GdipDeleteFontFamily(static_cast<gp::GpFontFamily*>(fontFamily_));
  if (graphics_ != nullptr) flat::GdipDeleteGraphics(asGraphics(graphics_));
}

void GdiplusCanvas::scaleWorld(float sx, float sy) {
  if (graphics_ == nullptr || !finite({sx, sy}) || sx == 0.0f || sy == 0.0f) return;
  flat::GdipScaleWorldTransform(asGraphics(graphics_), sx, sy, gp::MatrixOrderPrepend);
}

void GdiplusCanvas::translateWorld(float dx, float dy) {
  if (graphics_ == nullptr || !finite({dx, dy})) return;
  flat::GdipTranslateWorldTransform(asGraphics(graphics_), dx, dy, gp::MatrixOrderPrepend);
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
  // Without a font family (no fonts installed at all) there is no text to draw; the rest of
  // the paint goes on.
  if (fontFamily_ == nullptr) return;
  Font font(static_cast<gp::GpFontFamily*>(fontFamily_), style.size, style.bold);
  if (font.font == nullptr) return;
  StringFormat format(style.align);
  if (format.format == nullptr) return;
  Brush brush(style.colour);
  if (brush.brush == nullptr) return;
  const gp::RectF layout(box.x, box.y, box.w, box.h);
  flat::GdipDrawString(asGraphics(graphics_), wide.c_str(), static_cast<INT>(wide.size()), font.font, &layout,
                       format.format, brush.brush);
}

float GdiplusCanvas::textAdvance(std::string_view text, const TextStyle& style) {
  if (graphics_ == nullptr || fontFamily_ == nullptr || text.empty() || !std::isfinite(style.size) ||
      !(style.size > 0.0f)) {
    return 0.0f;
  }
  const std::wstring wide = utf8ToUtf16(text);
  Font font(static_cast<gp::GpFontFamily*>(fontFamily_), style.size, style.bold);
  if (wide.empty() || font.font == nullptr) return 0.0f;
  // The typographic format measures the glyphs alone, without the padding drawText's default
  // format keeps at either end; trailing blanks count, as the caret stands after them.
  gp::GpStringFormat* typographic = nullptr;
  gp::GpStringFormat* format = nullptr;
  if (flat::GdipStringFormatGetGenericTypographic(&typographic) != gp::Ok ||
      flat::GdipCloneStringFormat(typographic, &format) != gp::Ok) {
    return 0.0f;
  }
  flat::GdipSetStringFormatFlags(format, gp::StringFormatFlagsNoWrap | gp::StringFormatFlagsMeasureTrailingSpaces);
  const gp::RectF layout(0.0f, 0.0f, 1.0e6f, 1.0e6f);
  gp::RectF bounds;
  const gp::Status status = flat::GdipMeasureString(asGraphics(graphics_), wide.c_str(), static_cast<INT>(wide.size()),
                                                    font.font, &layout, format, &bounds, nullptr, nullptr);
  flat::GdipDeleteStringFormat(format);
  return status == gp::Ok ? bounds.Width : 0.0f;
}

}  // namespace riser
