/*
 * Finds or creates the user preset folder and turns its contents into a sorted list for the preset
 * actions. The two steps are separate: locating composes the path, creates the missing folders and
 * shows its own warnings, while listing shows nothing and hands its message back through `error`.
 * Listing opens the folder, wraps the iterator in a FolderWalk and passes it to
 * collectUserPresets, which sees only that interface and so works with any other walk. Exceptions
 * in either step end as a warning or a message.
 */
#include "presets/user_folder.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "os/user_folder_base.h"
#include "params/ascii_case.h"
#include "presets/preset_file.h"

namespace riser {
namespace {

constexpr const char* kCannotLocateMessage = "Cannot locate your Windows user folder.";
constexpr const char* kCannotCreateMessage = "Cannot create your user preset folder.";
constexpr const char* kCannotOpenMessage = "Cannot open the user preset folder.";
constexpr const char* kIncompleteMessage = "Cannot read the complete user preset folder.";
constexpr const char* kCannotReadMessage = "Cannot read the user preset folder.";

void warn(MessageBoxes& boxes, NativeWindow owner, const char* message) {
  try {
    boxes.showWarning(owner, kPresetMessageCaption, message);
  } catch (...) {
    // Not even the warning could be built; the caller still reports the failure.
  }
}

// The standard library's walk over one folder.
class DirectoryWalk final : public FolderWalk {
 public:
  explicit DirectoryWalk(std::filesystem::directory_iterator it) : it_(std::move(it)) {}

  // A default-constructed directory_iterator is the end iterator.
  bool atEnd() const override { return it_ == std::filesystem::directory_iterator(); }
  const std::filesystem::path& entryPath() const override { return it_->path(); }
  bool entryIsRegularFile() const override {
    // directory_entry uses its cached type unless that is unknown or a link, then follows links.
    std::error_code failure;
    const bool regular = it_->is_regular_file(failure);
    return regular && !failure;
  }
  void advance(std::error_code& failure) override { it_.increment(failure); }

 private:
  std::filesystem::directory_iterator it_;
};

}  // namespace

bool locateUserPresetFolder(NativeWindow owner, const std::optional<std::filesystem::path>& base,
                            MessageBoxes& boxes, std::filesystem::path& folder) {
  if (!base) {
    warn(boxes, owner, kCannotLocateMessage);
    return false;
  }
  try {
    std::filesystem::path composed = *base;
    for (const char* component : kUserPresetFolderComponents) composed /= component;
    // Set before anything is created, so `folder` may have changed even when the result is false.
    folder = std::move(composed);
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    // The error code decides, not the return value: create_directories also returns false when the
    // folder already exists.
    if (!failure) return true;
  } catch (...) {
    // Treated like a folder that cannot be created.
  }
  warn(boxes, owner, kCannotCreateMessage);
  return false;
}

bool locateUserPresetFolder(NativeWindow owner, std::filesystem::path& folder) {
  std::optional<std::filesystem::path> base;
  try {
    std::filesystem::path found;
    if (locateUserDataFolder(owner, found)) base = std::move(found);
  } catch (...) {
    // An empty base takes the overload's first branch, which warns that the folder cannot be
    // located.
    base.reset();
  }
  return locateUserPresetFolder(owner, base, systemMessageBoxes(), folder);
}

bool userPresetNameLess(std::string_view a, std::string_view b) noexcept {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Unsigned, so that UTF-8 bytes from 0x80 up sort after ASCII: 0xC3 comes after 'z' (0x7A),
    // where a signed char would put it first.
    const auto ca = static_cast<unsigned char>(lowerAscii(a[i]));
    const auto cb = static_cast<unsigned char>(lowerAscii(b[i]));
    if (ca != cb) return ca < cb;
  }
  // "Bass" and "bass 2" agree over the 4 common bytes, so 4 < 6 puts "Bass" first. Equal lengths
  // give false, as std::sort requires for equivalent names.
  return a.size() < b.size();
}

std::vector<UserPresetEntry> collectUserPresets(FolderWalk& walk, std::string& error) {
  std::vector<UserPresetEntry> entries;
  try {
    while (!walk.atEnd()) {
      // A reference into the walk's current entry, so the path is copied into the list before
      // advance() moves on.
      const std::filesystem::path& path = walk.entryPath();
      if (walk.entryIsRegularFile() && hasPresetExtension(path)) {
        const std::u8string stem = path.stem().u8string();
        entries.push_back(UserPresetEntry{path, std::string(stem.begin(), stem.end())});
      }
      std::error_code failure;
      walk.advance(failure);
      if (failure) {
        error = kIncompleteMessage;
        // Leaves only the loop: the entries read so far are still sorted and returned.
        break;
      }
    }
    // Not stable on purpose: names equal but for ASCII case have no defined order.
    std::sort(entries.begin(), entries.end(), [](const UserPresetEntry& a, const UserPresetEntry& b) {
      return userPresetNameLess(a.displayName, b.displayName);
    });
  } catch (...) {
    error = kCannotReadMessage;
  }
  return entries;
}

std::vector<UserPresetEntry> listUserPresets(const std::filesystem::path& folder, std::string& error) {
  error.clear();
  try {
    std::error_code failure;
    std::filesystem::directory_iterator it(folder, failure);
    if (failure) {
      error = kCannotOpenMessage;
      return {};
    }
    DirectoryWalk walk(std::move(it));
    return collectUserPresets(walk, error);
  } catch (...) {
    error = kCannotReadMessage;
    return {};
  }
}

}  // namespace riser
