// Warning boxes through user32.

#include <windows.h>

#include <string>

#include "os/message_box.h"
#include "os/utf16_win32.h"

namespace riser {
namespace {

class Win32MessageBoxes final : public MessageBoxes {
 public:
  void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override {
    // Both texts are converted into locals because their buffers must outlive the modal call.
    // MessageBoxW runs its own message loop until the user closes the box, so this thread still
    // dispatches window messages meanwhile.
    const std::wstring wideCaption = utf8ToUtf16(caption);
    const std::wstring wideMessage = utf8ToUtf16(message);
    MessageBoxW(static_cast<HWND>(owner), wideMessage.c_str(), wideCaption.c_str(), MB_OK | MB_ICONWARNING);
  }
};

}  // namespace

MessageBoxes& systemMessageBoxes() {
  static Win32MessageBoxes boxes;
  return boxes;
}

}  // namespace riser
