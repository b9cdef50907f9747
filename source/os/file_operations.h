#pragma once
// The file operations of an atomic save, behind a seam so that every failure step can be tested.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace riser {

/// An open file: a HANDLE on Windows, a descriptor elsewhere.
using FileHandle = std::intptr_t;

enum class CreateResult {
  kCreated,
  kNameTaken,  // a file or folder of that name exists already
  kFailed,     // any other cause: no folder, no permission, read-only medium
};

enum class ReplaceResult {
  kReplaced,
  kBusy,    // refused for the moment: another program has one of the files open
  kFailed,  // refused for good, or for an unknown cause
};

class FileOperations {
 public:
  virtual ~FileOperations() = default;

  /// The id of the running process.
  virtual std::uint32_t currentProcessId() = 0;

  /// Creates `path` for writing only if nothing of that name exists; on kCreated `handle` is open.
  virtual CreateResult createNew(const std::filesystem::path& path, FileHandle& handle) = 0;

  /// Writes `data`; `written` receives the count of bytes written, which may fall short.
  virtual bool write(FileHandle handle, std::span<const std::uint8_t> data, std::size_t& written) = 0;

  /// Puts the file's data on stable storage.
  virtual bool flush(FileHandle handle) = 0;

  /// Closes the handle; it is released even when the result is false.
  virtual bool close(FileHandle handle) = 0;

  /// Moves `from` over `to` in one step: afterwards `to` is either its old file or the new one.
  virtual ReplaceResult replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;

  /// Waits before the next attempt at a replace that was refused for the moment.
  virtual void pause(std::chrono::milliseconds duration) = 0;

  /// Deletes the file `path`.
  virtual bool remove(const std::filesystem::path& path) = 0;
};

/// The system's operations: kernel32 on Windows, POSIX calls elsewhere.
FileOperations& systemFileOperations();

}  // namespace riser
