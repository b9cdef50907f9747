#include "os/file_operations.h"

#include <cerrno>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace riser {

namespace {

int descriptor(FileHandle handle) { return static_cast<int>(handle); }

// A rename is durable only once its folder's entry is on disk. The rename itself has already
// happened, so a failure here changes nothing the caller could report truthfully: best effort.
void syncFolderOf(const std::filesystem::path& file) noexcept {
  try {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  } catch (...) {
  }
}

class PosixFileOperations final : public FileOperations {
 public:
  std::uint32_t currentProcessId() override { return static_cast<std::uint32_t>(::getpid()); }

  CreateResult createNew(const std::filesystem::path& path, FileHandle& handle) override {
    int fd;
    do {
      fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno == EEXIST ? CreateResult::kNameTaken : CreateResult::kFailed;
    handle = fd;
    return CreateResult::kCreated;
  }

  bool write(FileHandle handle, std::span<const std::uint8_t> data, std::size_t& written) override {
    written = 0;
    while (written < data.size()) {
      const ssize_t n = ::write(descriptor(handle), data.data() + written, data.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // an error, or no progress at all
      written += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool flush(FileHandle handle) override { return ::fsync(descriptor(handle)) == 0; }

  // Not retried on EINTR: Linux has released the descriptor by then, and a retry could close
  // a descriptor that another thread has just been given.
  bool close(FileHandle handle) override { return ::close(descriptor(handle)) == 0; }

  // An open file never stops a rename here, so no refusal is one of the moment.
  ReplaceResult replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return ReplaceResult::kFailed;
    syncFolderOf(to);
    return ReplaceResult::kReplaced;
  }

  void pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

  bool remove(const std::filesystem::path& path) override { return ::unlink(path.c_str()) == 0; }
};

}  // namespace

FileOperations& systemFileOperations() {
  static PosixFileOperations operations;
  return operations;
}

}  // namespace riser
