/*
 * Accepts a preset name only when it is 1 to kMaxPresetNameBytes bytes of well-formed UTF-8, free
 * of ASCII control characters, with at least one character besides the space.
 */
#include "presets/preset_blob.h"

#include <string_view>

#include "presets/utf8.h"

namespace riser {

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

    std::uint32_t codePoint = 0;
    const std::size_t sequenceLength = decodeUtf8(std::string_view(bytes, length), i, codePoint);
    if (sequenceLength == 0) return false;

    // Whatever decodes from U+0080 up counts as content, even a no-break space (C2 A0).
    hasContent = true;
    i += sequenceLength;
  }
  return hasContent;
}

}  // namespace riser
