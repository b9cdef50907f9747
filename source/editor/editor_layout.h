#pragma once
// The design canvas and the table of the editor's controls.

#include <array>
#include <cstdint>

#include "params/param_ids.h"

namespace riser {

/// Everything is laid out on this canvas, in design units, and stretched to the window.
inline constexpr int kDesignWidth = 1040;
inline constexpr int kDesignHeight = 780;

/// The number of tab pages: 0 SOURCES, 1 MOTION + ENVELOPE, 2 SPACE + DRIVE.
inline constexpr int kPageCount = 3;
/// A control row with this page is shown on every page.
inline constexpr std::int32_t kAllPages = -1;

enum class ControlKind : std::int32_t {
  Knob = 0,      // a circular dial dragged vertically
  Selector = 1,  // a box that opens a choice menu
};

/// One row of the control table. Knob: (x, y) is the centre and w the radius, h unused.
/// Selector: (x, y, w, h) is the box. Design units.
struct ControlSpec {
  std::int32_t paramId;
  float x;
  float y;
  float w;
  float h;
  const char* label;  // ASCII, may be empty, never null
  ControlKind kind;
  std::int32_t page;  // kAllPages, or the one page that shows it
};

inline constexpr std::size_t kEditorControlCount = 31;

extern const std::array<ControlSpec, kEditorControlCount> kEditorControls;

/// Whether a row is drawn (and can be hit) while `page` is shown.
constexpr bool isShownOnPage(const ControlSpec& row, std::int32_t page) {
  return row.page == kAllPages || row.page == page;
}

}  // namespace riser
