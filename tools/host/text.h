#pragma once
// Text conversion for what plug-ins report in UTF-16 (String128, class infos).

#include <cstdint>
#include <string>

#include "pluginterfaces/base/ftypes.h"

namespace riser::host {

// UTF-16 to UTF-8, up to the first terminator or maxUnits code units, whichever comes first.
// An unpaired surrogate becomes U+FFFD.
std::string toUtf8(const Steinberg::char16* text, std::size_t maxUnits = 128);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace riser::host
