#pragma once
// The open and save dialogs of preset files: what they show, the name the save dialog proposes,
// and the system dialog's settings.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "editor/window_services.h"
#include "identity/identity.h"
#include "presets/factory_bank.h"

namespace riser {

/// The dialog's file name buffer, in UTF-16 units.
inline constexpr std::size_t kDialogFileBufferChars = 32768;

// The dialog flags used (OFN_ values of the Windows file dialogs).
inline constexpr std::uint32_t kOfnOverwritePrompt = 0x2;
inline constexpr std::uint32_t kOfnHideReadOnly = 0x4;
inline constexpr std::uint32_t kOfnNoChangeDir = 0x8;
inline constexpr std::uint32_t kOfnPathMustExist = 0x800;
inline constexpr std::uint32_t kOfnFileMustExist = 0x1000;
inline constexpr std::uint32_t kOfnExplorer = 0x80000;

inline constexpr std::uint32_t kSavePresetDialogFlags =
    kOfnOverwritePrompt | kOfnHideReadOnly | kOfnNoChangeDir | kOfnPathMustExist | kOfnExplorer;
inline constexpr std::uint32_t kLoadPresetDialogFlags =
    kOfnHideReadOnly | kOfnNoChangeDir | kOfnPathMustExist | kOfnFileMustExist | kOfnExplorer;

inline constexpr const char* kSavePresetDialogTitle = "Save " ASCENTRA_PRODUCT_NAME " preset - choose a name";
inline constexpr const char* kLoadPresetDialogTitle = "Load " ASCENTRA_PRODUCT_NAME " preset";
inline constexpr const char* kPresetFilterDescription = ASCENTRA_PRODUCT_NAME " presets (*." ASCENTRA_PRESET_EXTENSION ")";
inline constexpr const char* kPresetFilterPattern = "*." ASCENTRA_PRESET_EXTENSION;
/// The load dialog also offers the VST 3 preset files that hosts write.
inline constexpr const char* kLoadFilterDescription =
    ASCENTRA_PRODUCT_NAME " presets (*." ASCENTRA_PRESET_EXTENSION ", *.vstpreset)";
inline constexpr const char* kVstPresetFilterPattern = "*.vstpreset";
inline constexpr const char* kPresetDefaultExtension = ASCENTRA_PRESET_EXTENSION;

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
