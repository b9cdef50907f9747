/*
 * Connects the editor's preset actions to the folder, file and stepping functions and turns their
 * failures into warnings. Reading and saving both take the preset's name from the path and fill
 * the caller's preset only once everything has succeeded. Stepping keeps one piece of state: the
 * caller reports a failed load through stepFailed, and the next stepTarget call uses it up.
 */
#include "presets/preset_browser.h"

#include <utility>

#include "os/user_folder_base.h"
#include "presets/factory_bank.h"
#include "presets/preset_file.h"
#include "presets/preset_name_from_path.h"

namespace riser {

std::optional<std::filesystem::path> systemUserFolderBase(NativeWindow owner) {
  try {
    std::filesystem::path base;
    if (locateUserDataFolder(owner, base)) return base;
  } catch (...) {
    // Counts as a base that cannot be told.
  }
  return std::nullopt;
}

void PresetBrowser::warn(NativeWindow owner, const std::string& message) {
  boxes_.showWarning(owner, kPresetMessageCaption, message);
}

bool PresetBrowser::locateFolder(NativeWindow owner, std::filesystem::path& folder) {
  // Calling an empty std::function would throw, so an empty base_ counts as no base.
  const std::optional<std::filesystem::path> base = base_ ? base_(owner) : std::nullopt;
  return locateUserPresetFolder(owner, base, boxes_, folder);
}

std::vector<UserPresetEntry> PresetBrowser::userPresets(NativeWindow owner) {
  std::filesystem::path folder;
  // The locating step has warned already; the menu and stepping go on without user presets.
  if (!locateFolder(owner, folder)) return {};
  std::string error;
  std::vector<UserPresetEntry> entries = listUserPresets(folder, error);
  if (!error.empty()) warn(owner, error);
  return entries;
}

bool PresetBrowser::readPreset(NativeWindow owner, const std::filesystem::path& path, PresetData& preset) {
  // Read into a local, because the name can still be refused after the file itself has decoded.
  PresetData read;
  std::string error;
  if (!readPresetFile(path, read, error)) {
    warn(owner, error);
    return false;
  }
  std::optional<std::string> name = presetNameFromPath(path);
  if (!name) {
    warn(owner, kRefusedPresetMessage);
    return false;
  }
  read.name = std::move(*name);
  preset = std::move(read);
  return true;
}

bool PresetBrowser::savePreset(NativeWindow owner, const std::filesystem::path& path, const SoundSettings& values,
                               PresetData& saved) {
  // Whatever name the user typed becomes the preset's name.
  std::optional<std::string> name = presetNameFromPath(path);
  if (!name) {
    warn(owner, kUnusableSaveNameMessage);
    return false;
  }
  PresetData preset;
  preset.name = std::move(*name);
  preset.values = values;
  std::string error;
  if (!savePresetFile(path, preset, error)) {
    warn(owner, error);
    return false;
  }
  saved = std::move(preset);
  return true;
}

PresetStepTarget PresetBrowser::stepTarget(const std::string& currentName, int factoryIndex,
                                           const std::vector<UserPresetEntry>& userPresets, int direction) {
  // The note counts only while both name and index still match; otherwise another preset has
  // become current since.
  const bool fromFailedStep =
      failedStep_ && failedStep_->currentName == currentName && failedStep_->factoryIndex == factoryIndex;
  // The failed entry stands in for the current user preset, with -1 as factory index: if "A" is
  // current and "B" failed to load, the next step counts from "B".
  const PresetStepTarget target =
      fromFailedStep ? presetStepTarget(failedStep_->entryName, -1, kFactoryPresetCount, userPresets, direction)
                     : presetStepTarget(currentName, factoryIndex, kFactoryPresetCount, userPresets, direction);
  // Cleared whether it matched or not, so when the next file fails too, stepFailed must be called
  // again to get past that one.
  failedStep_.reset();
  return target;
}

void PresetBrowser::stepFailed(const UserPresetEntry& entry, const std::string& currentName, int factoryIndex) {
  failedStep_ = FailedStep{entry.displayName, currentName, factoryIndex};
}

}  // namespace riser
