/*
 * Draws shapes and text with cairo into an ARGB image in memory and gives the result back as
 * single pixels or as a PNG. The shape and text calls turn away non-finite numbers, build a fresh
 * path, set their colour and then paint, so one call leaves only the transform and the clip to
 * affect the next. A cairo context that has met an error ignores all later drawing, which is why
 * bad input has to be stopped before it gets there.
 */
#include "gui_cairo/canvas_cairo.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "presets/utf8.h"

namespace riser {
namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
constexpr const char* kEllipsis = "\xE2\x80\xA6";  // U+2026

bool finite(std::initializer_list<float> values) {
  for (const float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

// Well-formed UTF-8 with every ill-formed sequence replaced by U+FFFD: cairo stops drawing for
// good after one invalid string. `starts` receives the byte offset of every character.
std::string wellFormedUtf8(std::string_view text, std::vector<std::size_t>& starts) {
  // Offsets in starts count bytes of the repaired text, not of the input: 'a', a stray byte FF and
  // 'b' give 0, 1 and 4, since the replacement takes three bytes.
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint32_t codePoint = 0;
    const std::size_t length = decodeUtf8(text, i, codePoint);
    const bool valid = length != 0;
    starts.push_back(out.size());
    if (valid) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out.append("\xEF\xBF\xBD");
      // Skipping a single byte lets decoding pick up again at the next one, so a good character
      // right after a broken one is kept.
      i += 1;
    }
  }
  return out;
}

// A text's origin moved onto a whole pixel of the picture, the world's move aside. Cairo rounds
// glyph positions to pixels itself, and does not round a position a hair from a half pixel the
// same way once a whole-pixel move has been added to it: a picture would then differ by where
// its window puts it. Rounded here before the move, the picture is the same wherever it is.
void snapToPixel(cairo_t* cr, double& x, double& y) {
  cairo_matrix_t world;
  cairo_get_matrix(cr, &world);
  cairo_matrix_t inverse = world;
  if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return;
  // Only the scaled part is rounded; the move is added afterwards. With scale 1.5, x 7 and a move
  // of 10, 10.5 rounds to 11 and becomes pixel 21, which the inverse turns back into about 7.33.
  double px = std::floor(world.xx * x + world.xy * y + 0.5) + world.x0;
  double py = std::floor(world.yx * x + world.yy * y + 0.5) + world.y0;
  cairo_matrix_transform_point(&inverse, &px, &py);
  x = px;
  y = py;
}

}  // namespace

// A negative extent counts as 0. Cairo returns an object in an error state rather than null, so a
// failure here shows up in ok().
CairoCanvas::CairoCanvas(int width, int height) : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cr_ = cairo_create(surface_);
}

CairoCanvas::~CairoCanvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

// The pixels belong to the surface, so replacing the context drops the transform, the clip and any
// error of the context but not the picture.
void CairoCanvas::restart() {
  cairo_destroy(cr_);
  cr_ = cairo_create(surface_);
}

void CairoCanvas::clipToPixels(const PixelBox& box) {
  // The transform is put back by hand because cairo_save and cairo_restore would also undo the
  // clip. A further call can only narrow the region, as cairo intersects clips.
  cairo_matrix_t world;
  cairo_get_matrix(cr_, &world);
  cairo_identity_matrix(cr_);
  cairo_rectangle(cr_, box.x, box.y, std::max(box.width, 0), std::max(box.height, 0));
  cairo_clip(cr_);
  cairo_set_matrix(cr_, &world);
}

