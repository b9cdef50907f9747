#include "dsp/smoothing.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "params/parameter_table.h"

namespace riser {

double onePoleCoefficient(double seconds, double sampleRate) {
  return 1.0 - std::exp(-1.0 / (seconds * sampleRate));
}

namespace {

/// True for the stepped parameters, which jump, false for the continuous ones, which glide.
constexpr std::array<bool, kParamCount> kStepped = [] {
  std::array<bool, kParamCount> stepped{};
  for (std::size_t id = 0; id < stepped.size(); ++id) stepped[id] = isSteppedParam(static_cast<std::uint32_t>(id));
  return stepped;
}();

}  // namespace

bool smoothParameters(ParamValues& smoothed, const ParamValues& plain, double coeff) {
  std::uint64_t changed = 0;
  for (std::size_t id = 0; id < smoothed.size(); ++id) {
    const double before = smoothed[id];
    const double glided = before + (plain[id] - before) * coeff;
    const double after = kStepped[id] ? plain[id] : glided;
    smoothed[id] = after;
    // Compared bit for bit: unchanged bits now mean unchanged bits in every later pass.
    changed |= std::bit_cast<std::uint64_t>(after) ^ std::bit_cast<std::uint64_t>(before);
  }
  return changed != 0;
}

}  // namespace riser
