/*
 * Turns parameter values into design-unit geometry for the level curve and the position marker,
 * and bounds the marker's pixels for a partial repaint. Curve and marker share one horizontal
 * mapping, so the marker stands over the curve point of its position.
 */
#include "editor/motion_graph.h"

#include <algorithm>
#include <cmath>

#include "dsp/memo.h"
#include "dsp/phrase_envelope.h"
#include "params/param_ids.h"
#include "params/value_mapping.h"

namespace riser {
namespace {

constexpr float kGraphWidth = kGraphRight - kGraphLeft;
constexpr float kGraphHeight = kGraphBottom - kGraphTop;

}  // namespace

MotionGraphPoints motionGraphPoints(double motionCurve, double lowLevel, double direction) {
  // The curve and the level as the engine's phrase envelope makes them of the same values.
  const double curve = normalizedToPlain(kMotionCurve, motionCurve);
  const double floor = decibelsToGain(normalizedToPlain(kLowLevel, lowLevel));
  const bool down = direction >= 0.5;
  MotionGraphPoints points{};
  for (std::size_t j = 0; j < kMotionGraphPointCount; ++j) {
    // Index 0 to 100 gives t from 0 to 1 in steps of 0.01; the divisor must stay one below
    // kMotionGraphPointCount for the curve to end at the right edge.
    const double t = std::clamp(static_cast<double>(j) / 100.0, 0.0, 1.0);
    // Played down, point 25 takes the level that the up curve has at 0.75.
    const double level = motionLevel(shapeMotion(down ? 1.0 - t : t, curve), floor);
    // Canvas y grows downward: level 1 lies at 148, level 0.5 at 201, level 0 at 254.
    points[j] = Point{kGraphLeft + kGraphWidth * static_cast<float>(t),
                      kGraphBottom - kGraphHeight * static_cast<float>(level)};
  }
  return points;
}

std::optional<float> phraseMarkerX(double phrasePosition) {
  // The negated comparison turns NaN away as well.
  if (!(phrasePosition > 0.0)) return std::nullopt;
  return kGraphLeft + kGraphWidth * static_cast<float>(phrasePosition);
}

PixelBox phraseMarkerPixels(const PicturePlacement& placement, int width, int height) {
  // The marker's pen is 2 units wide and anti-aliased; 2 units of margin hold all it colours.
  constexpr float kMargin = 2.0f;
  const double s = placement.scale;
  // Edges round outward so that partly covered pixels count: at scale 1.1 and no offset, 40 to 662
  // units become pixels 44 to 729.
  const int left = std::max(0, placement.x + static_cast<int>(std::floor((kGraphLeft - kMargin) * s)));
  const int top = std::max(0, placement.y + static_cast<int>(std::floor((kGraphTop - kMargin) * s)));
  const int right = std::min(width, placement.x + static_cast<int>(std::ceil((kGraphRight + kMargin) * s)));
  const int bottom = std::min(height, placement.y + static_cast<int>(std::ceil((kGraphBottom + kMargin) * s)));
  // A window too small to reach the graph gives a zero size, not a negative one.
  return PixelBox{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace riser