bool CairoCanvas::ok() const {
  return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

Argb CairoCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !ok()) return 0;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  std::uint32_t premultiplied = 0;
  // Rows are stride bytes apart. The pixel is one 32-bit word in the machine's byte order, so
  // copying it whole keeps the shifts below right on any machine.
  std::memcpy(&premultiplied, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, sizeof premultiplied);
  const std::uint32_t a = premultiplied >> 24;
  // Without alpha there is no colour to recover, and the division below would be by zero.
  if (a == 0) return 0;
  const auto channel = [&](int shift) {
    const std::uint32_t c = (premultiplied >> shift) & 0xFFu;
    // Undoes the premultiplication, rounding to nearest: alpha 128 with a stored 64 gives (16320 +
    // 64) / 128 = 128.
    return (c * 255u + a / 2) / a;
  };
  return (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

bool CairoCanvas::writePng(const std::filesystem::path& file) const {
  if (!ok()) return false;
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

const char* CairoCanvas::fontFamily() {
  // Looked up once per process, so a font installed later is not noticed.
  static const char* const family = [] {
    const char* chosen = "sans-serif";
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Segoe UI"));
    if (pattern == nullptr) return chosen;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* name = nullptr;
    // Fontconfig offers its closest font when the wanted one is missing, so only the returned name
    // tells. That name belongs to the match, which is destroyed below; the literal is kept
    // instead.
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
        std::strcmp(reinterpret_cast<const char*>(name), "Segoe UI") == 0) {
      chosen = "Segoe UI";
    }
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return chosen;
  }();
  return family;
}

void CairoCanvas::setColour(Argb colour) {
  cairo_set_source_rgba(cr_, ((colour >> 16) & 0xFFu) / 255.0, ((colour >> 8) & 0xFFu) / 255.0,
                        (colour & 0xFFu) / 255.0, (colour >> 24) / 255.0);
}

// The width is in world units and grows with the world's scale. Stroking also empties the path.
void CairoCanvas::stroke(float penWidth) {
  cairo_set_line_width(cr_, penWidth);
  cairo_stroke(cr_);
}

bool CairoCanvas::addEllipticArc(const Rect& box, double startRadians, double endRadians) {
  // A box without area would give cairo a matrix it cannot invert, which ends all drawing.
  if (!(box.w > 0.0f) || !(box.h > 0.0f)) return false;
  // A unit circle is moved and scaled onto the box: one of 40 x 20 at (10, 5) gets centre (30, 15)
  // and radii 20 and 10. Points are transformed as they are added, so they stay in place after the
  // restore.
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, box.x + box.w / 2.0, box.y + box.h / 2.0);
  cairo_scale(cr_, box.w / 2.0, box.h / 2.0);
  // cairo_arc raises an end below the start by full turns, so a sweep of -90 degrees would come
  // out as 270 the other way round.
  if (endRadians >= startRadians) {
    cairo_arc(cr_, 0.0, 0.0, 1.0, startRadians, endRadians);
  } else {
    cairo_arc_negative(cr_, 0.0, 0.0, 1.0, startRadians, endRadians);
  }
  // The pen is applied after the restore, so its width is not stretched with the ellipse.
  cairo_restore(cr_);
  return true;
}

void CairoCanvas::scaleWorld(float sx, float sy) {
  // A zero factor would make the matrix singular and stop all drawing.
  if (!finite({sx, sy}) || sx == 0.0f || sy == 0.0f) return;
  cairo_scale(cr_, sx, sy);
}

void CairoCanvas::translateWorld(float dx, float dy) {
  if (!finite({dx, dy})) return;
  // The move is in current world units: after a scale of 2, a dx of 5 shifts by 10 pixels.
  cairo_translate(cr_, dx, dy);
}

void CairoCanvas::clear(Argb colour) {
  cairo_save(cr_);
  cairo_identity_matrix(cr_);
  // Replaces pixels, alpha included, instead of blending, so a transparent colour really erases. A
  // clip still limits it.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  setColour(colour);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::fillRect(const Rect& box, Argb colour) {
  if (!finite({box.x, box.y, box.w, box.h})) return;
  cairo_new_path(cr_);
  cairo_rectangle(cr_, box.x, box.y, box.w, box.h);
  setColour(colour);
  cairo_fill(cr_);
}

void CairoCanvas::fillEllipse(const Rect& box, Argb colour) {
  if (!finite({box.x, box.y, box.w, box.h}) || !addEllipticArc(box, 0.0, 2.0 * std::numbers::pi)) return;
  cairo_close_path(cr_);
  setColour(colour);
  cairo_fill(cr_);
}

void CairoCanvas::drawEllipse(const Rect& box, Argb colour, float penWidth) {
  if (!finite({box.x, box.y, box.w, box.h, penWidth}) || !addEllipticArc(box, 0.0, 2.0 * std::numbers::pi)) return;
  // Joins the ends, so the outline has no gap or line caps where it starts. The pen lies half
  // inside and half outside the box.
  cairo_close_path(cr_);
  setColour(colour);
  stroke(penWidth);
}

