/*
 * Carries out what the preset bar asks for, turning menu commands, steps and dialog results into
 * preset operations on the controller. Menu and dialog handlers run when the request reports back,
 * so whatever they need is captured by value, and this object must still exist by then. Menu
 * choices, steps and load dialogs that name a preset file meet in loadUserPresetFile, which
 * handles both file formats; saving goes through the browser and then makes the stored preset
 * current. A step that hits an unreadable preset is reported back to the browser, so that stepping
 * can go on from there.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/preset_actions.h"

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

}  // namespace

// All three are kept as references, so they must outlive this object.
PresetActions::PresetActions(EditorController& controller, EditorWindow& window, ModalRequests& requests)
    : controller_(controller), window_(window), requests_(requests) {}

void PresetActions::showPresetWarning(const std::string& text) { browser_.warn(window_.window(), text); }

void PresetActions::showPresetMenu() {
  const std::vector<UserPresetEntry> userPresets = browser_.userPresets(window_.window());
  const FactoryBank& factory = kFactoryPresets();
  const std::string currentName = controller_.currentPreset().name;
  const PopupMenu menu = buildPresetMenu(factory, userPresets, currentName, controller_.findFactoryPreset());

  const ClientPoint at = window_.placement().toClient(kPresetMenuAnchorX, kPresetMenuAnchorY);
  // The handler keeps its own copy of the user list the menu was built from. Reading the folder
  // again could shift the entries, and the chosen index would then load another preset.
  requests_.showMenu(menu, at, [this, userPresets](int command) {
    // Commands decode by their base: 102 is factory preset 2, and 1002 is user entry 2 if the list
    // has at least three entries.
    const PresetMenuChoice choice = presetMenuChoice(command, kFactoryPresets().size(), userPresets.size());
    switch (choice.action) {
      case PresetMenuAction::applyFactory: controller_.applyFactoryPreset(static_cast<int>(choice.index)); break;
      case PresetMenuAction::loadUser: loadUserPresetFile(userPresets[choice.index].path); break;
      case PresetMenuAction::saveAs: showPresetFileDialog(true); break;
      case PresetMenuAction::loadFile: showPresetFileDialog(false); break;
      case PresetMenuAction::openFolder: openUserPresetFolder(); break;
      case PresetMenuAction::none: break;
    }
    window_.invalidate();
  });
}

void PresetActions::stepPreset(int direction) {
  const std::vector<UserPresetEntry> userPresets = browser_.userPresets(window_.window());
  const std::string currentName = controller_.currentPreset().name;
  // This is -1 while a user preset has a name, so the browser gets either a name or a factory
  // index to start from, not both.
  const int factoryIndex = currentFactoryIndex(currentName);
  const PresetStepTarget target = browser_.stepTarget(currentName, factoryIndex, userPresets, direction);
  if (!target.user) {
    controller_.applyFactoryPreset(static_cast<int>(target.index));
    return;
  }
  const UserPresetEntry& entry = userPresets[target.index];
  // The name and index passed on were read before the load attempt, and tell the browser which
  // current preset the failed step belongs to.
  if (!loadUserPresetFile(entry.path)) browser_.stepFailed(entry, currentName, factoryIndex);
}

int PresetActions::currentFactoryIndex(const std::string& currentName) const {
  return currentName.empty() ? controller_.findFactoryPreset() : -1;
}

void PresetActions::showPresetFileDialog(bool forSaving) {
  std::filesystem::path folder;
  if (!browser_.locateFolder(window_.window(), folder)) return;

  std::filesystem::path initialName;
  // Only saving proposes a file name; a load dialog is requested with an empty one.
  if (forSaving) {
    const std::string currentName = controller_.currentPreset().name;
    initialName = proposedPresetFileName(currentName, currentFactoryIndex(currentName), kFactoryPresets());
  }

  requests_.showFileDialog(presetFileDialogRequest(forSaving, folder, initialName),
                           [this, forSaving](const FileDialogResult& result) { takeDialogResult(forSaving, result); });
}

void PresetActions::takeDialogResult(bool forSaving, const FileDialogResult& result) {
  if (result.outcome == FileDialogOutcome::failed || result.outcome == FileDialogOutcome::unavailable) {
    showPresetWarning(result.outcome == FileDialogOutcome::failed ? kDialogFailedMessage : kNoDialogProgramMessage);
    return;
  }
  // From here on a path was chosen, so the extension checks below can rely on it.
  if (result.outcome != FileDialogOutcome::chosen) return;  // cancelled: nothing to say
  // The .vstpreset format can be read but not written here, so choosing it in the save dialog ends
  // in the wrong-extension warning.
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

void PresetActions::savePresetAs(const std::filesystem::path& path) {
  PresetData saved;
  // On failure the current preset stays as it was. On success `saved` holds what the browser
  // stored, and that becomes current.
  if (!browser_.savePreset(window_.window(), path, controller_.collectSoundSettings(), saved)) return;
  controller_.setCurrentPreset(saved);
  window_.invalidate();
}

bool PresetActions::loadUserPresetFile(const std::filesystem::path& path) {
  PresetData preset;
  if (hasVstPresetExtension(path)) {
    if (!readVstPresetFile(path, preset)) return false;
    // A factory preset's sound saved without a user preset is that factory preset again.
    if (preset.name.empty()) {
      // The name is empty here, so the values alone decide: an index of 0 or more selects that
      // factory preset, and -1 falls through to naming the preset after its file.
      const int factory = findFactoryPresetIndex(preset.values);
      if (factory >= 0) {
        controller_.applyFactoryPreset(factory);
        window_.invalidate();
        return true;
      }
      // Without a usable name from the path the preset is refused before the controller is
      // touched, so the sound stays.
      std::optional<std::string> name = presetNameFromPath(path);
      if (!name) {
        showPresetWarning(kRefusedPresetMessage);
        return false;
      }
      preset.name = std::move(*name);
    }
  } else if (!browser_.readPreset(window_.window(), path, preset)) {
    return false;
  }
  // Both formats end here with a filled preset. The controller may still refuse it, and that
  // result is what stepPreset acts on.
  const bool loaded = controller_.loadPreset(preset);
  if (!loaded) showPresetWarning(kRefusedPresetMessage);
  window_.invalidate();
  return loaded;
}

bool PresetActions::readVstPresetFile(const std::filesystem::path& path, PresetData& preset) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  // The controller parses only if the file was read within the size limit. Either step leaves its
  // message in `error`, so one warning serves both.
  if (!readFileBytes(path, kMaxVstPresetFileSize, bytes, error) || !controller_.readVstPreset(bytes, preset, error)) {
    showPresetWarning(error);
    return false;
  }
  return true;
}

void PresetActions::openUserPresetFolder() {
  std::filesystem::path folder;
  if (!browser_.locateFolder(window_.window(), folder)) return;
  WindowServices& services = window_.services();
  if (!services.openFolder(window_.window(), folder)) {
    showPresetWarning(std::string("Cannot open the preset folder in ") + services.fileManagerName() + ".");
  }
}

}  // namespace riser
