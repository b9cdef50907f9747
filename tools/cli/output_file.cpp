/*
 * Writes the bytes to a sibling file and renames that into place, so `out` itself is touched only
 * by the last step.
 */
#include "cli/output_file.h"

#include <fstream>
#include <system_error>

namespace riser::cli {

bool writeFileReplacing(const std::filesystem::path& out, std::string_view bytes, std::string& error) {
  std::filesystem::path temporary = out;
  temporary += ".tmp";
  std::error_code ec;
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the one check below catches a failed open, write
    // or flush.
    file.close();
    if (!file) {
      std::filesystem::remove(temporary, ec);
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::filesystem::rename(temporary, out, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    error = "cannot replace " + out.string();
    return false;
  }
  return true;
}

}  // namespace riser::cli
