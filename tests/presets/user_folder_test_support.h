#pragma once
// Small helpers of the user preset folder tests.

#include <filesystem>
#include <cstdint>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace riser::test {

/// Creates (or truncates) a file holding `text`.
inline void writeText(const std::filesystem::path& file, const std::string& text = std::string()) {
  writeBytes(file, std::vector<std::uint8_t>(text.begin(), text.end()));
}

/// A path as UTF-8 text, for readable comparisons.
inline std::string utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace riser::test
