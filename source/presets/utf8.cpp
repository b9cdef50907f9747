/*
 * Turns one UTF-8 sequence into a code point and back. The decoder takes the length from the lead
 * byte, gathers six bits from each continuation byte and only then checks the range; the encoder
 * picks the shortest form and checks nothing.
 */
#include "presets/utf8.h"

namespace riser {

std::size_t decodeUtf8(std::string_view text, std::size_t at, std::uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length = 0;
  std::uint32_t minimum = 0;
  if (lead < 0x80u) {
    codePoint = lead;
    return 1;
  }
  if (lead >= 0xC2u && lead <= 0xDFu) {
    length = 2;
    codePoint = lead & 0x1Fu;
    minimum = 0x80u;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    length = 3;
    codePoint = lead & 0x0Fu;
    minimum = 0x800u;
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    length = 4;
    codePoint = lead & 0x07u;
    minimum = 0x10000u;
  } else {
    return 0;
  }
  // As `at` lies inside the text, the subtraction cannot wrap, whereas `at + length` would need a
  // check of its own.
  if (length > text.size() - at) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + i);
    if ((next & 0xC0u) != 0x80u) return 0;
    // E2 82 AC gives 0x2, then 0x82, then 0x20AC, which passes the three-byte minimum of 0x800. A
    // failure further on leaves a partial value in codePoint.
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  if (codePoint < minimum || codePoint > 0x10FFFFu) return 0;      // overlong or out of range
  if (codePoint >= 0xD800u && codePoint <= 0xDFFFu) return 0;      // surrogates are not characters
  return length;
}

void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

}  // namespace riser
