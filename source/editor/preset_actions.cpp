// The preset browser's actions: the preset menu, stepping, the save and load dialogs, loading a
// preset file and opening the user preset folder. The sound changes only through the
// controller's preset operations; every failure is shown in a warning box.

#include <string>
#include <utility>
#include <vector>

#include "controller/controller.h"
#include "editor/editor.h"
#include "editor/file_dialog_request.h"
#include "editor/hit_test.h"
#include "editor/preset_menu.h"
#include "editor/preset_name_from_path.h"
#include "editor/preset_stepping.h"
#include "platform/user_folder_base.h"
#include "presets/factory_bank.h"
#include "presets/preset_file.h"

namespace riser {
namespace {

constexpr const char* kDialogFailedMessage = "The file dialog could not be opened.";
constexpr const char* kWrongExtensionMessage = "Please use the .ascpreset file extension.";
constexpr const char* kRefusedPresetMessage = "Invalid preset name or settings. The current sound was kept.";
constexpr const char* kFolderNotOpenedMessage = "Cannot open the preset folder in Explorer.";
// A chosen name that cannot become a UTF-8 preset name (an unpaired surrogate on Windows).
constexpr const char* kUnusableSaveNameMessage = "This file name cannot be used as a preset name. Choose another name.";

}  // namespace

std::optional<std::filesystem::path> systemUserFolderBase(NativeWindow owner) {
  try {
    std::filesystem::path base;
    if (locateUserDataFolder(owner, base)) return base;
  } catch (...) {
    // Counts as a base that cannot be told.
  }
  return std::nullopt;
}

void Editor::showPresetWarning(const std::string& text) { services_.showWarning(window_, kPresetMessageCaption, text); }

bool Editor::locatePresetFolder(std::filesystem::path& folder) {
  const std::optional<std::filesystem::path> base = userFolderBase_ ? userFolderBase_(window_) : std::nullopt;
  return locateUserPresetFolder(window_, base, services_, folder);
}

std::vector<UserPresetEntry> Editor::browseUserPresets() {
  std::filesystem::path folder;
  // The locating step has warned already; the menu and stepping go on without user presets.
  if (!locatePresetFolder(folder)) return {};
  std::string error;
  std::vector<UserPresetEntry> entries = listUserPresets(folder, error);
  if (!error.empty()) showPresetWarning(error);
  return entries;
}

void Editor::showPresetMenu() {
  const std::vector<UserPresetEntry> userPresets = browseUserPresets();
  const FactoryBank& factory = kFactoryPresets();
  const std::string currentName = controller_->currentPreset().name;
  const PopupMenu menu = buildPresetMenu(factory, userPresets, currentName, controller_->findFactoryPreset());

  const ClientPoint at = scaledClientPoint(kPresetMenuAnchorX, kPresetMenuAnchorY, contentScale_);
  const int command = showMenu(menu, at);

  const PresetMenuChoice choice = presetMenuChoice(command, factory.size(), userPresets.size());
  switch (choice.action) {
    case PresetMenuAction::applyFactory: controller_->applyFactoryPreset(static_cast<int>(choice.index)); break;
    case PresetMenuAction::loadUser: loadUserPresetFile(userPresets[choice.index].path); break;
    case PresetMenuAction::saveAs: showPresetFileDialog(true); break;
    case PresetMenuAction::loadFile: showPresetFileDialog(false); break;
    case PresetMenuAction::openFolder: openUserPresetFolder(); break;
    case PresetMenuAction::none: break;
  }
  invalidate();
}

void Editor::stepPreset(int direction) {
  const std::vector<UserPresetEntry> userPresets = browseUserPresets();
  const std::string currentName = controller_->currentPreset().name;
  // Only a factory position is looked up, and only while no user preset is active.
  const int factoryIndex = currentName.empty() ? controller_->findFactoryPreset() : -1;
  // After a step that could not load its file, and while the preset it left is still current,
  // stepping goes on from that file's entry: the user can step past a damaged file.
  const bool fromFailedStep =
      failedStep_ && failedStep_->currentName == currentName && failedStep_->factoryIndex == factoryIndex;
  const PresetStepTarget target =
      fromFailedStep ? presetStepTarget(failedStep_->entryName, -1, kFactoryPresetCount, userPresets, direction)
                     : presetStepTarget(currentName, factoryIndex, kFactoryPresetCount, userPresets, direction);
  failedStep_.reset();
  if (!target.user) {
    controller_->applyFactoryPreset(static_cast<int>(target.index));
    return;
  }
  const UserPresetEntry& entry = userPresets[target.index];
  if (!loadUserPresetFile(entry.path)) failedStep_ = FailedStep{entry.displayName, currentName, factoryIndex};
}

void Editor::showPresetFileDialog(bool forSaving) {
  std::filesystem::path folder;
  if (!locatePresetFolder(folder)) return;

  std::filesystem::path initialName;
  if (forSaving) {
    const std::string currentName = controller_->currentPreset().name;
    const int factoryIndex = currentName.empty() ? controller_->findFactoryPreset() : -1;
    initialName = proposedPresetFileName(currentName, factoryIndex, kFactoryPresets());
  }

  const FileDialogResult result =
      services_.showFileDialog(window_, presetFileDialogRequest(forSaving, folder, initialName));
  if (result.outcome == FileDialogOutcome::failed) {
    showPresetWarning(kDialogFailedMessage);
    return;
  }
  if (result.outcome != FileDialogOutcome::chosen) return;  // cancelled: nothing to say
  if (!hasPresetExtension(result.path)) {
    showPresetWarning(kWrongExtensionMessage);
    return;
  }
  if (forSaving) {
    savePresetAs(result.path);
  } else {
    loadUserPresetFile(result.path);
  }
}

void Editor::savePresetAs(const std::filesystem::path& path) {
  // Whatever name the user typed becomes the preset's name.
  std::optional<std::string> name = presetNameFromPath(path);
  if (!name) {
    showPresetWarning(kUnusableSaveNameMessage);
    return;
  }
  PresetData preset;
  preset.name = std::move(*name);
  preset.values = controller_->collectSoundSettings();
  std::string error;
  if (!savePresetFile(path, preset, error)) {
    showPresetWarning(error);
    return;
  }
  controller_->setCurrentPreset(preset);
  invalidate();
}

bool Editor::loadUserPresetFile(const std::filesystem::path& path) {
  PresetData preset;
  std::string error;
  if (!readPresetFile(path, preset, error)) {
    showPresetWarning(error);
    return false;
  }
  // The file's name is the preset's name; the name inside the blob was only checked.
  std::optional<std::string> name = presetNameFromPath(path);
  if (!name) {
    showPresetWarning(kRefusedPresetMessage);
    return false;
  }
  preset.name = std::move(*name);
  const bool loaded = controller_->loadPreset(preset);
  if (!loaded) showPresetWarning(kRefusedPresetMessage);
  invalidate();
  return loaded;
}

void Editor::openUserPresetFolder() {
  std::filesystem::path folder;
  if (!locatePresetFolder(folder)) return;
  if (!services_.openFolder(window_, folder)) showPresetWarning(kFolderNotOpenedMessage);
}

}  // namespace riser
