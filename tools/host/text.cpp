/*
 * Turns UTF-16 code units into code points, joining surrogate pairs, and writes each as one to
 * four UTF-8 bytes.
 */
#include "host/text.h"

#include <cstdint>

namespace riser::host {

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string toUtf8(const Steinberg::char16* text, std::size_t maxUnits) {
  std::string out;
  if (text == nullptr) return out;
  constexpr std::uint32_t kReplacement = 0xFFFD;
  for (std::size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
    const auto unit = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[i]));
    if (unit >= 0xD800 && unit < 0xDC00) {
      // The second half must lie within maxUnits and before the terminator; otherwise next is 0
      // and fails the range test below.
      const bool paired = i + 1 < maxUnits && text[i + 1] != 0;
      const auto next = paired ? static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[i + 1])) : 0u;
      if (next >= 0xDC00 && next < 0xE000) {
        // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
        ++i;
      } else {
        // Only the lone unit is consumed; the one after it is read again on its own.
        appendUtf8(out, kReplacement);
      }
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace riser::host
