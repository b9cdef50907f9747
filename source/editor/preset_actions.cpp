// The preset actions: the preset menu, stepping, the save and load dialogs, loading a preset file
// and opening the user preset folder. Files and folders are the preset browser's business; the
// sound changes only through the controller's preset operations; every failure is shown in a
// warning box.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_controller.h"
#include "editor/file_dialog_request.h"
#include "editor/hit_test.h"
#include "editor/preset_menu.h"
#include "identity/identity.h"
#include "presets/factory_bank.h"
#include "presets/preset_file.h"
#include "presets/preset_name_from_path.h"

namespace riser {
namespace {

constexpr const char* kDialogFailedMessage = "The file dialog could not be opened.";
// Only the X11 back-end has no dialog of its own: it runs one of these programs.
constexpr const char* kNoDialogProgramMessage =
    "No file dialog program was found. Install the package zenity or kdialog.";
constexpr const char* kWrongExtensionMessage = "Please use the ." ASCENTRA_PRESET_EXTENSION " file extension.";
constexpr const char* kWrongLoadExtensionMessage =
    "Please choose a ." ASCENTRA_PRESET_EXTENSION " or .vstpreset file.";
#ifdef _WIN32
constexpr const char* kFolderNotOpenedMessage = "Cannot open the preset folder in Explorer.";
#else
constexpr const char* kFolderNotOpenedMessage = "Cannot open the preset folder in the file manager.";
#endif

}  // namespace

void Editor::showPresetWarning(const std::string& text) { presets_.warn(window_, text); }

void Editor::showPresetMenu() {
  const std::vector<UserPresetEntry> userPresets = presets_.userPresets(window_);
  const FactoryBank& factory = kFactoryPresets();
  const std::string currentName = controller_->currentPreset().name;
  const PopupMenu menu = buildPresetMenu(factory, userPresets, currentName, controller_->findFactoryPreset());

  const ClientPoint at = scaledClientPoint(kPresetMenuAnchorX, kPresetMenuAnchorY, contentScale_);
  showMenu(menu, at, [this, userPresets](int command) {
    const PresetMenuChoice choice = presetMenuChoice(command, kFactoryPresets().size(), userPresets.size());
    switch (choice.action) {
      case PresetMenuAction::applyFactory: controller_->applyFactoryPreset(static_cast<int>(choice.index)); break;
      case PresetMenuAction::loadUser: loadUserPresetFile(userPresets[choice.index].path); break;
      case PresetMenuAction::saveAs: showPresetFileDialog(true); break;
      case PresetMenuAction::loadFile: showPresetFileDialog(false); break;
      case PresetMenuAction::openFolder: openUserPresetFolder(); break;
      case PresetMenuAction::none: break;
    }
    invalidate();
  });
}

void Editor::stepPreset(int direction) {
  const std::vector<UserPresetEntry> userPresets = presets_.userPresets(window_);
  const std::string currentName = controller_->currentPreset().name;
  const int factoryIndex = currentFactoryIndex(currentName);
  const PresetStepTarget target = presets_.stepTarget(currentName, factoryIndex, userPresets, direction);
  if (!target.user) {
    controller_->applyFactoryPreset(static_cast<int>(target.index));
    return;
  }
  const UserPresetEntry& entry = userPresets[target.index];
  if (!loadUserPresetFile(entry.path)) presets_.stepFailed(entry, currentName, factoryIndex);
}

int Editor::currentFactoryIndex(const std::string& currentName) const {
  return currentName.empty() ? controller_->findFactoryPreset() : -1;
}

void Editor::showPresetFileDialog(bool forSaving) {
  std::filesystem::path folder;
  if (!presets_.locateFolder(window_, folder)) return;

  std::filesystem::path initialName;
  if (forSaving) {
    const std::string currentName = controller_->currentPreset().name;
    initialName = proposedPresetFileName(currentName, currentFactoryIndex(currentName), kFactoryPresets());
  }

  // Set once the request has returned: a report after that comes from the window system's loop.
  const auto returned = std::make_shared<bool>(false);
  windowServices().showFileDialog(window_, presetFileDialogRequest(forSaving, folder, initialName),
                                  [this, forSaving, shownFor = window_, returned](const FileDialogResult& result) {
                                    takeReport(shownFor, *returned, [&] { takeDialogResult(forSaving, result); });
                                  });
  *returned = true;
}

void Editor::takeDialogResult(bool forSaving, const FileDialogResult& result) {
  if (result.outcome == FileDialogOutcome::failed || result.outcome == FileDialogOutcome::unavailable) {
    showPresetWarning(result.outcome == FileDialogOutcome::failed ? kDialogFailedMessage : kNoDialogProgramMessage);
    return;
  }
  if (result.outcome != FileDialogOutcome::chosen) return;  // cancelled: nothing to say
  const bool vstPreset = !forSaving && hasVstPresetExtension(result.path);
  if (!hasPresetExtension(result.path) && !vstPreset) {
    showPresetWarning(forSaving ? kWrongExtensionMessage : kWrongLoadExtensionMessage);
    return;
  }
  if (forSaving) {
    savePresetAs(result.path);
  } else {
    loadUserPresetFile(result.path);
  }
}

void Editor::savePresetAs(const std::filesystem::path& path) {
  PresetData saved;
  if (!presets_.savePreset(window_, path, controller_->collectSoundSettings(), saved)) return;
  controller_->setCurrentPreset(saved);
  invalidate();
}

bool Editor::loadUserPresetFile(const std::filesystem::path& path) {
  PresetData preset;
  if (hasVstPresetExtension(path)) {
    if (!readVstPresetFile(path, preset)) return false;
    // A factory preset's sound saved without a user preset is that factory preset again.
    if (preset.name.empty()) {
      const int factory = findFactoryPresetIndex(preset.values);
      if (factory >= 0) {
        controller_->applyFactoryPreset(factory);
        invalidate();
        return true;
      }
      std::optional<std::string> name = presetNameFromPath(path);
      if (!name) {
        showPresetWarning(kRefusedPresetMessage);
        return false;
      }
      preset.name = std::move(*name);
    }
  } else if (!presets_.readPreset(window_, path, preset)) {
    return false;
  }
  const bool loaded = controller_->loadPreset(preset);
  if (!loaded) showPresetWarning(kRefusedPresetMessage);
  invalidate();
  return loaded;
}

bool Editor::readVstPresetFile(const std::filesystem::path& path, PresetData& preset) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readFileBytes(path, kMaxVstPresetFileSize, bytes, error) || !controller_->readVstPreset(bytes, preset, error)) {
    showPresetWarning(error);
    return false;
  }
  return true;
}

void Editor::openUserPresetFolder() {
  std::filesystem::path folder;
  if (!presets_.locateFolder(window_, folder)) return;
  if (!windowServices().openFolder(window_, folder)) showPresetWarning(kFolderNotOpenedMessage);
}

}  // namespace riser
