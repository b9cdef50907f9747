#pragma once
// The editor's size in pixels for a host's content scale factor.

#include <optional>

namespace riser {

inline constexpr double kMinContentScale = 0.5;
inline constexpr double kMaxContentScale = 3.0;

struct ScaledViewSize {
  double scale = 1.0;
  int width = 0;
  int height = 0;
};

/// The scale the editor uses for a factor and the view size it asks for: the factor limited
/// to 0.5..3, the design size times the scale, truncated. None for a non-finite factor or one
/// not above 0.
std::optional<ScaledViewSize> scaledViewSize(float factor);

}  // namespace riser
