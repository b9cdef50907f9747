#pragma once
// The motion graph of the upper section: the level curve of one phrase and the position marker.

#include <array>
#include <cstddef>
#include <optional>

#include "editor/canvas.h"
#include "editor/picture_placement.h"

namespace riser {

/// The graph area in design units.
inline constexpr float kGraphLeft = 42.0f;
inline constexpr float kGraphRight = 660.0f;
inline constexpr float kGraphTop = 148.0f;
inline constexpr float kGraphBottom = 254.0f;

inline constexpr std::size_t kMotionGraphPointCount = 101;

using MotionGraphPoints = std::array<Point, kMotionGraphPointCount>;

/// The level over the phrase, left to right, from the normalized values of the motion curve,
/// the low level and the direction (DOWN from 0.5 up plays the curve backwards).
MotionGraphPoints motionGraphPoints(double motionCurve, double lowLevel, double direction);

/// The x of the phrase-position marker, or none while the position is not above 0.
std::optional<float> phraseMarkerX(double phrasePosition);

/// The pixels of a window of width x height, showing the design canvas where `placement` puts it,
/// that the marker can touch wherever it stands: what a change of the phrase position alone
/// repaints.
PixelBox phraseMarkerPixels(const PicturePlacement& placement, int width, int height);

}  // namespace riser
