#pragma once
// A fresh, empty folder below the system's temporary folder, removed with everything in it,
// and small helpers for the files inside.

#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

namespace riser::test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  /// The names of the entries of `folder`.
  static std::set<std::filesystem::path> entriesOf(const std::filesystem::path& folder);

 private:
  std::filesystem::path path_;
};

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file);

}  // namespace riser::test
