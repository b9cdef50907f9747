#include "vst/text_conversion.h"

namespace riser {

using Steinberg::Vst::TChar;

NarrowText narrowHostText(const TChar* text) {
  NarrowText out{};
  if (text == nullptr) return out;
  std::size_t i = 0;
  for (; i + 1 < kHostTextSize && text[i] != 0; ++i) {
    const auto unit = static_cast<unsigned>(text[i]);
    out[i] = static_cast<char>(static_cast<unsigned char>(unit & 0xFFu));
  }
  out[i] = '\0';
  return out;
}

void widenToHostText(std::string_view text, TChar* out) {
  if (out == nullptr) return;
  std::size_t i = 0;
  for (; i + 1 < kHostTextSize && i < text.size(); ++i) {
    // Through unsigned char, so a byte above 127 becomes U+0080..U+00FF, not a negative unit.
    out[i] = static_cast<TChar>(static_cast<unsigned char>(text[i]));
  }
  out[i] = 0;
}

}  // namespace riser
