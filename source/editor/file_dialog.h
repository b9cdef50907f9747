#pragma once
// A file dialog as the editor asks for it, and how it ended.

#include <filesystem>
#include <string>
#include <vector>

namespace riser {

/// Whether a file dialog opens an existing file or names one to save to.
enum class FileDialogKind { open, save };

/// An open or save dialog as the editor asks for it; each window system makes its own dialog of
/// it. A save dialog asks before it replaces a file.
struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::open;
  std::string title;              // UTF-8
  std::string filterDescription;  // e.g. "Presets (*.ext, *.other)"
  /// The extensions the filter shows, without the dot ("ext", "other"); the first one is added
  /// to a typed name that has none.
  std::vector<std::string> extensions;
  std::filesystem::path initialFolder;
  std::filesystem::path initialName;  // may be empty
};

/// How a file dialog ended: a file chosen, cancelled by the user, failed to open, or not
/// available at all (no dialog program installed, on X11).
enum class FileDialogOutcome { chosen, cancelled, failed, unavailable };

struct FileDialogResult {
  FileDialogOutcome outcome = FileDialogOutcome::cancelled;
  std::filesystem::path path;  // the chosen file when chosen
};

}  // namespace riser
