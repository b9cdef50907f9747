#pragma once
// The host's UTF-16 parameter strings (128 code units) to and from our ASCII texts.

#include <array>
#include <cstddef>
#include <string_view>

#include "pluginterfaces/vst/vsttypes.h"

namespace riser {

/// Size of the host's parameter string buffers (Steinberg::Vst::String128), terminator included.
inline constexpr std::size_t kHostTextSize = 128;

/// A narrowed host string: at most 127 bytes and always terminated.
using NarrowText = std::array<char, kHostTextSize>;

/// Narrows a terminated UTF-16 string: each code unit keeps its low 8 bits, copying stops at
/// the terminator or after 127 units. A null text gives the empty string.
NarrowText narrowHostText(const Steinberg::Vst::TChar* text);

/// Widens ASCII byte by byte into `out`, which must hold kHostTextSize code units:
/// at most 127 characters, then a terminator.
void widenToHostText(std::string_view text, Steinberg::Vst::TChar* out);

}  // namespace riser
