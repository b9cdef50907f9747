#pragma once
// A preset in memory and the set of parameters a preset carries.

#include <array>
#include <cstdint>
#include <string>

#include "params/param_ids.h"

namespace riser {

/// 34 normalized values indexed by ParamId; the kSoundParams entries carry meaning.
using SoundSettings = std::array<double, kParamCount>;

/// The 30 parameters a preset stores, ascending: ids 0..28 and kDirection.
inline constexpr std::array<ParamId, 30> kSoundParams = [] {
  std::array<ParamId, 30> ids{};
  for (int i = 0; i <= kFallbackTempo; ++i) ids[static_cast<std::size_t>(i)] = static_cast<ParamId>(i);
  ids[29] = kDirection;
  return ids;
}();

/// Bit i set for each stored id.
inline constexpr std::uint64_t kSoundParamMask = 0x21FFFFFFFull;

constexpr bool isSoundParam(std::uint32_t id) { return id < 64 && ((kSoundParamMask >> id) & 1u) != 0; }

/// SoundSettings holding defaultNormalized of every parameter.
SoundSettings defaultSoundSettings();

struct PresetData {
  std::string name;  // UTF-8
  SoundSettings values = defaultSoundSettings();
};

}  // namespace riser
