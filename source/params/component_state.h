#pragma once
// The processor's saved state: tag "VKS2", version 1, a count and the normalized values.

#include <array>
#include <atomic>
#include <cstdint>

#include "params/param_ids.h"
#include "pluginterfaces/base/ibstream.h"

namespace riser {

inline constexpr std::uint32_t kComponentStateTag = 0x564B5332;  // "VKS2"
inline constexpr std::uint32_t kComponentStateVersion = 1;

/// Writes the 284-byte stream; transient parameters are written as their defaults.
/// Returns kResultOk, or kResultFalse when a write falls short.
Steinberg::tresult writeComponentState(Steinberg::IBStream* stream,
                                       const std::array<std::atomic<double>, kParamCount>& values);

/// Reads a stream into `out` (scratch: use it only when the result is true).
bool readComponentState(Steinberg::IBStream* stream, std::array<double, kParamCount>& out);

}  // namespace riser
