// Warning boxes through user32.

#include <windows.h>

#include <string>

#include "platform/message_box.h"

namespace riser {
namespace {

// UTF-8 to UTF-16 at the window-system boundary; ill-formed bytes become U+FFFD.
std::wstring toUtf16(const std::string& text) {
  // MultiByteToWideChar fails on a length of 0, so empty text is answered here.
  if (text.empty()) return std::wstring();
  // The first call has no buffer and only counts UTF-16 units; the second fills a string of that
  // size. The explicit byte count leaves the terminator out, and std::wstring supplies its own.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

class Win32MessageBoxes final : public MessageBoxes {
 public:
  void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override {
    const std::wstring wideCaption = toUtf16(caption);
    const std::wstring wideMessage = toUtf16(message);
    // Blocks until the user closes the box; a null owner gives a box without an owner window.
    MessageBoxW(static_cast<HWND>(owner), wideMessage.c_str(), wideCaption.c_str(), MB_OK | MB_ICONWARNING);
  }
};

}  // namespace

MessageBoxes& systemMessageBoxes() {
  static Win32MessageBoxes boxes;
  return boxes;
}

}  // namespace riser
