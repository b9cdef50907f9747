#include "gui_win32/window_services_win32.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "gui_win32/back_buffer.h"
#include "gui_win32/canvas_gdiplus.h"
#include "os/module_handle.h"
#include "os/utf16_win32.h"

namespace riser {
namespace {

// The module that holds this code: the one the entry stored, else found from an address in it
// (a test program linking the code directly).
HINSTANCE moduleInstance() {
  if (void* stored = moduleHandle()) return static_cast<HINSTANCE>(stored);
  HMODULE module = nullptr;
  // The flag leaves the module's reference count alone, so there is nothing to free afterwards. If
  // the lookup fails, `module` stays null.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&editorWindowProc), &module);
  return module;
}

void registerEditorWindowClass(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Without this style Windows sends a second plain button press instead of WM_LBUTTONDBLCLK, and
  // onLeftButtonDoubleClick would never run.
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = editorWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kEditorWindowClassName;
  // Fails harmlessly when an earlier editor of this module registered it already.
  RegisterClassExW(&windowClass);
}

// What the procedure keeps with each editor window, from WM_NCCREATE to WM_NCDESTROY.
struct WindowState {
  WindowEvents* events;
  BackBuffer picture;
};

WindowState* windowStateOf(HWND window) {
  return reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Paints the part `part` of the client area (all of it when none) into the window's picture
// and copies that part onto `target`. A picture of another size than the client area is made
// anew and painted whole.
void paintBuffered(HWND window, HDC target, WindowState& state, const RECT* part) {
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  BackBuffer& picture = state.picture;
  const bool fresh = !picture.ready() || picture.width() != width || picture.height() != height;
  if (!picture.fit(width, height)) return;
  PixelBox box{0, 0, width, height};
  if (part != nullptr) {
    const int left = std::max<int>(part->left, 0);
    const int top = std::max<int>(part->top, 0);
    const int right = std::min<int>(part->right, width);
    const int bottom = std::min<int>(part->bottom, height);
    if (right <= left || bottom <= top) return;
    box = PixelBox{left, top, right - left, bottom - top};
  }
  const bool whole = fresh || box == PixelBox{0, 0, width, height};
  state.events->onPaint(whole ? picture.repaint() : picture.repaintPart(box), width, height);
  picture.copyTo(target, box);
}

// Where the keyboard focus was before the editor's window took it, kept with the window.
constexpr const wchar_t* kFocusBeforeProperty = L"FocusBefore";

bool shortcutHeld() { return GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0; }

// A key the editor does not use, while its window has the focus, goes on to the host's window,
// whose shortcuts then keep working.
LRESULT toHost(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (HWND parent = GetParent(window)) return SendMessageW(parent, message, wparam, lparam);
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT handleMessage(HWND window, WindowState& state, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowEvents& events = *state.events;
  const int x = GET_X_LPARAM(lparam);
  const int y = GET_Y_LPARAM(lparam);
  switch (message) {
    case WM_PAINT: {
      // Only what is invalid: the part after invalidatePart, what another window uncovered.
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      if (dc != nullptr) paintBuffered(window, dc, state, &paint.rcPaint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      // The whole picture into a context of the caller's (PrintWindow, screenshots).
      paintBuffered(window, reinterpret_cast<HDC>(wparam), state, nullptr);
      return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_TIMER: events.onTimer(); return 0;
    case WM_MOUSEMOVE: events.onMouseMove(x, y); return 0;
    case WM_LBUTTONDOWN: events.onLeftButtonDown(x, y); return 0;
    case WM_LBUTTONUP: events.onLeftButtonUp(x, y); return 0;
    case WM_LBUTTONDBLCLK: events.onLeftButtonDoubleClick(x, y); return 0;
    case WM_MOUSEWHEEL:
      events.onMouseWheel(x, y, GET_WHEEL_DELTA_WPARAM(wparam), (GET_KEYSTATE_WPARAM(wparam) & MK_SHIFT) != 0);
      return 0;
    case WM_RBUTTONDOWN: events.onRightButtonDown(x, y); return 0;
    case WM_KEYDOWN: {
      const KeyStroke stroke = keyStrokeFromVirtualKey(static_cast<UINT>(wparam), shortcutHeld());
      // Typed characters come as WM_CHAR, which TranslateMessage makes of the unused presses.
      if (stroke.key != EditKey::none && events.onKeyDown(stroke)) return 0;
      return toHost(window, message, wparam, lparam);
    }
    case WM_CHAR: {
      const KeyStroke stroke = keyStrokeFromCharacter(static_cast<wchar_t>(wparam), shortcutHeld());
      if (stroke.key != EditKey::none && events.onKeyDown(stroke)) return 0;
      return toHost(window, message, wparam, lparam);
    }
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR: return toHost(window, message, wparam, lparam);
    // While a field is open every key is the window's, also inside a host's dialog box, whose
    // IsDialogMessage would otherwise take Enter and Escape.
    case WM_GETDLGCODE:
      return events.takesKeys() ? DLGC_WANTALLKEYS | DLGC_WANTCHARS : DefWindowProcW(window, message, wparam, lparam);
    case WM_KILLFOCUS: events.onFocusLost(); return 0;
    case WM_CAPTURECHANGED: events.onCaptureChanged(); return 0;
    case WM_MOUSELEAVE: events.onMouseLeave(); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WindowState* state = windowStateOf(window);
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    state = new WindowState{static_cast<WindowEvents*>(create->lpCreateParams), {}};
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  } else if (message == WM_NCDESTROY) {
    // The editor forgets the window right after destroying it; nothing may reach it later.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete state;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  if (state == nullptr || state->events == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return handleMessage(window, *state, message, wparam, lparam);
}

const BackBuffer* editorWindowPicture(HWND window) {
  if (window == nullptr ||
      GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&editorWindowProc)) {
    return nullptr;
  }
  const WindowState* state = windowStateOf(window);
  return state != nullptr && state->picture.ready() ? &state->picture : nullptr;
}

KeyStroke keyStrokeFromVirtualKey(UINT virtualKey, bool shortcut) {
  KeyStroke stroke;
  stroke.shortcut = shortcut;
  switch (virtualKey) {
    case VK_BACK: stroke.key = EditKey::backspace; break;
    case VK_DELETE: stroke.key = EditKey::deleteForward; break;
    case VK_LEFT: stroke.key = EditKey::left; break;
    case VK_RIGHT: stroke.key = EditKey::right; break;
    case VK_HOME: stroke.key = EditKey::home; break;
    case VK_END: stroke.key = EditKey::end; break;
    case VK_RETURN: stroke.key = EditKey::enter; break;
    case VK_ESCAPE: stroke.key = EditKey::escape; break;
    default: break;
  }
  return stroke;
}

KeyStroke keyStrokeFromCharacter(wchar_t unit, bool shortcut) {
  KeyStroke stroke;
  stroke.shortcut = shortcut;
  // Backspace, Enter and Escape come as control characters too, after their WM_KEYDOWN; and a
  // character beyond the first plane comes in two halves, which the field does not take.
  const auto c = static_cast<char32_t>(unit);
  if (!isTypedCharacter(c)) return stroke;
  stroke.key = EditKey::character;
  stroke.character = c;
  return stroke;
}

// Turns the menu description into Win32 flags and UTF-16 texts, keeping order and nesting by
// calling itself for each submenu. No menu handle is made here, so the result can be inspected
// without a window system; createWin32Menu does the rest.
std::vector<Win32MenuEntry> win32MenuEntries(const PopupMenu& menu) {
  std::vector<Win32MenuEntry> entries;
  entries.reserve(menu.items.size());
  for (const MenuItem& item : menu.items) {
    Win32MenuEntry entry;
    switch (item.kind) {
      case MenuItem::Kind::separator: entry.flags = MF_SEPARATOR; break;
      case MenuItem::Kind::submenu:
        entry.flags = MF_POPUP;
        entry.text = utf8ToUtf16(item.text);
        entry.submenu = win32MenuEntries(PopupMenu{item.submenu});
        break;
      case MenuItem::Kind::command:
        // MF_STRING is 0, so a plain command has no flag set at all. createWin32Menu therefore
        // tests for separator and submenu first and takes whatever remains as a command.
        entry.flags = MF_STRING | (item.checked ? MF_CHECKED : 0u) | (item.grayed ? MF_GRAYED : 0u);
        entry.command = static_cast<UINT>(item.command);
        entry.text = utf8ToUtf16(item.text);
        break;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Builds the menu depth first: a submenu is complete before it is appended. The caller owns the
// returned handle and frees it with DestroyMenu; null means that the top menu could not be made.
HMENU createWin32Menu(const std::vector<Win32MenuEntry>& entries) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return nullptr;
  for (const Win32MenuEntry& entry : entries) {
    if ((entry.flags & MF_SEPARATOR) != 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else if ((entry.flags & MF_POPUP) != 0) {
      HMENU submenu = createWin32Menu(entry.submenu);
      // A submenu that could not be made is left out, and the other entries stay.
      if (submenu == nullptr) continue;
      // Once appended, the submenu belongs to the menu and goes with its DestroyMenu.
      if (!AppendMenuW(menu, entry.flags, reinterpret_cast<UINT_PTR>(submenu), entry.text.c_str())) {
        DestroyMenu(submenu);
      }
    } else {
      AppendMenuW(menu, entry.flags, entry.command, entry.text.c_str());
    }
  }
  return menu;
}

std::wstring fileDialogFilter(const FileDialogRequest& request) {
  std::wstring filter = utf8ToUtf16(request.filterDescription);
  filter.push_back(L'\0');
  // One filter's patterns are separated by semicolons.
  for (std::size_t i = 0; i < request.extensions.size(); ++i) {
    filter += i > 0 ? L";*." : L"*.";
    filter += utf8ToUtf16(request.extensions[i]);
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  return filter;
}

std::unique_ptr<Win32FileDialog> win32FileDialog(HWND owner, const FileDialogRequest& request) {
  auto dialog = std::make_unique<Win32FileDialog>();
  dialog->filter = fileDialogFilter(request);
  dialog->title = utf8ToUtf16(request.title);
  if (!request.extensions.empty()) dialog->defaultExtension = utf8ToUtf16(request.extensions.front());
  dialog->initialFolder = request.initialFolder.native();
  // Room for the name and its NUL at least, whatever capacity was asked for.
  const std::wstring& name = request.initialName.native();
  const std::size_t capacity = std::max<std::size_t>(kFileDialogBufferChars, name.size() + 1);
  dialog->fileBuffer.assign(capacity, L'\0');
  std::copy_n(name.begin(), std::min(name.size(), capacity - 1), dialog->fileBuffer.begin());

  OPENFILENAMEW& fields = dialog->fields;
  fields.lStructSize = sizeof(OPENFILENAMEW);
  fields.hwndOwner = owner;
  fields.lpstrFilter = dialog->filter.c_str();
  fields.nFilterIndex = 0;
  fields.lpstrFile = dialog->fileBuffer.data();
  fields.nMaxFile = static_cast<DWORD>(capacity);
  fields.lpstrInitialDir = dialog->initialFolder.empty() ? nullptr : dialog->initialFolder.c_str();
  fields.lpstrTitle = dialog->title.c_str();
  fields.lpstrDefExt = dialog->defaultExtension.empty() ? nullptr : dialog->defaultExtension.c_str();
  fields.Flags = request.kind == FileDialogKind::save ? kSaveDialogFlags : kOpenDialogFlags;
  return dialog;
}

// The dialog writes its answer over the initial name in the buffer, so the path ends at the first
// NUL and whatever follows is ignored.
std::filesystem::path chosenFile(const Win32FileDialog& dialog) {
  const auto end = std::find(dialog.fileBuffer.begin(), dialog.fileBuffer.end(), L'\0');
  return std::filesystem::path(std::wstring(dialog.fileBuffer.begin(), end));
}

// Collects the system calls that wait for the user or start another program. An object built with
// other functions in their place runs the same code around them without showing anything.
Win32ModalCalls systemModalCalls() {
  Win32ModalCalls calls;
  calls.trackPopupMenu = [](HMENU menu, POINT screen, HWND owner) {
    // TPM_RETURNCMD makes the call return the chosen command instead of posting WM_COMMAND. It
    // returns 0 when the menu is dismissed or fails, so a menu command numbered 0 could not be
    // told from no choice.
    return static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD, screen.x, screen.y, 0, owner, nullptr));
  };
  calls.getOpenFileName = [](OPENFILENAMEW& dialog) { return GetOpenFileNameW(&dialog); };
  calls.getSaveFileName = [](OPENFILENAMEW& dialog) { return GetSaveFileNameW(&dialog); };
  calls.commDlgExtendedError = [] { return CommDlgExtendedError(); };
  calls.messageBox = [](HWND owner, const std::wstring& text, const std::wstring& caption, UINT style) {
    return MessageBoxW(owner, text.c_str(), caption.c_str(), style);
  };
  calls.shellExecute = [](HWND owner, const std::wstring& verb, const std::wstring& file, INT show) {
    // The returned handle is only a number that tells success from failure, which openFolder
    // compares with 32.
    return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, verb.c_str(), file.c_str(), nullptr, nullptr, show));
  };
  return calls;
}

Win32WindowServices::Win32WindowServices(Win32ModalCalls modal) : modal_(std::move(modal)) {}

std::uintptr_t Win32WindowServices::startGraphics() { return startGdiplus(); }

void Win32WindowServices::shutdownGraphics(std::uintptr_t token) { shutdownGdiplus(token); }

// The window keeps the address of `events`, which must stay valid until destroyWindow. The window
// procedure already runs during CreateWindowExW, before the handle is returned. Null comes back
// when the window could not be made.
NativeWindow Win32WindowServices::createWindow(NativeWindow parent, int width, int height, WindowEvents& events) {
  HINSTANCE instance = moduleInstance();
  registerEditorWindowClass(instance);
  return CreateWindowExW(0, kEditorWindowClassName, kEditorWindowTitle, kEditorWindowStyle, 0, 0, width, height,
                         static_cast<HWND>(parent), nullptr, instance, &events);
}

// WM_NCDESTROY is handled inside DestroyWindow, so the link to the events is already cut when it
// returns. The order matters, because a class cannot be unregistered while one of its windows
// exists.
void Win32WindowServices::destroyWindow(NativeWindow window) {
  DestroyWindow(static_cast<HWND>(window));
  // A module's window classes outlive its unloading unless it unregisters them, and a host
  // that loads the module again would then create windows whose procedure is gone. This fails
  // harmlessly while another editor's window still uses the class.
  UnregisterClassW(kEditorWindowClassName, moduleInstance());
}

void Win32WindowServices::setWindowSize(NativeWindow window, int width, int height) {
  // SWP_NOMOVE makes the two zeros for the position count for nothing.
  SetWindowPos(static_cast<HWND>(window), nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
}

// Only marks the whole client area as out of date; the painting follows when WM_PAINT arrives.
// FALSE asks for no erasing, as the paint covers everything.
void Win32WindowServices::invalidate(NativeWindow window) { InvalidateRect(static_cast<HWND>(window), nullptr, FALSE); }

void Win32WindowServices::invalidatePart(NativeWindow window, const PixelBox& box) {
  if (box.width <= 0 || box.height <= 0) return;
  const RECT part{box.x, box.y, box.x + box.width, box.y + box.height};
  InvalidateRect(static_cast<HWND>(window), &part, FALSE);
}

void Win32WindowServices::startTimer(NativeWindow window, int timerId, int intervalMs) {
  // With no callback given, the ticks arrive as WM_TIMER in the window procedure. Starting an id
  // that is already running replaces its interval.
  SetTimer(static_cast<HWND>(window), static_cast<UINT_PTR>(timerId), static_cast<UINT>(intervalMs), nullptr);
}

void Win32WindowServices::stopTimer(NativeWindow window, int timerId) {
  KillTimer(static_cast<HWND>(window), static_cast<UINT_PTR>(timerId));
}

void Win32WindowServices::captureMouse(NativeWindow window) { SetCapture(static_cast<HWND>(window)); }

void Win32WindowServices::takeKeyboardFocus(NativeWindow window) {
  const auto hwnd = static_cast<HWND>(window);
  if (GetFocus() == hwnd) return;
  const HWND before = SetFocus(hwnd);
  SetPropW(hwnd, kFocusBeforeProperty, before);
}

void Win32WindowServices::restoreKeyboardFocus(NativeWindow window) {
  const auto hwnd = static_cast<HWND>(window);
  const auto before = static_cast<HWND>(RemovePropW(hwnd, kFocusBeforeProperty));
  // Only while the focus is still ours: the user may have given it to another window meanwhile.
  if (GetFocus() != hwnd) return;
  SetFocus(before != nullptr && IsWindow(before) ? before : GetParent(hwnd));
}

// Windows also sends WM_CAPTURECHANGED for a deliberate release, so onCaptureChanged can run
// inside this call.
void Win32WindowServices::releaseMouse() { ReleaseCapture(); }

// One request yields one WM_MOUSELEAVE and then lapses, so it has to be made again once the
// pointer is back.
void Win32WindowServices::trackMouseLeave(NativeWindow window) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  track.hwndTrack = static_cast<HWND>(window);
  track.dwHoverTime = 0;
  TrackMouseEvent(&track);
}

// The high bit means pressed and makes the SHORT negative. The state is the one that belongs to
// the message this thread last took from its queue, not the key's position at this instant.
bool Win32WindowServices::isShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// Win32 converts whole pixels only, so the point is rounded first: 10.6 becomes 11.
Point Win32WindowServices::screenToClient(NativeWindow window, Point screen) {
  POINT point{static_cast<LONG>(std::lround(screen.x)), static_cast<LONG>(std::lround(screen.y))};
  ScreenToClient(static_cast<HWND>(window), &point);
  return Point{static_cast<float>(point.x), static_cast<float>(point.y)};
}

std::optional<Point> Win32WindowServices::pointerPosition(NativeWindow window) {
  POINT point{};
  // Fails while another desktop (a secure prompt) has the input.
  if (!GetCursorPos(&point) || !ScreenToClient(static_cast<HWND>(window), &point)) return std::nullopt;
  return Point{static_cast<float>(point.x), static_cast<float>(point.y)};
}

// Blocks until the menu closes. The menu's own message loop keeps delivering paints and timer
// ticks to the window, so its events can be called before this returns. The result is 0 when
// nothing was chosen and also when the menu could not be built.
int Win32WindowServices::showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY) {
  HMENU handle = createWin32Menu(win32MenuEntries(menu));
  if (handle == nullptr) return 0;
  POINT at{clientX, clientY};
  ClientToScreen(static_cast<HWND>(window), &at);
  const int command = modal_.trackPopupMenu(handle, at, static_cast<HWND>(window));
  DestroyMenu(handle);
  return command;
}

void Win32WindowServices::showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY,
                                        std::function<void(int command)> done) {
  const int command = showPopupMenu(window, menu, clientX, clientY);
  // Called for a dismissed menu too, with command 0.
  if (done) done(command);
}

void Win32WindowServices::showFileDialog(NativeWindow window, const FileDialogRequest& request,
                                         std::function<void(const FileDialogResult& result)> done) {
  const FileDialogResult result = showFileDialog(window, request);
  if (done) done(result);
}

FileDialogResult Win32WindowServices::showFileDialog(NativeWindow window, const FileDialogRequest& request) {
  const std::unique_ptr<Win32FileDialog> dialog = win32FileDialog(static_cast<HWND>(window), request);
  const BOOL chosen =
      request.kind == FileDialogKind::save ? modal_.getSaveFileName(dialog->fields) : modal_.getOpenFileName(dialog->fields);
  if (!chosen) {
    // CommDlgExtendedError tells a failure from a plain cancel.
    return FileDialogResult{modal_.commDlgExtendedError() != 0 ? FileDialogOutcome::failed
                                                                : FileDialogOutcome::cancelled,
                            {}};
  }
  return FileDialogResult{FileDialogOutcome::chosen, chosenFile(*dialog)};
}

bool Win32WindowServices::openFolder(NativeWindow window, const std::filesystem::path& folder) {
  // Results of 32 or less are failures.
  return modal_.shellExecute(static_cast<HWND>(window), L"open", folder.native(), SW_SHOWNORMAL) > 32;
}

void Win32WindowServices::showWarning(NativeWindow owner, const std::string& caption, const std::string& message) {
  modal_.messageBox(static_cast<HWND>(owner), utf8ToUtf16(message), utf8ToUtf16(caption), MB_ICONWARNING);
}

// One object for the whole module, made on the first call.
WindowServices& win32WindowServices() {
  static Win32WindowServices services;
  return services;
}

}  // namespace riser
