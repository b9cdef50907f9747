#pragma once
// File names made from preset names, safe on every common file system. Pure.

#include <cstddef>
#include <string>
#include <string_view>

namespace riser::render {

/// Longest stem safeFileName returns, leaving room for an extension within 255 bytes.
inline constexpr std::size_t kMaxFileStem = 120;

/// A file-name stem for a preset name: ASCII letters, digits, '-' and '_' are kept, every run of
/// anything else (blanks, slashes, colons, dots, control and non-ASCII bytes) becomes one '-',
/// unless a '-' is already next to it; no '-' at either end. An empty result becomes "preset", a Windows device name (CON, NUL,
/// COM1 ...) gets a trailing '_', and the stem is cut to kMaxFileStem bytes.
/// "07 / Hypnotic Fifth" gives "07-Hypnotic-Fifth".
std::string safeFileName(std::string_view name);

}  // namespace riser::render
