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

bool finite(std::initializer_list<float> values) {
  for (const float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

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

// A family without a bold face is set regular rather than not at all; null when neither can be made.
gp::GpFont* makeFont(gp::GpFontFamily* family, float size, bool bold) {
  if (family == nullptr) return nullptr;
  const gp::FontStyle wanted = bold ? gp::FontStyleBold : gp::FontStyleRegular;
  for (const gp::FontStyle style : {wanted, gp::FontStyleRegular}) {
    gp::GpFont* font = nullptr;
    if (flat::GdipCreateFont(family, size, style, gp::UnitPixel, &font) == gp::Ok && font != nullptr) return font;
  }
  return nullptr;
}

gp::GpStringFormat* makeStringFormat(TextAlign align) {
  gp::GpStringFormat* format = nullptr;
  if (flat::GdipCreateStringFormat(0, LANG_NEUTRAL, &format) != gp::Ok) return nullptr;
  flat::GdipSetStringFormatAlign(format, align == TextAlign::centre ? gp::StringAlignmentCenter
                                                                    : gp::StringAlignmentNear);
  flat::GdipSetStringFormatLineAlign(format, gp::StringAlignmentCenter);
  flat::GdipSetStringFormatFlags(format, gp::StringFormatFlagsNoWrap);
  flat::GdipSetStringFormatTrimming(format, gp::StringTrimmingEllipsisCharacter);
  return format;
}

// More sizes than the editor sets text in: beyond them the fonts are made again.
constexpr std::size_t kMaxFonts = 32;
// GDI+'s default miter limit, in pen widths: how far a sharp join of a polyline may reach.
constexpr float kMiterLimit = 10.0f;

}  // namespace

struct GdiplusCanvas::Objects {
  struct CachedFont {
    float size;
    bool bold;
    gp::GpFont* font;  // null when it could not be made
  };

  Objects() = default;
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;
  ~Objects() {
    dropGraphics();
    dropFonts();
    for (gp::GpStringFormat* format : formats) {
      if (format != nullptr) flat::GdipDeleteStringFormat(format);
    }
    if (pen != nullptr) flat::GdipDeletePen(pen);
    if (brush != nullptr) flat::GdipDeleteBrush(brush);
    if (family != nullptr) flat::GdipDeleteFontFamily(family);
  }

  // A graphics object takes the context's clip when it is made, and GDI+ clips every drawing
  // to it. Wine's GDI+ turns a clip of its own (GdipSetClipRect) into a region through a
  // temporary context and graphics object for every single drawing; one made on a clipped
  // context costs nothing more per drawing. So the clip is the context's, and the graphics
  // object is made again only when a paint asks for another clip than the last one.
  gp::GpGraphics* graphicsFor(HDC dc, const std::optional<PixelBox>& clip) {
    if (graphics != nullptr && madeFor == clip) return graphics;
    dropGraphics();
    SelectClipRgn(dc, nullptr);
    if (clip) IntersectClipRect(dc, clip->x, clip->y, clip->x + clip->width, clip->y + clip->height);
    if (flat::GdipCreateFromHDC(dc, &graphics) != gp::Ok) {
      graphics = nullptr;
      return nullptr;
    }
    madeFor = clip;
    flat::GdipSetSmoothingMode(graphics, gp::SmoothingModeAntiAlias);
    flat::GdipSetTextRenderingHint(graphics, gp::TextRenderingHintAntiAliasGridFit);
    return graphics;
  }

  void dropGraphics() {
    if (graphics == nullptr) return;
    flat::GdipFlush(graphics, gp::FlushIntentionSync);
    flat::GdipDeleteGraphics(graphics);
    graphics = nullptr;
  }

  gp::GpSolidFill* brushOf(Argb colour) {
    if (brush == nullptr) {
      if (flat::GdipCreateSolidFill(colour, &brush) != gp::Ok) brush = nullptr;
      return brush;
    }
    return flat::GdipSetSolidFillColor(brush, colour) == gp::Ok ? brush : nullptr;
  }

  gp::GpPen* penOf(Argb colour, float width) {
    if (pen == nullptr) {
      if (flat::GdipCreatePen1(colour, width, gp::UnitWorld, &pen) != gp::Ok) pen = nullptr;
      return pen;
    }
    if (flat::GdipSetPenColor(pen, colour) != gp::Ok || flat::GdipSetPenWidth(pen, width) != gp::Ok) return nullptr;
    return pen;
  }

  gp::GpFont* fontOf(float size, bool bold) {
    for (const CachedFont& cached : fonts) {
      if (cached.size == size && cached.bold == bold) return cached.font;
    }
    if (fonts.size() >= kMaxFonts) dropFonts();
    fonts.push_back(CachedFont{size, bold, makeFont(family, size, bold)});
    return fonts.back().font;
  }

  gp::GpStringFormat* formatOf(TextAlign align) {
    gp::GpStringFormat*& format = formats[align == TextAlign::centre ? 1 : 0];
    if (format == nullptr) format = makeStringFormat(align);
    return format;
  }

  void dropFonts() {
    for (const CachedFont& cached : fonts) {
      if (cached.font != nullptr) flat::GdipDeleteFont(cached.font);
    }
    fonts.clear();
  }

  gp::GpGraphics* graphics = nullptr;
  std::optional<PixelBox> madeFor;  // the clip the graphics object was made with
  gp::GpFontFamily* family = nullptr;
  gp::GpSolidFill* brush = nullptr;
  gp::GpPen* pen = nullptr;
  gp::GpStringFormat* formats[2] = {nullptr, nullptr};  // left, centre
  std::vector<CachedFont> fonts;
  // Reused by every call, so that a paint allocates nothing once they have grown.
  std::wstring wide;
  std::vector<gp::PointF> points;
};

std::uintptr_t startGdiplus() {
  gp::GdiplusStartupInput input;  // version 1, no debug callback, nothing suppressed
  ULONG_PTR token = 0;
  if (gp::GdiplusStartup(&token, &input, nullptr) != gp::Ok) return 0;
  return static_cast<std::uintptr_t>(token);
}

void shutdownGdiplus(std::uintptr_t token) {
  if (token != 0) gp::GdiplusShutdown(static_cast<ULONG_PTR>(token));
}

GdiplusCanvas::GdiplusCanvas(HDC dc) : dc_(dc), objects_(std::make_unique<Objects>()) {
  if (dc == nullptr || objects_->graphicsFor(dc, std::nullopt) == nullptr) return;
  objects_->family = findFontFamily();
}

GdiplusCanvas::~GdiplusCanvas() {
  objects_.reset();
  if (dc_ != nullptr) SelectClipRgn(dc_, nullptr);
}

bool GdiplusCanvas::ok() const { return objects_->graphics != nullptr; }

gp::GpGraphics* GdiplusCanvas::graphics() {
  if (dc_ == nullptr) return nullptr;
  const bool kept = objects_->graphics != nullptr && objects_->madeFor == clip_;
  gp::GpGraphics* graphics = objects_->graphicsFor(dc_, clip_);
  if (graphics == nullptr) return nullptr;
  if (!kept) {
    // A new graphics object: the world's move and scale so far, in that order.
    if (offsetX_ != 0.0f || offsetY_ != 0.0f) {
      flat::GdipTranslateWorldTransform(graphics, offsetX_, offsetY_, gp::MatrixOrderPrepend);
    }
    if (scaleX_ != 1.0f || scaleY_ != 1.0f) {
      flat::GdipScaleWorldTransform(graphics, scaleX_, scaleY_, gp::MatrixOrderPrepend);
    }
  } else if (fresh_) {
    flat::GdipResetWorldTransform(graphics);
  }
  fresh_ = false;
  return graphics;
}

void GdiplusCanvas::restart() {
  scaleX_ = 1.0f;
  scaleY_ = 1.0f;
  offsetX_ = 0.0f;
  offsetY_ = 0.0f;
  clip_.reset();
  fresh_ = true;
}

void GdiplusCanvas::clipToPixels(const PixelBox& box) {
  const int left = clip_ ? std::max(box.x, clip_->x) : box.x;
  const int top = clip_ ? std::max(box.y, clip_->y) : box.y;
  const int right = clip_ ? std::min(box.x + box.width, clip_->x + clip_->width) : box.x + box.width;
  const int bottom = clip_ ? std::min(box.y + box.height, clip_->y + clip_->height) : box.y + box.height;
  clip_ = PixelBox{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

void GdiplusCanvas::flush() {
  if (objects_->graphics != nullptr) flat::GdipFlush(objects_->graphics, gp::FlushIntentionSync);
}

bool GdiplusCanvas::mayTouchClip(float left, float top, float right, float bottom, float reach) const {
  if (!clip_) return true;
  // Whether the pixels from `from` to `to` (world units along one axis), grown by `grow`, and
  // one more on each side for anti-aliasing, meet the part from partStart to partEnd.
  const auto meets = [](float from, float to, float scale, float offset, float grow, int partStart, int partEnd) {
    float low = offset + from * scale;
    float high = offset + to * scale;
    if (low > high) std::swap(low, high);
    const float margin = std::fabs(grow * scale) + 1.0f;
    return std::floor(low - margin) < static_cast<float>(partEnd) &&
           std::ceil(high + margin) > static_cast<float>(partStart);
  };
  return meets(left, right, scaleX_, offsetX_, reach, clip_->x, clip_->x + clip_->width) &&
         meets(top, bottom, scaleY_, offsetY_, reach, clip_->y, clip_->y + clip_->height);
}

void GdiplusCanvas::scaleWorld(float sx, float sy) {
  if (!finite({sx, sy}) || sx == 0.0f || sy == 0.0f) return;
  gp::GpGraphics* g = graphics();
  if (g == nullptr || flat::GdipScaleWorldTransform(g, sx, sy, gp::MatrixOrderPrepend) != gp::Ok) return;
  scaleX_ *= sx;
  scaleY_ *= sy;
}

void GdiplusCanvas::translateWorld(float dx, float dy) {
  if (!finite({dx, dy})) return;
  gp::GpGraphics* g = graphics();
  if (g == nullptr || flat::GdipTranslateWorldTransform(g, dx, dy, gp::MatrixOrderPrepend) != gp::Ok) return;
  // Prepended: a world point p lands on offset + scale * (p + d).
  offsetX_ += scaleX_ * dx;
  offsetY_ += scaleY_ * dy;
}

void GdiplusCanvas::clear(Argb colour) {
  if (gp::GpGraphics* g = graphics()) flat::GdipGraphicsClear(g, colour);
}

void GdiplusCanvas::fillRect(const Rect& box, Argb colour) {
  if (!finite({box.x, box.y, box.w, box.h}) || !mayTouchClip(box.x, box.y, box.x + box.w, box.y + box.h, 0.0f)) {
    return;
  }
  gp::GpGraphics* g = graphics();
  gp::GpSolidFill* brush = g != nullptr ? objects_->brushOf(colour) : nullptr;
  if (brush == nullptr) return;
  flat::GdipFillRectangle(g, brush, box.x, box.y, box.w, box.h);
}

void GdiplusCanvas::fillEllipse(const Rect& box, Argb colour) {
  if (!finite({box.x, box.y, box.w, box.h}) || !mayTouchClip(box.x, box.y, box.x + box.w, box.y + box.h, 0.0f)) {
    return;
  }
  gp::GpGraphics* g = graphics();
  gp::GpSolidFill* brush = g != nullptr ? objects_->brushOf(colour) : nullptr;
  if (brush == nullptr) return;
  flat::GdipFillEllipse(g, brush, box.x, box.y, box.w, box.h);
}

void GdiplusCanvas::drawEllipse(const Rect& box, Argb colour, float penWidth) {
  if (!finite({box.x, box.y, box.w, box.h, penWidth}) ||
      !mayTouchClip(box.x, box.y, box.x + box.w, box.y + box.h, penWidth / 2.0f)) {
    return;
  }
  gp::GpGraphics* g = graphics();
  gp::GpPen* pen = g != nullptr ? objects_->penOf(colour, penWidth) : nullptr;
  if (pen == nullptr) return;
  flat::GdipDrawEllipse(g, pen, box.x, box.y, box.w, box.h);
}

void GdiplusCanvas::drawArc(const Rect& box, float startDegrees, float sweepDegrees, Argb colour, float penWidth) {
  if (!finite({box.x, box.y, box.w, box.h, startDegrees, sweepDegrees, penWidth})) return;
  // A zero sweep draws nothing (GDI+ would otherwise leave a dot under the pen).
  if (sweepDegrees == 0.0f) return;
  if (!mayTouchClip(box.x, box.y, box.x + box.w, box.y + box.h, penWidth / 2.0f)) return;
  gp::GpGraphics* g = graphics();
  gp::GpPen* pen = g != nullptr ? objects_->penOf(colour, penWidth) : nullptr;
  if (pen == nullptr) return;
  flat::GdipDrawArc(g, pen, box.x, box.y, box.w, box.h, startDegrees, sweepDegrees);
}

void GdiplusCanvas::drawLine(Point from, Point to, Argb colour, float penWidth) {
  // Flat caps: the stroke ends at its end points and is half the pen wide on either side.
  if (!finite({from.x, from.y, to.x, to.y, penWidth}) || !mayTouchClip(from.x, from.y, to.x, to.y, penWidth / 2.0f)) {
    return;
  }
  gp::GpGraphics* g = graphics();
  gp::GpPen* pen = g != nullptr ? objects_->penOf(colour, penWidth) : nullptr;
  if (pen == nullptr) return;
  flat::GdipDrawLine(g, pen, from.x, from.y, to.x, to.y);
}

void GdiplusCanvas::drawPolyline(std::span<const Point> points, Argb colour, float penWidth) {
  if (points.size() < 2 || !finite({penWidth})) return;
  std::vector<gp::PointF>& line = objects_->points;
  line.clear();
  float left = points.front().x;
  float right = left;
  float top = points.front().y;
  float bottom = top;
  for (const Point& p : points) {
    if (!finite({p.x, p.y})) return;
    line.emplace_back(p.x, p.y);
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  if (!mayTouchClip(left, top, right, bottom, kMiterLimit * penWidth / 2.0f)) return;
  gp::GpGraphics* g = graphics();
  gp::GpPen* pen = g != nullptr ? objects_->penOf(colour, penWidth) : nullptr;
  if (pen == nullptr) return;
  flat::GdipDrawLines(g, pen, line.data(), static_cast<INT>(line.size()));
}

void GdiplusCanvas::drawText(std::string_view text, const Rect& box, const TextStyle& style) {
  if (text.empty() || !finite({box.x, box.y, box.w, box.h, style.size}) || !(style.size > 0.0f)) return;
  // GDI+ clips a text to its layout box (the format does not ask for StringFormatFlagsNoClip),
  // but Wine's lets the line out when it is higher than the box: a line centred in the box, at
  // most two ems high, with an em more on either side for overhanging letters.
  const float overflow = std::max(style.size - box.h / 2.0f, 0.0f);
  if (!mayTouchClip(box.x - style.size, box.y - overflow, box.x + box.w + style.size, box.y + box.h + overflow, 0.0f)) {
    return;
  }
  gp::GpGraphics* g = graphics();
  if (g == nullptr) return;
  std::wstring& wide = objects_->wide;
  utf8ToUtf16(text, wide);
  if (wide.empty()) return;
  // Without a font family (no fonts installed at all) there is no text to draw; the rest of
  // the paint goes on.
  gp::GpFont* font = objects_->fontOf(style.size, style.bold);
  if (font == nullptr) return;
  gp::GpStringFormat* format = objects_->formatOf(style.align);
  if (format == nullptr) return;
  gp::GpSolidFill* brush = objects_->brushOf(style.colour);
  if (brush == nullptr) return;
  const gp::RectF layout(box.x, box.y, box.w, box.h);
  flat::GdipDrawString(g, wide.c_str(), static_cast<INT>(wide.size()), font, &layout, format, brush);
}

float GdiplusCanvas::textAdvance(std::string_view text, const TextStyle& style) {
  if (text.empty() || !std::isfinite(style.size) || !(style.size > 0.0f)) return 0.0f;
  gp::GpGraphics* g = graphics();
  if (g == nullptr) return 0.0f;
  std::wstring& wide = objects_->wide;
  utf8ToUtf16(text, wide);
  gp::GpFont* font = objects_->fontOf(style.size, style.bold);
  if (wide.empty() || font == nullptr) return 0.0f;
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
  const gp::Status status =
      flat::GdipMeasureString(g, wide.c_str(), static_cast<INT>(wide.size()), font, &layout, format, &bounds, nullptr, nullptr);
  flat::GdipDeleteStringFormat(format);
  return status == gp::Ok ? bounds.Width : 0.0f;
}

}  // namespace riser
