#pragma once
// The editor's settings of the user, kept for every editor made later: a small text file beside
// the user preset folder, never in a project. One setting a line, "name=value", numbers written
// and read without the process locale. Reading forgives anything: a line it cannot use is
// skipped, and a missing or unreadable file gives the defaults.

#include <filesystem>
#include <string>
#include <string_view>

#include "os/file_operations.h"

namespace riser {

inline constexpr const char* kEditorSettingsFileName = "editor.settings";
/// A larger file is no settings file of ours.
inline constexpr std::size_t kMaxEditorSettingsFileSize = 4096;

/// The user's size as a scale of the design size, before the host's content scale multiplies
/// it; kept within what any content scale of 0.5..3 can still use.
inline constexpr double kMinUserScale = 1.0 / 6.0;
inline constexpr double kMaxUserScale = 6.0;

struct EditorSettings {
  double userScale = 1.0;

  bool operator==(const EditorSettings&) const = default;
};

/// The file's text for the settings.
std::string editorSettingsText(const EditorSettings& settings);
/// The settings a file's text holds: each one from its last line that is well formed and in
/// range, the default where there is none.
EditorSettings parseEditorSettings(std::string_view text);

/// The file below a per-user data folder: beside the user preset folder, in its parent.
std::filesystem::path editorSettingsFile(const std::filesystem::path& userDataFolder);

/// The settings in a file; the defaults when it is missing, too large or unreadable.
EditorSettings readEditorSettings(const std::filesystem::path& file);
/// Writes the file atomically, creating its folder when missing; false when it could not.
bool writeEditorSettings(const std::filesystem::path& file, const EditorSettings& settings,
                         FileOperations& files = systemFileOperations());

}  // namespace riser
