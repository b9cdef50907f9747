#pragma once
// Stepping through the presets: the factory bank in bank order, then the user presets in
// listing order, wrapping around at both ends.

#include <cstddef>
#include <span>
#include <string_view>

#include "presets/user_folder.h"

namespace riser {

struct PresetStepTarget {
  bool user = false;      // false: a factory preset
  std::size_t index = 0;  // into the bank, or into the user listing
};

/// The preset one step in `direction` (-1 previous, +1 next) from the current one. The current
/// one is the user entry named `currentName` when that is not empty, else factory preset
/// `factoryIndex`; when it is neither listed nor a factory preset, the target is factory
/// preset 0 in either direction.
PresetStepTarget presetStepTarget(std::string_view currentName, int factoryIndex, std::size_t factoryCount,
                                  std::span<const UserPresetEntry> userPresets, int direction);

}  // namespace riser