void CairoCanvas::drawArc(const Rect& box, float startDegrees, float sweepDegrees, Argb colour, float penWidth) {
  if (!finite({box.x, box.y, box.w, box.h, startDegrees, sweepDegrees, penWidth})) return;
  if (sweepDegrees == 0.0f) return;
  // Angles run clockwise from the right, as y points down: start 135 with sweep 270 goes from
  // lower left over the top to lower right.
  const double start = startDegrees * kDegrees;
  if (!addEllipticArc(box, start, start + sweepDegrees * kDegrees)) return;
  setColour(colour);
  stroke(penWidth);
}

void CairoCanvas::drawLine(Point from, Point to, Argb colour, float penWidth) {
  if (!finite({from.x, from.y, to.x, to.y, penWidth})) return;
  cairo_new_path(cr_);
  cairo_move_to(cr_, from.x, from.y);
  cairo_line_to(cr_, to.x, to.y);
  setColour(colour);
  stroke(penWidth);
}

void CairoCanvas::drawPolyline(std::span<const Point> points, Argb colour, float penWidth) {
  if (points.size() < 2 || !finite({penWidth})) return;
  // Checked before the path is begun: one bad point drops the whole line rather than part of it.
  for (const Point& p : points) {
    if (!finite({p.x, p.y})) return;
  }
  cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  setColour(colour);
  stroke(penWidth);
}

void CairoCanvas::drawText(std::string_view text, const Rect& box, const TextStyle& style) {
  if (text.empty() || !finite({box.x, box.y, box.w, box.h, style.size}) || !(style.size > 0.0f)) return;
  std::vector<std::size_t> starts;
  const std::string utf8 = wellFormedUtf8(text, starts);

  cairo_select_font_face(cr_, fontFamily(), CAIRO_FONT_SLANT_NORMAL,
                         style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, style.size);
  // Measures with the font chosen just above, so the face and size must be set first. The advance,
  // unlike the inked extent, counts trailing spaces.
  const auto advance = [&](const std::string& s) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, s.c_str(), &extents);
    return extents.x_advance;
  };

  // Like a default GDI+ string format, the text keeps a sixth of an em clear at either end.
  const double padding = style.size / 6.0;
  const double room = box.w - 2.0 * padding;
  std::string shown = utf8;
  double width = advance(shown);
  if (width > room) {
    // Cut at a character: the longest start that still fits with the ellipsis after it.
    std::size_t count = starts.size();
    // The text is not empty, so count starts at 1 or more. Each round drops one more character and
    // measures again; at 0 the ellipsis alone is drawn, even if it is too wide.
    do {
      --count;
      shown = utf8.substr(0, starts[count]) + kEllipsis;
      width = advance(shown);
    } while (count > 0 && width > room);
  }

  cairo_font_extents_t font;
  cairo_font_extents(cr_, &font);
  // Centring uses the whole box and the width after any cut; other alignments start at the left
  // padding.
  double x = style.align == TextAlign::centre ? box.x + (box.w - width) / 2.0 : box.x + padding;
  // Centres the font's line height, not the letters: height 20, ascent 11 and descent 3 put the
  // baseline at 3 + 11 = 14, whatever the text.
  double baseline = box.y + (box.h - (font.ascent + font.descent)) / 2.0 + font.ascent;
  snapToPixel(cr_, x, baseline);
  cairo_new_path(cr_);
  cairo_move_to(cr_, x, baseline);
  setColour(style.colour);
  cairo_show_text(cr_, shown.c_str());
  // Showing text leaves a current point behind, which is cleared here.
  cairo_new_path(cr_);
}

float CairoCanvas::textAdvance(std::string_view text, const TextStyle& style) {
  if (text.empty() || !std::isfinite(style.size) || !(style.size > 0.0f)) return 0.0f;
  std::vector<std::size_t> starts;
  const std::string utf8 = wellFormedUtf8(text, starts);
  // The same repair and font choice as in drawText, so the widths agree; padding, cutting and
  // pixel snapping are not included.
  cairo_select_font_face(cr_, fontFamily(), CAIRO_FONT_SLANT_NORMAL,
                         style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, style.size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, utf8.c_str(), &extents);
  return static_cast<float>(extents.x_advance);
}

}  // namespace riser
