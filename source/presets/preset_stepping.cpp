/*
 * Places the factory bank and the user listing end to end as one ring of positions. The current
 * preset is turned into a position, moved by the direction, and split back into a bank index or a
 * listing index.
 */
#include "presets/preset_stepping.h"

#include <cstdint>
#include <optional>

namespace riser {
namespace {

std::optional<std::size_t> currentPosition(std::string_view currentName, int factoryIndex, std::size_t factoryCount,
                                           std::span<const UserPresetEntry> userPresets) {
  if (!currentName.empty()) {
    for (std::size_t k = 0; k < userPresets.size(); ++k) {
      if (userPresets[k].displayName == currentName) return factoryCount + k;
    }
    // Its file was deleted or renamed since it was loaded.
    return std::nullopt;
  }
  if (factoryIndex < 0 || static_cast<std::size_t>(factoryIndex) >= factoryCount) return std::nullopt;
  return static_cast<std::size_t>(factoryIndex);
}

PresetStepTarget targetAt(std::size_t position, std::size_t factoryCount) {
  if (position < factoryCount) return {false, position};
  return {true, position - factoryCount};
}

}  // namespace

PresetStepTarget presetStepTarget(std::string_view currentName, int factoryIndex, std::size_t factoryCount,
                                  std::span<const UserPresetEntry> userPresets, int direction) {
  const std::optional<std::size_t> position = currentPosition(currentName, factoryIndex, factoryCount, userPresets);
  const auto count = static_cast<std::int64_t>(factoryCount + userPresets.size());
  // An unknown current preset or an empty ring gives the default target: factory, index 0.
  if (!position || count == 0) return {};
  // The remainder keeps the sign of the dividend: with 10 presets, stepping back from 0 gives -1,
  // which the next line turns into 9.
  const std::int64_t moved = (static_cast<std::int64_t>(*position) + direction) % count;
  return targetAt(static_cast<std::size_t>(moved < 0 ? moved + count : moved), factoryCount);
}

}  // namespace riser
