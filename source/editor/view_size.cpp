/*
 * Converts a host's scale factor into the editor's scale and pixel size, with fixed sizes beyond
 * either limit.
 */
#include "editor/view_size.h"

#include <cmath>

#include "editor/editor_layout.h"

namespace riser {

std::optional<ScaledViewSize> scaledViewSize(float factor) {
  // Rejected before limiting, so infinity gives no size instead of the largest one.
  if (!std::isfinite(factor) || !(factor > 0.0f)) return std::nullopt;
  if (factor < kMinContentScale) return ScaledViewSize{kMinContentScale, 520, 390};
  if (factor > kMaxContentScale) return ScaledViewSize{kMaxContentScale, 3120, 2340};
  const double scale = static_cast<double>(factor);
  return ScaledViewSize{scale, static_cast<int>(scale * kDesignWidth), static_cast<int>(scale * kDesignHeight)};
}

}  // namespace riser
