#pragma once
// Shared expectations for the preset coder tests.

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "presets/preset_data.h"

namespace riser::test {

/// Normalized defaults as published with the parameter table (six places), indexed by ParamId.
inline constexpr std::array<double, 34> kPublishedDefaults = {
    0.0,      4.0 / 7.0, 0.632360, 0.646241, 0.3,       0.0,        0.0,  0.567674, 0.0,  0.75, 0.5,  0.3,
    0.0,      0.0,       0.0,      0.5,      0.25,      0.331450,   0.981588, 1.0 / 6.0, 0.0,  0.0,  0.75, 0.0,
    2.0 / 3.0, 12.0 / 70.0, 18.0 / 70.0, 0.75, 0.49,  0.0,        0.0,  0.0,      0.0,  0.0};

inline bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

/// A preset that no coder would produce, to see whether a failed call touched its output.
inline PresetData sentinelPreset() {
  PresetData p;
  p.name = "untouched";
  p.values.fill(0.123456789);
  return p;
}

inline bool isSentinel(const PresetData& p) {
  if (p.name != "untouched") return false;
  for (double v : p.values)
    if (!sameBits(v, 0.123456789)) return false;
  return true;
}

}  // namespace riser::test
