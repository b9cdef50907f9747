/*
 * Prepares preset dialogs in two steps: one function picks a name and makes it a file name, the
 * other combines a folder and such a name with the texts and filters for saving or loading.
 */
#include "editor/file_dialog_request.h"

#include <string_view>

#include "presets/file_names.h"
#include "presets/preset_file.h"

namespace riser {

std::filesystem::path proposedPresetFileName(std::string_view currentName, int factoryIndex,
                                             const FactoryBank& factory) {
  std::string name;
  if (!currentName.empty()) {
    // A user preset's name wins even when factoryIndex is valid too.
    name = currentName;
  } else if (factoryIndex >= 0 && static_cast<std::size_t>(factoryIndex) < factory.size()) {
    // The sign is tested before the cast, so -1 falls through to the default name instead of
    // becoming a huge index.
    name = factory[static_cast<std::size_t>(factoryIndex)].name;
  } else {
    name = kDefaultPresetName;
  }
  const std::string file = fileNameSafe(name) + kPresetExtension;
  // Going through char8_t makes the path read the bytes as UTF-8; a plain std::string would be
  // read in the native narrow encoding, which on Windows need not be UTF-8.
  return std::filesystem::path(std::u8string(file.begin(), file.end()));
}

FileDialogRequest presetFileDialogRequest(bool forSaving, const std::filesystem::path& folder,
                                          const std::filesystem::path& initialName) {
  FileDialogRequest request;
  request.kind = forSaving ? FileDialogKind::save : FileDialogKind::open;
  request.title = forSaving ? kSavePresetDialogTitle : kLoadPresetDialogTitle;
  request.filterDescription = forSaving ? kPresetFilterDescription : kLoadFilterDescription;
  request.extensions = {ASCENTRA_PRESET_EXTENSION};
  // The extension constants start with their dot.
  if (!forSaving) request.extensions.emplace_back(std::string_view(kVstPresetExtension).substr(1));
  request.initialFolder = folder;
  request.initialName = initialName;
  return request;
}

}  // namespace riser
