#pragma once
// ASCII letters without their case, whatever the process locale: file extensions, preset names
// and host names. Every other byte stays as it is.

#include <cstddef>
#include <string_view>

namespace riser {

constexpr char lowerAscii(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

/// True when `text` begins with `prefix`, ASCII letters in either case.
constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) noexcept {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
  }
  return true;
}

}  // namespace riser
