#pragma once
// Reading and writing UTF-8 one character at a time, for the places that must tell well-formed text from
// bytes that only look like it: preset names, the text the canvas hands to cairo, the module info.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace riser {

/// The length (1 to 4) of the well-formed UTF-8 sequence that starts at byte `at` of `text`, with
/// its code point in `codePoint`; 0 when the bytes there are ill-formed: a stray continuation
/// byte, a lead byte C0, C1 or F5..FF, an overlong form, a surrogate, a code point beyond U+10FFFF
/// or a sequence cut off by the end of the text. `at` must lie inside the text.
std::size_t decodeUtf8(std::string_view text, std::size_t at, std::uint32_t& codePoint);

/// Appends the UTF-8 form of a code point, which must be a character (not a surrogate, at most
/// U+10FFFF).
void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace riser
