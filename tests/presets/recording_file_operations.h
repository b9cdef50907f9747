/*
 * Forwards each call to the system's operations, so saves work on real files, and notes what
 * createNew and replace answered. Tests pass one object to a save, or to several threads saving at
 * once, and afterwards ask for the two logs. One mutex guards both logs, and the readers get
 * copies.
 */
#pragma once
// The system's file operations, with a thread-safe log of the temporary files a save tried and
// of the answers its replaces got.

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "os/file_operations.h"

namespace riser::test {

class RecordingFileOperations final : public FileOperations {
 public:
  struct Creation {
    std::filesystem::path path;
    CreateResult result;
  };

  std::vector<Creation> creations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return creations_;
  }
  /// The answers of every replace, in order.
  std::vector<ReplaceResult> replaces() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return replaces_;
  }

  std::uint32_t currentProcessId() override { return inner_.currentProcessId(); }

  CreateResult createNew(const std::filesystem::path& path, FileHandle& handle) override {
    // The system call runs outside the lock so that saves on several threads can really overlap.
    // The log therefore holds the order in which calls were noted, which may differ from the order
    // on disk.
    const CreateResult result = inner_.createNew(path, handle);
    std::lock_guard<std::mutex> lock(mutex_);
    creations_.push_back({path, result});
    return result;
  }

  bool write(FileHandle handle, std::span<const std::uint8_t> data, std::size_t& written) override {
    return inner_.write(handle, data, written);
  }
  bool flush(FileHandle handle) override { return inner_.flush(handle); }
  bool close(FileHandle handle) override { return inner_.close(handle); }
  ReplaceResult replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // Also called without the lock, so competing replaces can collide as they would without the
    // log.
    const ReplaceResult result = inner_.replace(from, to);
    std::lock_guard<std::mutex> lock(mutex_);
    replaces_.push_back(result);
    return result;
  }
  void pause(std::chrono::milliseconds duration) override { inner_.pause(duration); }
  bool remove(const std::filesystem::path& path) override { return inner_.remove(path); }

 private:
  FileOperations& inner_ = systemFileOperations();
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<Creation> creations_;
  std::vector<ReplaceResult> replaces_;
};

}  // namespace riser::test
