#include "os/file_operations.h"

#include <windows.h>

namespace riser {

namespace {

HANDLE nativeHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// A folder or a read-only file of the target's name refuses with the same error as a file that
// a virus scanner, an indexer or a sync client holds open for a moment; only the last passes.
bool refusedForGood(const std::filesystem::path& target) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0;
}

class Win32FileOperations final : public FileOperations {
 public:
  std::uint32_t currentProcessId() override { return static_cast<std::uint32_t>(GetCurrentProcessId()); }

  CreateResult createNew(const std::filesystem::path& path, FileHandle& handle) override {
    const HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? CreateResult::kNameTaken
                                                                        : CreateResult::kFailed;
    }
    handle = reinterpret_cast<FileHandle>(file);
    return CreateResult::kCreated;
  }

  // One WriteFile for the whole buffer; a short count is the caller's to judge.
  bool write(FileHandle handle, std::span<const std::uint8_t> data, std::size_t& written) override {
    written = 0;
    if (data.size() > MAXDWORD) return false;
    DWORD count = 0;
    const BOOL ok = WriteFile(nativeHandle(handle), data.data(), static_cast<DWORD>(data.size()), &count, nullptr);
    written = count;
    return ok != FALSE;
  }

  bool flush(FileHandle handle) override { return FlushFileBuffers(nativeHandle(handle)) != FALSE; }

  bool close(FileHandle handle) override { return CloseHandle(nativeHandle(handle)) != FALSE; }

  ReplaceResult replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE) {
      return ReplaceResult::kReplaced;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION) return ReplaceResult::kBusy;
    if (code == ERROR_ACCESS_DENIED && !refusedForGood(to)) return ReplaceResult::kBusy;
    return ReplaceResult::kFailed;
  }

  void pause(std::chrono::milliseconds duration) override { Sleep(static_cast<DWORD>(duration.count())); }

  bool remove(const std::filesystem::path& path) override { return DeleteFileW(path.c_str()) != FALSE; }
};

}  // namespace

FileOperations& systemFileOperations() {
  static Win32FileOperations operations;
  return operations;
}

}  // namespace riser
