#pragma once
// A host's top-level window for the tests that put the editor into real Win32 windows.

#include <windows.h>

#include <vector>

namespace riser::test {

/// A key message that reached a host window: its message and its wparam.
struct HostKeyMessage {
  UINT message = 0;
  WPARAM wparam = 0;
  bool operator==(const HostKeyMessage&) const = default;
};

/// The key messages the host windows received, in order; a test clears it.
inline std::vector<HostKeyMessage>& hostKeyMessages() {
  static std::vector<HostKeyMessage> messages;
  return messages;
}

inline constexpr DWORD kHostWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

inline LRESULT CALLBACK hostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Wine's null driver has a screen of 1024 x 768, and a top-level window is kept within the
  // screen unless it says otherwise; a real screen holds these windows.
  if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR) {
    hostKeyMessages().push_back(HostKeyMessage{message, wparam});
  }
  if (message == WM_GETMINMAXINFO) {
    auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
    limits->ptMaxSize = POINT{4000, 4000};
    limits->ptMaxTrackSize = POINT{4000, 4000};
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

/// A host window of that size, shown without taking the focus; null when it cannot be made.
inline HWND createHostWindow(int width, int height) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = hostWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"AscentraTestHostWindow";
  // Fails harmlessly from the second window on.
  RegisterClassExW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"host", kHostWindowStyle, 0, 0, width, height, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  if (window != nullptr) ShowWindow(window, SW_SHOWNOACTIVATE);
  return window;
}

}  // namespace riser::test
