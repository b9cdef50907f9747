#pragma once
// The editor's size in pixels: for a content scale, the 4:3 sizes a host may give it, and where
// the design canvas lies in a window of any size.

#include <optional>

#include "editor/picture_placement.h"

namespace riser {

inline constexpr double kMinContentScale = 0.5;
inline constexpr double kMaxContentScale = 3.0;

struct ScaledViewSize {
  double scale = 1.0;
  int width = 0;
  int height = 0;
};

/// The view size at a scale: the scale limited to 0.5..3, the design size times the scale,
/// truncated. A product short of a whole number by a rounding error only (a millionth of a
/// pixel) counts as that number, so that the scale of a size gives that size back. None for a
/// non-finite scale or one not above 0.
std::optional<ScaledViewSize> viewSizeForScale(double scale);

/// The scale the editor uses for a host's content scale factor and the view size it asks for,
/// by viewSizeForScale.
std::optional<ScaledViewSize> scaledViewSize(float factor);

struct ViewSize {
  int width = 0;
  int height = 0;

  bool operator==(const ViewSize&) const = default;
};

/// The 4:3 size (a whole multiple of 4 x 3 pixels, at a content scale from 0.5 to 3) nearest to
/// width x height: the point of the line of 4:3 sizes closest to it, rounded to whole steps. A
/// negative extent counts as 0.
ViewSize constrainedViewSize(int width, int height);

/// The largest 4:3 picture of the design canvas that fits a window of width x height, at a
/// scale limited to 0.5..3, centred on whole pixels; in a window too small for the least scale
/// it starts at the window's top-left corner. A window without area gets the least scale.
PicturePlacement fittedPlacement(int width, int height);

}  // namespace riser
