#pragma once
// UTF-8 to UTF-16 at the window-system boundary.

#include <string>
#include <string_view>

namespace riser {

/// The text as UTF-16 (MultiByteToWideChar, CP_UTF8); ill-formed bytes become U+FFFD.
std::wstring utf8ToUtf16(std::string_view text);
/// The same into `wide`, whose storage is reused: no allocation once it has held a text as long.
void utf8ToUtf16(std::string_view text, std::wstring& wide);

}  // namespace riser
