#pragma once
// The processor's saved state: tag "VKS2", a version, a count and the normalized values. The
// version also says which trigger rule the project's automation was written for: 1 for the
// first release's, 2 for the momentary trigger. Both have the same layout.

#include <array>
#include <atomic>
#include <cstdint>

#include "params/param_ids.h"
#include "params/trigger_rule.h"
#include "pluginterfaces/base/ibstream.h"

namespace riser {

inline constexpr std::uint32_t kComponentStateTag = 0x564B5332;  // "VKS2"
inline constexpr std::uint32_t kComponentStateVersionEveryChange = 1;
inline constexpr std::uint32_t kComponentStateVersionRise = 2;

/// The version a state of `rule` is written with.
constexpr std::uint32_t componentStateVersion(TriggerRule rule) {
  return rule == TriggerRule::everyChange ? kComponentStateVersionEveryChange : kComponentStateVersionRise;
}

/// Writes the 284-byte stream for `rule`; transient parameters are written as their defaults.
/// Returns kResultOk, or kResultFalse when a write falls short.
Steinberg::tresult writeComponentState(Steinberg::IBStream* stream,
                                       const std::array<std::atomic<double>, kParamCount>& values,
                                       TriggerRule rule);

/// Reads a stream of either version into `out` and the rule it was written for into `rule`
/// (both scratch: use them only when the result is true).
bool readComponentState(Steinberg::IBStream* stream, std::array<double, kParamCount>& out, TriggerRule& rule);
/// The same, for callers that need the values alone.
bool readComponentState(Steinberg::IBStream* stream, std::array<double, kParamCount>& out);

}  // namespace riser
