#pragma once
// The open and save dialogs of preset files: what they show and the name the save dialog proposes.

#include <filesystem>
#include <string>
#include <string_view>

#include "editor/file_dialog.h"
#include "identity/identity.h"
#include "presets/factory_bank.h"

namespace riser {

inline constexpr const char* kSavePresetDialogTitle = "Save " ASCENTRA_PRODUCT_NAME " preset - choose a name";
inline constexpr const char* kLoadPresetDialogTitle = "Load " ASCENTRA_PRODUCT_NAME " preset";
inline constexpr const char* kPresetFilterDescription = ASCENTRA_PRODUCT_NAME " presets (*." ASCENTRA_PRESET_EXTENSION ")";
/// The load dialog also offers the VST 3 preset files that hosts write.
inline constexpr const char* kLoadFilterDescription =
    ASCENTRA_PRODUCT_NAME " presets (*." ASCENTRA_PRESET_EXTENSION ", *.vstpreset)";

/// The name the save dialog proposes when the sound is neither a user nor a factory preset.
inline constexpr const char* kDefaultPresetName = "My Riser";


/// The file name the save dialog proposes: the active user preset's name (`currentName`), else
/// the name of factory preset `factoryIndex`, else kDefaultPresetName; made file-name safe and
/// given the preset extension.
std::filesystem::path proposedPresetFileName(std::string_view currentName, int factoryIndex,
                                             const FactoryBank& factory);

/// The save (`forSaving`) or load dialog of preset files, opening in `folder` with
/// `initialName` in its name field.
FileDialogRequest presetFileDialogRequest(bool forSaving, const std::filesystem::path& folder,
                                          const std::filesystem::path& initialName);

}  // namespace riser
