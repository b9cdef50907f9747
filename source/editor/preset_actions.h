#pragma once
// The preset actions that the editor's preset bar starts: the preset menu, stepping, the save and
// load dialogs, loading a preset file and opening the user preset folder. They alone hold the
// preset browser and change the current preset; the sound changes only through the controller's
// preset operations, and every failure is shown in a warning box.
//
// Menus, dialogs and warnings are owned by the window; what follows a menu or a dialog happens
// when it reports, which may be after the call.

#include <filesystem>
#include <string>
#include <utility>

#include "editor/editor_controller.h"
#include "editor/editor_window.h"
#include "editor/modal_requests.h"
#include "presets/preset_browser.h"
#include "presets/preset_data.h"

namespace riser {

class PresetActions {
 public:
  PresetActions(EditorController& controller, EditorWindow& window, ModalRequests& requests);
  PresetActions(const PresetActions&) = delete;
  PresetActions& operator=(const PresetActions&) = delete;

  /// The preset menu: factory and user presets with the current one checked, and the file actions.
  void showPresetMenu();
  /// Steps to the previous (-1) or next (+1) preset across the factory bank and the user folder.
  /// A user preset that cannot be loaded is warned about and becomes the place the next step
  /// starts from, while the sound stays.
  void stepPreset(int direction);
  /// The save dialog (true) storing the current sound under a chosen name, or the load dialog.
  void showPresetFileDialog(bool forSaving);
  /// Reads a preset file and makes it the active user preset, named after the file; false
  /// after a warning, with the sound unchanged. A .vstpreset file gives its user preset's name,
  /// or is the factory preset whose sound it holds, or else is named after the file.
  bool loadUserPresetFile(const std::filesystem::path& path);
  /// Opens the user preset folder in the system's file manager.
  void openUserPresetFolder();
  /// A warning box with the preset actions' caption.
  void showPresetWarning(const std::string& text);

  /// Replaces the source of the user preset folder's base (tests point it at a folder of
  /// their own); the default is systemUserFolderBase.
  void setUserFolderBase(UserFolderBaseSource source) { browser_.setUserFolderBase(std::move(source)); }

 private:
  /// What the save (true) or load dialog reported.
  void takeDialogResult(bool forSaving, const FileDialogResult& result);
  void savePresetAs(const std::filesystem::path& path);
  /// The preset of a .vstpreset file, through the controller; false after a warning.
  bool readVstPresetFile(const std::filesystem::path& path, PresetData& preset);
  /// The factory preset the sound is, looked up only while no user preset is active; -1 otherwise.
  int currentFactoryIndex(const std::string& currentName) const;

  /// The browser's warnings go through the window services of the moment.
  class Warnings final : public MessageBoxes {
   public:
    explicit Warnings(EditorWindow& window) : window_(window) {}
    void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override {
      window_.services().showWarning(owner, caption, message);
    }

   private:
    EditorWindow& window_;
  };

  EditorController& controller_;
  EditorWindow& window_;
  ModalRequests& requests_;
  Warnings warnings_{window_};
  PresetBrowser browser_{warnings_};
};

}  // namespace riser
