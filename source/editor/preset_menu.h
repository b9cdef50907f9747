#pragma once
// The preset bar's popup menu: the factory and user presets in two submenus, then the file
// actions. Built from plain data, and its commands decoded back into actions.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "editor/window_services.h"
#include "presets/factory_bank.h"
#include "presets/user_folder.h"

namespace riser {

inline constexpr int kPresetMenuSaveAs = 1;
inline constexpr int kPresetMenuLoadFile = 2;
inline constexpr int kPresetMenuOpenFolder = 3;
/// Factory preset i has command kPresetMenuFactoryBase + i, user entry k kPresetMenuUserBase + k.
inline constexpr int kPresetMenuFactoryBase = 100;
inline constexpr int kPresetMenuUserBase = 1000;

/// Where the menu opens, in design units: just below the preset field.
inline constexpr double kPresetMenuAnchorX = 478;
inline constexpr double kPresetMenuAnchorY = 72;

/// The one, disabled entry of an empty user submenu.
inline constexpr const char* kNoUserPresetsText = "No presets yet - use SAVE AS...";

/// A menu text that shows every "&" as itself instead of marking an access key.
std::string withLiteralAmpersands(std::string_view text);

/// The menu. `currentName` is the active user preset's name (empty: none), whose entry is
/// checked; `factoryIndex` the factory preset equal to the current sound (-1: none), checked
/// only while no user preset is active.
PopupMenu buildPresetMenu(const FactoryBank& factory, std::span<const UserPresetEntry> userPresets,
                          std::string_view currentName, int factoryIndex);

enum class PresetMenuAction { none, applyFactory, loadUser, saveAs, loadFile, openFolder };

struct PresetMenuChoice {
  PresetMenuAction action = PresetMenuAction::none;
  std::size_t index = 0;  // the factory preset or the user entry
};

/// What a command returned by the menu asks for; anything not in the menu asks for nothing.
PresetMenuChoice presetMenuChoice(int command, std::size_t factoryCount, std::size_t userCount);

}  // namespace riser
