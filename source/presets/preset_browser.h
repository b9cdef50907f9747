#pragma once
// The file side of the editor's preset actions: the user preset folder below the per-user data
// folder, its listing, stepping across the factory bank and the listing, and preset files read
// and saved under the names of their files. Warnings go to the message boxes given; nothing
// here changes the sound.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "os/message_box.h"
#include "os/native_window.h"
#include "presets/preset_data.h"
#include "presets/preset_stepping.h"
#include "presets/user_folder.h"

namespace riser {

/// Where the user preset folder's base (the per-user data folder) comes from, asked afresh by
/// every action; none when it cannot be told.
using UserFolderBaseSource = std::function<std::optional<std::filesystem::path>(NativeWindow owner)>;

/// The system's per-user data folder: the roaming application-data folder on Windows, the XDG
/// data home elsewhere.
std::optional<std::filesystem::path> systemUserFolderBase(NativeWindow owner);

/// The message for a chosen file whose name cannot become a preset name.
inline constexpr const char* kRefusedPresetMessage = "Invalid preset name or settings. The current sound was kept.";
/// The message for a save name that cannot become a UTF-8 preset name (an unpaired surrogate
/// on Windows).
inline constexpr const char* kUnusableSaveNameMessage =
    "This file name cannot be used as a preset name. Choose another name.";

class PresetBrowser {
 public:
  /// Warnings are shown in `boxes`, owned by the window each call names.
  explicit PresetBrowser(MessageBoxes& boxes, UserFolderBaseSource base = systemUserFolderBase)
      : boxes_(boxes), base_(std::move(base)) {}

  /// Replaces the source of the folder's base (tests point it at a folder of their own).
  void setUserFolderBase(UserFolderBaseSource base) { base_ = std::move(base); }

  /// Finds the user preset folder and creates what is missing; false after a warning.
  bool locateFolder(NativeWindow owner, std::filesystem::path& folder);
  /// The user presets for the menu and stepping: none when the folder cannot be located, and
  /// what was listed, after a warning, when the listing is incomplete.
  std::vector<UserPresetEntry> userPresets(NativeWindow owner);

  /// The preset in a chosen file, named after the file: the name inside the blob is only
  /// checked. False after a warning.
  bool readPreset(NativeWindow owner, const std::filesystem::path& path, PresetData& preset);
  /// Saves `values` into a chosen file as a preset named after the file, which `saved` then
  /// holds. False after a warning, with the file as it was.
  bool savePreset(NativeWindow owner, const std::filesystem::path& path, const SoundSettings& values,
                  PresetData& saved);

  /// The preset one step in `direction` from the current one: the user preset `currentName` when
  /// that is not empty, else factory preset `factoryIndex`. After a step that could not load its
  /// file, and while the preset it left is still current, the step goes on from that file's
  /// entry, so that a damaged file can be stepped past.
  PresetStepTarget stepTarget(const std::string& currentName, int factoryIndex,
                              const std::vector<UserPresetEntry>& userPresets, int direction);
  /// Notes that the step to `entry` could not load it, leaving the current preset as it was.
  void stepFailed(const UserPresetEntry& entry, const std::string& currentName, int factoryIndex);

  /// A warning with the preset actions' caption.
  void warn(NativeWindow owner, const std::string& message);

 private:
  /// A step whose user preset could not be loaded: its entry, and the current preset it left
  /// as stepping saw it (the user preset's name, or the factory index when that is empty).
  struct FailedStep {
    std::string entryName;
    std::string currentName;
    int factoryIndex = -1;
  };

  MessageBoxes& boxes_;
  UserFolderBaseSource base_;
  std::optional<FailedStep> failedStep_;
};

}  // namespace riser
