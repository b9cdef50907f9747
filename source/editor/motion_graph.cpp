#include "editor/motion_graph.h"

#include <algorithm>
#include <cmath>

namespace riser {
namespace {

constexpr float kGraphWidth = kGraphRight - kGraphLeft;
constexpr float kGraphHeight = kGraphBottom - kGraphTop;

// The curve exponent is the plain value of the motion curve: 0.25 to 4, logarithmic.
double curveExponent(double motionCurve) {
  const double c = std::isfinite(motionCurve) ? std::clamp(motionCurve, 0.0, 1.0) : 0.0;
  return 0.25 * std::pow(16.0, c);
}

// The low level in decibels (-60 to 0) as an amplitude.
double floorLevel(double lowLevel) {
  if (!std::isfinite(lowLevel) || lowLevel < 0.0) return 1e-3;
  if (lowLevel > 1.0) return 1.0;
  return std::pow(10.0, (60.0 * lowLevel - 60.0) / 20.0);
}

}  // namespace

MotionGraphPoints motionGraphPoints(double motionCurve, double lowLevel, double direction) {
  const double k = curveExponent(motionCurve);
  const double f = floorLevel(lowLevel);
  const bool down = direction >= 0.5;
  MotionGraphPoints points{};
  for (std::size_t j = 0; j < kMotionGraphPointCount; ++j) {
    const double t = std::clamp(static_cast<double>(j) / 100.0, 0.0, 1.0);
    const double d = down ? 1.0 - t : t;
    const double level = f + (1.0 - f) * std::pow(d, k);
    points[j] = Point{kGraphLeft + kGraphWidth * static_cast<float>(t),
                      kGraphBottom - kGraphHeight * static_cast<float>(level)};
  }
  return points;
}

std::optional<float> phraseMarkerX(double phrasePosition) {
  if (!(phrasePosition > 0.0)) return std::nullopt;
  return kGraphLeft + kGraphWidth * static_cast<float>(phrasePosition);
}

PixelBox phraseMarkerPixels(const PicturePlacement& placement, int width, int height) {
  // The marker's pen is 2 units wide and anti-aliased; 2 units of margin hold all it colours.
  constexpr float kMargin = 2.0f;
  const double s = placement.scale;
  const int left = std::max(0, placement.x + static_cast<int>(std::floor((kGraphLeft - kMargin) * s)));
  const int top = std::max(0, placement.y + static_cast<int>(std::floor((kGraphTop - kMargin) * s)));
  const int right = std::min(width, placement.x + static_cast<int>(std::ceil((kGraphRight + kMargin) * s)));
  const int bottom = std::min(height, placement.y + static_cast<int>(std::ceil((kGraphBottom + kMargin) * s)));
  return PixelBox{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

}  // namespace riser
