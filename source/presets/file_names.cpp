#include "presets/file_names.h"

#include <array>

namespace riser {
namespace {

bool kept(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Windows refuses these as file names whatever the extension and the case.
bool isDeviceName(std::string_view stem) {
  static constexpr std::array<std::string_view, 22> kDevices{
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  for (std::string_view d : kDevices) {
    if (d.size() != stem.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < d.size() && same; ++i) same = upper(stem[i]) == d[i];
    if (same) return true;
  }
  return false;
}

}  // namespace

std::string fileNameSafe(std::string_view name) {
  // Every character replaced is ASCII, and UTF-8 never uses ASCII bytes inside other
  // characters, so the bytes can be replaced one by one.
  std::string safe(name);
  for (char& c : safe) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || kForbiddenFileNameCharacters.find(c) != std::string_view::npos) c = '-';
  }
  return safe;
}

std::string asciiFileStem(std::string_view name) {
  std::string stem;
  bool pendingDash = false;
  for (char c : name) {
    if (!kept(c)) {
      pendingDash = true;
      continue;
    }
    if (pendingDash && !stem.empty() && stem.back() != '-' && c != '-') stem += '-';
    pendingDash = false;
    stem += c;
  }
  if (stem.size() > kMaxFileStem) stem.resize(kMaxFileStem);
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
  while (!stem.empty() && stem.front() == '-') stem.erase(0, 1);
  if (stem.empty()) return "preset";
  if (isDeviceName(stem)) stem += '_';
  return stem;
}

}  // namespace riser
