#pragma once
// The arithmetic of knob drags and wheel turns. The results are not yet clamped or stepped:
// editValue does that for every edit alike.

#include <cstdint>

namespace riser {

/// Value change per design unit of vertical travel: 250 units cover the full range, 2000 with Shift.
inline constexpr double kDragFactor = 0.004;
inline constexpr double kFineDragFactor = 0.0005;

/// Wheel step per notch of a continuous parameter; a stepped one moves one step per notch.
inline constexpr double kWheelStep = 0.015;
inline constexpr double kFineWheelStep = 0.001;
/// The wheel delta of one notch.
inline constexpr int kWheelNotchDelta = 120;

/// The dragged value: the value at the press plus the upward travel since the press, in client
/// pixels turned into design units. Computed from the press on every move, so an overshoot
/// beyond 0..1 is taken back only by moving back past the limit. (When Shift changes, the
/// editor measures on from the value and position reached, as if the drag began there.)
double dragValue(double startValue, int startY, int y, bool fine, double contentScale);

/// The change one notch makes to parameter `id`.
double wheelStep(std::uint32_t id, bool fine);

/// The value after a wheel turn of `delta` (120 a notch, positive away from the user).
double wheelValue(double current, int delta, double step);

}  // namespace riser
