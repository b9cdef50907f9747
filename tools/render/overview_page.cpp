/*
 * Lays out the overview page and draws it with cairo. writeOverview sizes the page from the number
 * of items, paints the background and titles, then walks the grid, calling drawPicture for each
 * cell and writing two lines of text below it. Text passes through fitted, which measures with the
 * font currently set, so the font must be chosen first. The PNG is written only after every
 * picture has been drawn, so an unreadable picture leaves no new page.
 */
#include "render/overview_page.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "cli/quoted_text.h"
#include "render/cairo_draw.h"

namespace riser::render {

using cli::inQuotes;

namespace {

// Used both between cells and as the page margin.
constexpr double kGap = 18.0;
constexpr double kTitleHeight = 78.0;
// Must hold both text lines, whose baselines lie 20 and 38 below the picture.
constexpr double kCaptionHeight = 44.0;

// Cut at a UTF-8 character boundary, with "...", until the text fits.
std::string fitted(cairo_t* cr, std::string text, double width) {
  if (textWidth(cr, text) <= width) return text;
  while (!text.empty()) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // For a two-byte character the loop above drops the second byte and this drops the first, so
    // no broken character is left.
    if (!text.empty()) text.pop_back();  // the lead byte, or an ASCII character
    if (textWidth(cr, text + "...") <= width) return text + "...";
  }
  // Reached when even the dots are too wide; they are returned anyway.
  return "...";
}

// y is the text's baseline, not its top.
void text(cairo_t* cr, double x, double y, const std::string& t) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, t.c_str());
}

bool drawPicture(cairo_t* cr, const OverviewItem& item, double x, double y, std::string& error) {
  Surface picture(cairo_image_surface_create_from_png(item.picture.c_str()));
  // cairo reports a failed load through the surface's status, not through a null pointer.
  if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
    error = "cannot read the picture " + inQuotes(item.picture.string()) + ": " +
            cairo_status_to_string(cairo_surface_status(picture.get()));
    return false;
  }
  const int w = cairo_image_surface_get_width(picture.get());
  const int h = cairo_image_surface_get_height(picture.get());
  if (w <= 0 || h <= 0) {
    error = "the picture " + inQuotes(item.picture.string()) + " is empty";
    return false;
  }
  // Fit the cell, keeping the picture's proportions, centred.
  const double scale = std::min(kOverviewCellWidth / static_cast<double>(w), kOverviewCellHeight / static_cast<double>(h));
  // An 800 by 1000 picture gets scale min(0.5, 0.25) = 0.25, so it is 200 wide and dx is 100, with
  // dy 0.
  const double dx = (kOverviewCellWidth - w * scale) / 2.0;
  const double dy = (kOverviewCellHeight - h * scale) / 2.0;
  // The restore below undoes the shift and scale, so the next cell and the captions are placed in
  // page coordinates again.
  cairo_save(cr);
  cairo_translate(cr, x + dx, y + dy);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, picture.get(), 0.0, 0.0);
  // The filter belongs to the current source, so it has to be set after the picture becomes that
  // source.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
  return true;
}

}  // namespace

bool writeOverview(const std::filesystem::path& path, const std::string& title, const std::string& subtitle,
                   std::span<const OverviewItem> items, std::string& error) {
  const int count = static_cast<int>(items.size());
  const int columns = std::clamp(count, 1, kOverviewColumns);
  // Rounds up: 5 items give 2 rows on a page 1690 by 720. With no items the page still has one
  // empty cell.
  const int rows = std::max(1, (count + kOverviewColumns - 1) / kOverviewColumns);
  const auto width = static_cast<int>(columns * kOverviewCellWidth + (columns + 1) * kGap);
  const auto height = static_cast<int>(kTitleHeight + rows * (kOverviewCellHeight + kCaptionHeight + kGap) + kGap);

  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  Context context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  // A context made on a failed surface is itself in error, so this one check covers both calls.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot draw: ") + cairo_status_to_string(cairo_status(cr));
    return false;
  }
  cairo_set_source_rgb(cr, 0.075, 0.082, 0.098);
  cairo_paint(cr);

  font(cr, 22.0, true);
  cairo_set_source_rgb(cr, 0.86, 0.87, 0.89);
  text(cr, kGap, 34.0, fitted(cr, title, width - 2.0 * kGap));
  font(cr, 14.0, false);
  cairo_set_source_rgb(cr, 0.62, 0.64, 0.68);
  text(cr, kGap, 58.0, fitted(cr, subtitle, width - 2.0 * kGap));

  for (int i = 0; i < count; ++i) {
    const OverviewItem& item = items[static_cast<std::size_t>(i)];
    // Item 5 falls in column 1, row 1: x is 436 and y is 390.
    const double x = kGap + (i % kOverviewColumns) * (kOverviewCellWidth + kGap);
    const double y = kTitleHeight + (i / kOverviewColumns) * (kOverviewCellHeight + kCaptionHeight + kGap);
    if (!drawPicture(cr, item, x, y, error)) return false;
    const double captionY = y + kOverviewCellHeight;
    font(cr, 15.0, true);
    cairo_set_source_rgb(cr, 0.86, 0.87, 0.89);
    text(cr, x, captionY + 20.0, fitted(cr, item.caption, kOverviewCellWidth));
    font(cr, 12.0, false);
    cairo_set_source_rgb(cr, 0.62, 0.64, 0.68);
    text(cr, x, captionY + 38.0, fitted(cr, item.detail, kOverviewCellWidth));
  }

  return writePng(surface.get(), path, error);
}

}  // namespace riser::render
