/*
 * Maps a point in design units to what lies under it, using fixed spans and the list of control
 * rows. fixedRegionAt works down the canvas in bands of y and leaves the button row to
 * presetButtonAt; when it answers `controls`, findControlAt has to be asked for the row. The spans
 * repeat boxes drawn in paint_editor.cpp, so both must change together.
 */
#include "editor/hit_test.h"

#include <cstddef>

namespace riser {
namespace {

// The preset bar's row of buttons.
constexpr double kButtonTop = 74;
constexpr double kButtonBottom = 95;
struct Span {
  double from;
  double to;
  constexpr bool holds(double v) const { return from <= v && v <= to; }
};
constexpr Span kSaveAsSpan{620, 724};
constexpr Span kLoadSpan{734, 798};
constexpr Span kFolderSpan{809, 879};

// The preset field with its two arrows.
constexpr Span kPresetFieldRows{26, 69};
constexpr Span kPresetFieldSpan{478, 879};
constexpr double kPreviousArrowLeft = 814;
constexpr double kNextArrowLeft = 846;

constexpr Span kTriggerRows{272, 299};
constexpr Span kTriggerSpan{42, 154};
constexpr Span kStopSpan{164, 254};

constexpr Span kTabRows{335, 371};
constexpr Span kTabSpans[kPageCount] = {{22, 342}, {360, 680}, {698, 1018}};

// How far a knob's area reaches beyond its dial: sideways, above, and below (the value text).
constexpr float kKnobSideMargin = 14.0f;
constexpr float kKnobTopMargin = 12.0f;
constexpr float kKnobBottomMargin = 26.0f;

// A knob's x and y are its centre and w its radius; for other kinds they are the top left corner,
// with w and h the size. A knob at (100, 500) with radius 30 takes x from 56 to 144 and y from 458
// to 556.
bool rowHolds(const ControlSpec& row, float x, float y) {
  if (row.kind == ControlKind::Knob) {
    const float r = row.w;
    return row.x - r - kKnobSideMargin <= x && x <= row.x + r + kKnobSideMargin && row.y - r - kKnobTopMargin <= y &&
           y <= row.y + r + kKnobBottomMargin;
  }
  return row.x <= x && x <= row.x + row.w && row.y <= y && y <= row.y + row.h;
}

}  // namespace

int presetButtonAt(double x, double y) {
  if (y < kButtonTop || y > kButtonBottom) return 0;
  if (kSaveAsSpan.holds(x)) return 1;
  if (kLoadSpan.holds(x)) return 2;
  if (kFolderSpan.holds(x)) return 3;
  return 0;
}

PressRegion fixedRegionAt(double x, double y) {
  if (y < kButtonTop) {
    if (!kPresetFieldRows.holds(y) || !kPresetFieldSpan.holds(x)) return {};
    if (x < kPreviousArrowLeft) return {PressTarget::presetMenu};
    // The arrows share the border at 846: x = 845.5 is still the previous arrow, 846 is the next
    // one.
    return {x < kNextArrowLeft ? PressTarget::previousPreset : PressTarget::nextPreset};
  }
  if (y <= kButtonBottom) {
    switch (presetButtonAt(x, y)) {
      case 1: return {PressTarget::saveAs};
      case 2: return {PressTarget::load};
      case 3: return {PressTarget::folder};
      default: return {};
    }
  }
  if (kTriggerRows.holds(y)) {
    if (kTriggerSpan.holds(x)) return {PressTarget::trigger};
    if (kStopSpan.holds(x)) return {PressTarget::stop};
    return {};
  }
  if (kTabRows.holds(y)) {
    for (int page = 0; page < kPageCount; ++page) {
      if (kTabSpans[page].holds(x)) return {PressTarget::tab, page};
    }
  }
  return {};
}

int findControlAt(std::span<const ControlSpec> controls, int page, double x, double y) {
  const auto fx = static_cast<float>(x);
  const auto fy = static_cast<float>(y);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlSpec& row = controls[i];
    // The page test comes first because rows of different pages can occupy the same place.
    if (isShownOnPage(row, page) && rowHolds(row, fx, fy)) return static_cast<int>(i);
  }
  return -1;
}

ClientPoint scaledClientPoint(double x, double y, double contentScale) {
  // Conversions to int truncate toward zero.
  return ClientPoint{static_cast<int>(x * contentScale), static_cast<int>(y * contentScale)};
}

}  // namespace riser
