#include "presets/preset_file.h"

#include <array>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string_view>
#include <type_traits>
#include <vector>

#include "params/ascii_case.h"
#include "presets/preset_blob.h"

namespace riser {

namespace {

constexpr const char* kOpenMessage = "Cannot open this preset file.";
constexpr const char* kSizeMessage = "The preset file is too large or unreadable.";
constexpr const char* kShortReadMessage = "Cannot read the complete preset file.";
constexpr const char* kReadUnexpectedMessage = "Cannot read this preset file.";
constexpr const char* kNoFileNameMessage = "Choose a preset filename.";
constexpr const char* kNoTemporaryNameMessage = "Cannot create a temporary preset file.";
constexpr const char* kCannotCreateMessage = "Cannot save in this folder. Choose a writable location.";
constexpr const char* kFinishMessage = "Cannot finish saving. The previous preset was preserved.";
constexpr const char* kSaveUnexpectedMessage = "Cannot save this preset file.";

// Shared by every save of every instance in the process: together with the process id it
// makes each attempt's temporary name unique.
std::atomic<std::uint32_t> tempSaveCounter{0};

// Also used from catch blocks, so it must not throw itself.
bool fail(std::string& error, const char* message) noexcept {
  try {
    error = message;
  } catch (...) {
    error.clear();
  }
  return false;
}

void closeQuietly(FileOperations& files, FileHandle handle) noexcept {
  try {
    files.close(handle);
  } catch (...) {
  }
}

// A failed removal leaves a stray temporary file, which later saves skip; the save's own
// message is what the user needs to see.
void removeQuietly(FileOperations& files, const std::filesystem::path& path) noexcept {
  try {
    files.remove(path);
  } catch (...) {
  }
}

/// The temporary file of one save. Whichever way the save ends, an exception included, the file
/// is closed if it is still open and removed unless it was kept (moved onto the target). Only a
/// file this save created is ever removed: a name that was taken belongs to someone else (a live
/// save or a crashed one's leftover).
class TemporaryFile {
 public:
  explicit TemporaryFile(FileOperations& files) : files_(files) {}
  ~TemporaryFile() {
    // An open handle first: Windows cannot delete a file that is still open without sharing.
    if (open_) closeQuietly(files_, handle_);
    if (created_ && !kept_) removeQuietly(files_, path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  CreateResult create(const std::filesystem::path& path) {
    const CreateResult result = files_.createNew(path, handle_);
    if (result == CreateResult::kCreated) {
      path_ = path;
      created_ = true;
      open_ = true;
    }
    return result;
  }
  /// Writes all of the bytes; false when the write fell short.
  bool write(std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    return files_.write(handle_, bytes, written) && written == bytes.size();
  }
  /// Flushes and closes the file; false when either failed.
  bool finish() {
    const bool flushed = files_.flush(handle_);
    open_ = false;
    const bool closed = files_.close(handle_);
    return flushed && closed;
  }
  const std::filesystem::path& path() const { return path_; }
  /// The file now lives on under another name: nothing is removed.
  void keep() { kept_ = true; }

 private:
  FileOperations& files_;
  FileHandle handle_{};
  std::filesystem::path path_;
  bool created_ = false;
  bool open_ = false;
  bool kept_ = false;
};

// The waits between attempts at a replace that is refused for the moment (a virus scanner, an
// indexer or a sync client that opened a file briefly, or another save replacing the same
// target): growing, about a second in all.
constexpr std::array<std::chrono::milliseconds, 8> kReplaceRetryWaits = {
    std::chrono::milliseconds(10),  std::chrono::milliseconds(20),  std::chrono::milliseconds(40),
    std::chrono::milliseconds(80),  std::chrono::milliseconds(150), std::chrono::milliseconds(200),
    std::chrono::milliseconds(250), std::chrono::milliseconds(250)};

bool replaceWithRetries(FileOperations& files, const std::filesystem::path& from, const std::filesystem::path& to) {
  ReplaceResult result = files.replace(from, to);
  for (const std::chrono::milliseconds wait : kReplaceRetryWaits) {
    if (result != ReplaceResult::kBusy) break;
    files.pause(wait);
    result = files.replace(from, to);
  }
  return result == ReplaceResult::kReplaced;
}

// True when the path's last component ends in `wanted` (a dot and lower-case ASCII), ASCII
// letters in any case.
bool hasExtension(const std::filesystem::path& path, std::string_view wanted) {
  try {
    // extension() already knows the special names: ".", "..", a leading dot, a trailing separator.
    const std::filesystem::path::string_type extension = path.extension().native();
    if (extension.size() != wanted.size()) return false;
    // The wanted text is ASCII, and UTF-8 maps ASCII to itself and everything else to bytes
    // above 0x7F, so comparing the native units gives the UTF-8 comparison's answer without a
    // conversion that could fail on a malformed name.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      const auto unit = static_cast<std::make_unsigned_t<std::filesystem::path::value_type>>(extension[i]);
      if (unit > 0x7F) return false;
      if (lowerAscii(static_cast<char>(unit)) != wanted[i]) return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool readStreamBytes(std::istream& in, std::size_t maxBytes, std::vector<std::uint8_t>& out, std::string& error) {
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (!in || size < 0 || static_cast<std::uintmax_t>(size) > maxBytes) return fail(error, kSizeMessage);

  in.seekg(0, std::ios::beg);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (in) in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!in || in.gcount() != static_cast<std::streamsize>(size)) return fail(error, kShortReadMessage);
  out = std::move(bytes);
  return true;
}

}  // namespace

bool hasPresetExtension(const std::filesystem::path& path) { return hasExtension(path, kPresetExtension); }

bool hasVstPresetExtension(const std::filesystem::path& path) { return hasExtension(path, kVstPresetExtension); }

bool readPresetStream(std::istream& in, PresetData& out, std::string& error) {
  error.clear();
  try {
    std::vector<std::uint8_t> bytes;
    if (!readStreamBytes(in, kMaxPresetBlobSize, bytes, error)) return false;
    return decodePresetBlob(bytes, out, error);
  } catch (...) {
    return fail(error, kReadUnexpectedMessage);
  }
}

bool readPresetFile(const std::filesystem::path& path, PresetData& out, std::string& error) {
  error.clear();
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return fail(error, kOpenMessage);
    return readPresetStream(in, out, error);
  } catch (...) {
    return fail(error, kReadUnexpectedMessage);
  }
}

bool readFileBytes(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                   std::string& error) {
  error.clear();
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return fail(error, kOpenMessage);
    return readStreamBytes(in, maxBytes, bytes, error);
  } catch (...) {
    return fail(error, kReadUnexpectedMessage);
  }
}

std::filesystem::path temporaryPresetPath(const std::filesystem::path& target, std::uint32_t processId,
                                          std::uint32_t counter) {
  std::filesystem::path temporary = target;
  temporary += ".tmp-" + std::to_string(processId) + "-" + std::to_string(counter);
  return temporary;
}

bool savePresetFile(const std::filesystem::path& target, const PresetData& preset, std::string& error) {
  return savePresetFile(target, preset, error, systemFileOperations());
}

bool savePresetFile(const std::filesystem::path& target, const PresetData& preset, std::string& error,
                    FileOperations& files) {
  try {
    std::vector<std::uint8_t> blob;
    if (!encodePresetBlob(preset, blob, error)) return false;
    return saveFileBytes(target, blob, error, files);
  } catch (...) {
    return fail(error, kSaveUnexpectedMessage);
  }
}

bool saveFileBytes(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string& error,
                   FileOperations& files) {
  try {
    if (target.filename().empty()) return fail(error, kNoFileNameMessage);

    TemporaryFile temporary(files);
    const std::uint32_t processId = files.currentProcessId();
    CreateResult result = CreateResult::kNameTaken;
    for (int attempt = 0; attempt < kSaveAttempts && result == CreateResult::kNameTaken; ++attempt) {
      const std::uint32_t counter = tempSaveCounter.fetch_add(1);
      result = temporary.create(temporaryPresetPath(target, processId, counter));
    }
    if (result == CreateResult::kNameTaken) return fail(error, kNoTemporaryNameMessage);
    if (result == CreateResult::kFailed) return fail(error, kCannotCreateMessage);

    if (!temporary.write(bytes) || !temporary.finish()) return fail(error, kFinishMessage);
    if (!replaceWithRetries(files, temporary.path(), target)) return fail(error, kFinishMessage);
    temporary.keep();
    return true;
  } catch (...) {
    return fail(error, kSaveUnexpectedMessage);
  }
}

}  // namespace riser
