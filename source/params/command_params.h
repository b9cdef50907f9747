#pragma once
// Parameters the host sees besides the 34 of the table: commands, never sound. No component
// state, preset or editor value holds them, and their IDs follow the table's. They are
// registered after the table, so that hosts which number parameters by their position (Ardour
// keeps its automation lanes so) find the table's where they always were.

#include <cstddef>
#include <cstdint>

#include "params/param_ids.h"

namespace riser {

/// The editor's STOP button: a momentary button, 1 while pressed, that stops what sounds where
/// it is pressed. Hosts can automate it; they repeat an automated value in every block, which
/// is why only the press counts. (Stop all, which MIDI controllers 120 and 123 reach with the
/// value 0 again and again, stops on every point, and no host automates it.)
inline constexpr std::uint32_t kStopButtonParamId = 35;
inline constexpr const char* kStopButtonTitle = "Stop";

/// The ids a host may send in process(): the table's 34 and the commands.
constexpr bool isProcessedParamId(std::uint32_t id) { return isParamId(id) || id == kStopButtonParamId; }
inline constexpr std::size_t kProcessedParamCount = static_cast<std::size_t>(kParamCount) + 1;

/// The table parameter whose value texts a command shares: STOP is named as Stop all is.
constexpr std::uint32_t textTwinOf(std::uint32_t id) {
  return id == kStopButtonParamId ? static_cast<std::uint32_t>(kStopAll) : id;
}

}  // namespace riser
