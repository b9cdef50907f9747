#pragma once
// The choice menu of a Selector: one entry per option of its parameter.

#include <cstdint>
#include <optional>

#include "editor/window_services.h"

namespace riser {

/// Command of the menu's first option; option i has kSelectorMenuBase + i.
inline constexpr int kSelectorMenuBase = 200;

/// The options 0..n of parameter `id` (n its step count) as their value texts, in index order,
/// the one equal to the current value's whole plain value checked.
PopupMenu selectorMenu(std::uint32_t id, double currentNormalized);

/// The normalized value that a command returned by selectorMenu chooses; none when the menu
/// was dismissed or the command is not one of its options.
std::optional<double> selectorChoice(std::uint32_t id, int command);

}  // namespace riser
