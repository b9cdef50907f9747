#pragma once
// File operations over an in-memory folder, with a log of every call and faults to inject.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "os/file_operations.h"

namespace riser::test {

enum class FileOp { kProcessId, kCreate, kWrite, kFlush, kClose, kReplace, kPause, kRemove };

enum class Fault {
  kFail,   // the call reports failure (a close still releases its handle)
  kShort,  // kWrite only: writes half of the data and reports success with that count
  kThrow,  // the call throws std::bad_alloc
};

struct FileCall {
  FileOp op;
  std::filesystem::path path;  // kCreate, kRemove, and kReplace's source
  std::filesystem::path to;    // kReplace's destination
  std::size_t size = 0;        // kWrite: bytes offered
  std::chrono::milliseconds wait{0};  // kPause
};

class FakeFileOperations final : public FileOperations {
 public:
  static constexpr std::uint32_t kProcessId = 4312;

  std::map<std::filesystem::path, std::vector<std::uint8_t>> files;
  std::vector<FileCall> calls;
  std::map<FileOp, Fault> faults;
  /// The next this-many creations find their name taken by a leftover file, which they add.
  int leftoverNames = 0;
  /// The next this-many replaces are refused for the moment and move nothing.
  int busyReplaces = 0;
  /// Set when a replace moved a file that was still open or never flushed.
  bool replacedUnfinishedFile = false;

  std::vector<FileOp> ops() const;
  std::size_t openHandles() const { return open_.size(); }

  std::uint32_t currentProcessId() override;
  CreateResult createNew(const std::filesystem::path& path, FileHandle& handle) override;
  bool write(FileHandle handle, std::span<const std::uint8_t> data, std::size_t& written) override;
  bool flush(FileHandle handle) override;
  bool close(FileHandle handle) override;
  ReplaceResult replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  void pause(std::chrono::milliseconds duration) override;
  bool remove(const std::filesystem::path& path) override;

 private:
  bool faulted(FileOp op, Fault fault) const;
  void throwIfAsked(FileOp op) const;

  std::map<FileHandle, std::filesystem::path> open_;
  std::set<std::filesystem::path> flushed_;
  FileHandle nextHandle_ = 100;
};

inline const std::vector<std::uint8_t> kLeftoverBytes = {'l', 'e', 'f', 't', 'o', 'v', 'e', 'r'};

}  // namespace riser::test
