/*
 * Tries the path out on the file system: it rejects a folder, then a missing parent, then creates
 * and removes a neighbouring file, so an existing file at the path itself is never opened or
 * truncated.
 */
#include "render/output_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "cli/quoted_text.h"

namespace riser::render {

using cli::inQuotes;

bool checkOutputPath(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = inQuotes(path.string()) + " is a folder";
    return false;
  }
  // A bare name such as out.wav has no parent and means the current folder.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "no folder " + inQuotes(folder.string()) + " for " + inQuotes(path.string());
    return false;
  }
  std::filesystem::path probe = path;
  // Appends to the whole name: out.wav becomes out.wav.probe.
  probe += ".probe";
  if (std::filesystem::exists(probe, ec)) return true;  // someone's file: do not touch it
  if (std::FILE* f = std::fopen(probe.c_str(), "wb")) {
    std::fclose(f);
    std::filesystem::remove(probe, ec);
    return true;
  }
  error = "cannot write in " + inQuotes(folder.string()) + ": " + std::strerror(errno);
  return false;
}

}  // namespace riser::render
