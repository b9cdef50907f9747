#include "presets/preset_blob.h"

namespace riser {

namespace {

constexpr bool isContinuationByte(std::uint8_t b) { return (b & 0xC0u) == 0x80u; }

}  // namespace

bool isValidPresetName(const char* bytes, std::size_t length) {
  if (length < 1 || length > kMaxPresetNameBytes || bytes == nullptr) return false;

  bool hasContent = false;
  std::size_t i = 0;
  while (i < length) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    if (lead <= 0x1Fu || lead == 0x7Fu) return false;  // control characters
    if (lead == 0x20u) {                               // a space is allowed but is not content
      ++i;
      continue;
    }
    if (lead <= 0x7Eu) {
      hasContent = true;
      ++i;
      continue;
    }

    std::size_t sequenceLength = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;
    if (lead >= 0xC2u && lead <= 0xDFu) {
      sequenceLength = 2;
      codePoint = lead & 0x1Fu;
      minimum = 0x80u;
    } else if (lead >= 0xE0u && lead <= 0xEFu) {
      sequenceLength = 3;
      codePoint = lead & 0x0Fu;
      minimum = 0x800u;
    } else if (lead >= 0xF0u && lead <= 0xF4u) {
      sequenceLength = 4;
      codePoint = lead & 0x07u;
      minimum = 0x10000u;
    } else {
      return false;  // a stray continuation byte, C0/C1 or F5..FF
    }

    if (sequenceLength > length - i) return false;  // cut off at the end of the name
    for (std::size_t k = 1; k < sequenceLength; ++k) {
      const auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if (!isContinuationByte(next)) return false;
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    if (codePoint < minimum || codePoint > 0x10FFFFu) return false;  // overlong or out of range
    if (codePoint >= 0xD800u && codePoint <= 0xDFFFu) return false;  // surrogates are not characters

    hasContent = true;
    i += sequenceLength;
  }
  return hasContent;
}

}  // namespace riser
