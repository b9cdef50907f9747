/*
 * Measures the text first, then converts it into a string of exactly that length.
 */
#include "os/utf16_win32.h"

#include <windows.h>

namespace riser {

std::wstring utf8ToUtf16(std::string_view text) {
  std::wstring wide;
  utf8ToUtf16(text, wide);
  return wide;
}

void utf8ToUtf16(std::string_view text, std::wstring& wide) {
  wide.clear();
  // MultiByteToWideChar fails on a size of 0.
  if (text.empty()) return;
  const int size = static_cast<int>(text.size());
  // With the size given, the length counts no terminator.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return;
  wide.resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
}

}  // namespace riser
