/*
 * Gives each test a folder of its own by trying random names until one can be newly created, and
 * deletes the whole tree when the object goes. The file helpers throw when a file cannot be opened
 * or written, so a broken setup ends the test instead of looking like a result.
 */
#include "temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace riser::test {

TempFolder::TempFolder() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate = base / ("ascentra-test-" + std::to_string(random()));
    // Returns false when the folder already exists, so a folder of another run is not taken over
    // and the next name is tried. Other errors throw.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  // The error_code overloads keep the destructor from throwing. Each folder gets its rights while
  // the iterator stands on it, before the next increment enters it.
  std::error_code ignored;
  // A test may have left a folder read-only; make everything removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
    if (it->is_directory(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::filesystem::path> TempFolder::entriesOf(const std::filesystem::path& folder) {
  std::set<std::filesystem::path> names;
  // Bare names without the parent, and not those in subfolders.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write test file");
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read test file");
  // Stream buffer iterators take every byte as it is, while formatted reading would skip white
  // space.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace riser::test
