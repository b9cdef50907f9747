#pragma once
// The user preset folder: finding and creating it, and listing the preset files in it.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "identity/identity.h"
#include "os/message_box.h"
#include "os/native_window.h"

namespace riser {

/// Caption of every warning box of the preset actions.
inline constexpr const char* kPresetMessageCaption = ASCENTRA_PRODUCT_NAME " - Presets";

/// The folders below the user's roaming application-data folder, outermost first.
inline constexpr std::array<const char*, 3> kUserPresetFolderComponents = {ASCENTRA_COMPANY, ASCENTRA_PRODUCT_NAME,
                                                                           "Presets"};

/// One listed preset file.
struct UserPresetEntry {
  std::filesystem::path path;  // as the folder listing gives it
  std::string displayName;     // UTF-8: the file name without its final extension
};

/// Finds the user preset folder below the system's per-user data folder and creates what is
/// missing of it. On success `folder` holds the folder, which exists. On failure a warning
/// owned by `owner` has been shown and the result is false.
bool locateUserPresetFolder(NativeWindow owner, std::filesystem::path& folder);

/// The same below a given base folder (none: the base is unknown), warning through `boxes`.
bool locateUserPresetFolder(NativeWindow owner, const std::optional<std::filesystem::path>& base,
                            MessageBoxes& boxes, std::filesystem::path& folder);

/// Lists the preset files of `folder`, sorted by userPresetNameLess of their display names.
/// Empties `error` first; a non-empty `error` afterwards means the listing is empty or
/// incomplete, and the entries returned are still usable.
std::vector<UserPresetEntry> listUserPresets(const std::filesystem::path& folder, std::string& error);

/// The listing order: names compared byte by byte as unsigned bytes after changing ASCII A..Z
/// to a..z (no other byte is folded); a name that is a prefix of the other comes first.
bool userPresetNameLess(std::string_view a, std::string_view b) noexcept;

/// One pass over the entries of an opened folder, without recursion.
class FolderWalk {
 public:
  virtual ~FolderWalk() = default;
  virtual bool atEnd() const = 0;
  /// The current entry's full path.
  virtual const std::filesystem::path& entryPath() const = 0;
  /// Whether the current entry is a regular file: the type cached by the walk decides; when it
  /// is unknown or a symbolic link, the status with links followed; a failed query means no.
  virtual bool entryIsRegularFile() const = 0;
  /// Moves to the next entry; sets `failure` when the walk breaks off.
  virtual void advance(std::error_code& failure) = 0;
};

/// The listing's steps after the folder has been opened: filter, name, sort. Expects `error`
/// empty; sets it like listUserPresets.
std::vector<UserPresetEntry> collectUserPresets(FolderWalk& walk, std::string& error);

}  // namespace riser
