#include "editor/view_size.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "editor/editor_layout.h"

namespace riser {
namespace {

// The design canvas is 260 steps of 4 x 3 pixels at scale 1.
constexpr int kDesignSteps = kDesignWidth / 4;
static_assert(kDesignSteps * 4 == kDesignWidth && kDesignSteps * 3 == kDesignHeight, "the design canvas is 4:3");
constexpr std::int64_t kMinSteps = 130;  // scale 0.5
constexpr std::int64_t kMaxSteps = 780;  // scale 3
static_assert(kMinSteps == static_cast<std::int64_t>(kMinContentScale * kDesignSteps) &&
              kMaxSteps == static_cast<std::int64_t>(kMaxContentScale * kDesignSteps));

// A millionth of a pixel: far above the error of a scale made by dividing a size, far below
// what a float content scale misses a whole pixel by.
constexpr double kWholePixelTolerance = 1e-6;

int truncatedPixels(double pixels) { return static_cast<int>(std::floor(pixels + kWholePixelTolerance)); }

}  // namespace

std::optional<ScaledViewSize> viewSizeForScale(double scale) {
  if (!std::isfinite(scale) || !(scale > 0.0)) return std::nullopt;
  const double limited = std::clamp(scale, kMinContentScale, kMaxContentScale);
  return ScaledViewSize{limited, truncatedPixels(limited * kDesignWidth), truncatedPixels(limited * kDesignHeight)};
}

std::optional<ScaledViewSize> scaledViewSize(float factor) { return viewSizeForScale(static_cast<double>(factor)); }

ViewSize constrainedViewSize(int width, int height) {
  const std::int64_t w = std::max(width, 0);
  const std::int64_t h = std::max(height, 0);
  // The projection of (w, h) on the line through (4, 3) is (4w + 3h) / 25 steps, rounded in
  // whole numbers (a number of 25ths is never a half).
  const std::int64_t steps = std::clamp((2 * (4 * w + 3 * h) + 25) / 50, kMinSteps, kMaxSteps);
  return ViewSize{static_cast<int>(4 * steps), static_cast<int>(3 * steps)};
}

PicturePlacement fittedPlacement(int width, int height) {
  const double fit = std::min(static_cast<double>(width) / kDesignWidth, static_cast<double>(height) / kDesignHeight);
  const double scale = std::isfinite(fit) ? std::clamp(fit, kMinContentScale, kMaxContentScale) : kMinContentScale;
  // The picture's own extent, whole pixels but for a rounding error.
  const int pictureWidth = truncatedPixels(scale * kDesignWidth);
  const int pictureHeight = truncatedPixels(scale * kDesignHeight);
  return PicturePlacement{scale, std::max(0, (width - pictureWidth) / 2), std::max(0, (height - pictureHeight) / 2)};
}

}  // namespace riser
