#pragma once
// File names made from preset names: the one place that knows which characters and names a
// file system refuses. Two uses, two strengths: the save dialog proposes a name the user reads
// and may edit, kept as close to the preset's name as the systems allow; a batch of renders
// names its files with plain ASCII stems that any shell and file system take as they are.

#include <cstddef>
#include <string>
#include <string_view>

namespace riser {

/// The characters no Windows file name may hold besides the controls below U+0020.
inline constexpr std::string_view kForbiddenFileNameCharacters = "<>:\"/\\|?*";

/// `name` with every character that a file name cannot hold (control characters below U+0020
/// and < > : " / \ | ? *) replaced by a hyphen-minus; everything else, UTF-8 included, kept.
std::string fileNameSafe(std::string_view name);

/// Longest stem asciiFileStem returns, leaving room for an extension within 255 bytes.
inline constexpr std::size_t kMaxFileStem = 120;

/// A file-name stem for a preset name: ASCII letters, digits, '-' and '_' are kept, every run of
/// anything else (blanks, slashes, colons, dots, control and non-ASCII bytes) becomes one '-',
/// unless a '-' is already next to it; no '-' at either end. An empty result becomes "preset", a
/// Windows device name (CON, NUL, COM1 ...) gets a trailing '_', and the stem is cut to
/// kMaxFileStem bytes. "07 / Hypnotic Fifth" gives "07-Hypnotic-Fifth".
std::string asciiFileStem(std::string_view name);

}  // namespace riser
