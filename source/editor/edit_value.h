#pragma once
// The value an editor edit sends for a wanted value.

#include <cstdint>

namespace riser {

/// Clamped to 0..1 (a non-finite value gives 0), then, for a parameter with n steps, moved to
/// the nearest of the n + 1 step values (halves away from zero).
double editValue(std::uint32_t id, double value);

}  // namespace riser
