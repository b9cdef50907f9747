/*
 * Converts text in two passes: the first system call only measures, the second fills a string of
 * that length.
 */
#include "os/utf16_win32.h"

#include <windows.h>

namespace riser {

std::wstring utf8ToUtf16(std::string_view text) {
  // MultiByteToWideChar fails on a size of zero.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace riser
