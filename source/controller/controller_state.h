#pragma once
// The controller's own saved state: tag "VKSD", version 1, a size and the blob of the active user preset.

#include <cstdint>

#include "pluginterfaces/base/ibstream.h"
#include "presets/preset_data.h"

namespace riser {

inline constexpr std::uint32_t kControllerStateTag = 0x564B5344;  // "VKSD"
inline constexpr std::uint32_t kControllerStateVersion = 1;

/// Writes the preset's blob, or no blob when its name is empty.
Steinberg::tresult writeControllerState(Steinberg::IBStream* stream, const PresetData& preset);

/// Reads a stream into `preset`; on failure `preset` is left as it was. An empty stream or
/// a size of 0 gives the empty preset (no user preset active).
Steinberg::tresult readControllerState(Steinberg::IBStream* stream, PresetData& preset);

}  // namespace riser
