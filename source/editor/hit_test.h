#pragma once
// Where a mouse position lies on the design canvas: the fixed regions of the header, the preset
// bar, the trigger buttons and the tabs, and the control rows.

#include <span>

#include "editor/editor_layout.h"

namespace riser {

/// What a press on a fixed region does; `controls` means no fixed region is there.
enum class PressTarget {
  controls,
  presetMenu,
  previousPreset,
  nextPreset,
  saveAs,
  load,
  folder,
  trigger,
  stop,
  tab,
};

struct PressRegion {
  PressTarget target = PressTarget::controls;
  int page = 0;  // the tab's page, for PressTarget::tab
};

/// The fixed region under a design point, in the order a press tests them. Edges belong to
/// their region.
PressRegion fixedRegionAt(double x, double y);

/// Whether the second press of a double click on the target is a click of its own: true for
/// the preset arrows, TRIGGER and STOP, whose fast clicks each count; the other buttons and the
/// tabs ignore it, and on the controls it resets.
constexpr bool doubleClickPressesAgain(PressTarget target) {
  return target == PressTarget::previousPreset || target == PressTarget::nextPreset ||
         target == PressTarget::trigger || target == PressTarget::stop;
}

/// The preset bar button under a design point: 1 SAVE AS..., 2 LOAD..., 3 FOLDER, 0 none.
int presetButtonAt(double x, double y);

/// The first row of `controls` shown on `page` whose area holds the design point, or -1. A knob's
/// area covers its dial and the value text below it. Compared in 32-bit floats.
int findControlAt(std::span<const ControlSpec> controls, int page, double x, double y);

/// A point in a window's client pixels.
struct ClientPoint {
  int x = 0;
  int y = 0;
};

/// A design point scaled to client pixels, each coordinate truncated toward zero.
ClientPoint scaledClientPoint(double x, double y, double contentScale);

}  // namespace riser
