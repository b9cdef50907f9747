#pragma once
// Parameters the host sees besides the 34 of the table: commands, never sound. No component
// state, preset or editor value holds them, and their IDs follow the table's. They are
// registered after the table, so that hosts which number parameters by their position (Ardour
// keeps its automation lanes so) find the table's where they always were.

#include <cstddef>
#include <cstdint>

#include "params/param_ids.h"

namespace riser {

/// The program change of the factory bank: the program list of the root unit, whose 20 steps are
/// the factory presets in bank order. Choosing one loads that preset's sound. Its value is no
/// part of the sound: states and presets never hold it. Its program list has the same ID.
inline constexpr std::uint32_t kProgramParamId = 34;
inline constexpr const char* kProgramListName = "Factory presets";

/// The editor's STOP button: a momentary button, 1 while pressed, that stops what sounds where
/// it is pressed. Hosts can automate it; they repeat an automated value in every block, which
/// is why only the press counts. (Stop all, which MIDI controllers 120 and 123 reach with the
/// value 0 again and again, stops on every point, and no host automates it.)
inline constexpr std::uint32_t kStopButtonParamId = 35;
inline constexpr const char* kStopButtonTitle = "Stop";

/// The ids a host may send in process(): the table's 34 and the commands.
constexpr bool isProcessedParamId(std::uint32_t id) {
  return isParamId(id) || id == kProgramParamId || id == kStopButtonParamId;
}
inline constexpr std::size_t kProcessedParamCount = static_cast<std::size_t>(kParamCount) + 2;

/// The table parameter whose value texts a command shares: STOP is named as Stop all is.
constexpr std::uint32_t textTwinOf(std::uint32_t id) {
  return id == kStopButtonParamId ? static_cast<std::uint32_t>(kStopAll) : id;
}

}  // namespace riser
