#pragma once
// The editor's window services on Win32: a child window of the class below, a 50 ms timer,
// GDI+ paints of the invalid part into a picture kept with the window, mouse capture and leave
// tracking, popup menus, the common file dialogs, warning boxes and the shell.
//
// Everything modal (TrackPopupMenu, the file dialogs, MessageBoxW, ShellExecuteW) goes through
// Win32ModalCalls, so that tests can check what would be shown without showing it; the menus
// and the OPENFILENAMEW are built by the pure functions here.

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/window_services.h"
#include "identity/identity.h"

namespace riser {

inline constexpr const wchar_t* kEditorWindowClassName = L"" ASCENTRA_WINDOW_CLASS;
inline constexpr const wchar_t* kEditorWindowTitle = L"" ASCENTRA_PRODUCT_NAME;
inline constexpr DWORD kEditorWindowStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

/// One AppendMenuW call: its flags, its command identifier and its text; a submenu entry
/// (MF_POPUP) carries the entries of its menu instead of a command.
struct Win32MenuEntry {
  UINT flags = MF_STRING;
  UINT command = 0;
  std::wstring text;
  std::vector<Win32MenuEntry> submenu;
};

/// The AppendMenuW calls of a menu, in order: plain items 0, MF_CHECKED and MF_GRAYED as the
/// item asks, MF_POPUP for submenus, MF_SEPARATOR for separators. Texts converted to UTF-16.
std::vector<Win32MenuEntry> win32MenuEntries(const PopupMenu& menu);

/// The editing key of a WM_KEYDOWN's virtual key, or none; `shortcut` when Control or Alt is held.
KeyStroke keyStrokeFromVirtualKey(UINT virtualKey, bool shortcut);
/// The character of a WM_CHAR's UTF-16 unit, or none for control characters and surrogate halves.
KeyStroke keyStrokeFromCharacter(wchar_t unit, bool shortcut);

/// Creates the popup menus (CreatePopupMenu, AppendMenuW); DestroyMenu of the result frees the
/// submenus too. Null when the main menu could not be created.
HMENU createWin32Menu(const std::vector<Win32MenuEntry>& entries);

/// The file dialogs' name buffer, in UTF-16 units: room for any path the dialog may return.
inline constexpr std::size_t kFileDialogBufferChars = 32768;
/// The dialogs' OFN_ flags: no read-only box, the process's folder left alone, an existing
/// folder (and, to open, an existing file), a prompt before overwriting, the Explorer style.
inline constexpr DWORD kSaveDialogFlags =
    OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER;
inline constexpr DWORD kOpenDialogFlags =
    OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER;

/// The filter of a file dialog: description, NUL, the patterns of the extensions, NUL, NUL.
std::wstring fileDialogFilter(const FileDialogRequest& request);

/// An OPENFILENAMEW with the strings and the file buffer it points into.
struct Win32FileDialog {
  std::wstring filter;
  std::wstring title;
  std::wstring defaultExtension;
  std::wstring initialFolder;
  std::vector<wchar_t> fileBuffer;  // zero-filled, starting with the initial name
  OPENFILENAMEW fields{};
};

/// The dialog for `request`, owned by `owner`; every field the request does not set is zero.
std::unique_ptr<Win32FileDialog> win32FileDialog(HWND owner, const FileDialogRequest& request);

/// The chosen file: the text of the dialog's file buffer.
std::filesystem::path chosenFile(const Win32FileDialog& dialog);

/// The modal system calls behind the services; systemModalCalls() calls the real ones.
struct Win32ModalCalls {
  /// TrackPopupMenu (menu, TPM_RETURNCMD, the screen point, 0, owner, no rectangle).
  std::function<int(HMENU menu, POINT screen, HWND owner)> trackPopupMenu;
  std::function<BOOL(OPENFILENAMEW& dialog)> getOpenFileName;
  std::function<BOOL(OPENFILENAMEW& dialog)> getSaveFileName;
  std::function<DWORD()> commDlgExtendedError;
  std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT style)> messageBox;
  /// ShellExecuteW (owner, verb, file, no parameters, no directory, show); its result.
  std::function<INT_PTR(HWND owner, const std::wstring& verb, const std::wstring& file, INT show)> shellExecute;
};

Win32ModalCalls systemModalCalls();

class Win32WindowServices final : public WindowServices {
 public:
  explicit Win32WindowServices(Win32ModalCalls modal = systemModalCalls());

  const char* platformType() const override { return "HWND"; }
  std::uintptr_t startGraphics() override;
  void shutdownGraphics(std::uintptr_t token) override;

  NativeWindow createWindow(NativeWindow parent, int width, int height, WindowEvents& events) override;
  void destroyWindow(NativeWindow window) override;
  void setWindowSize(NativeWindow window, int width, int height) override;
  void invalidate(NativeWindow window) override;
  /// Only `box` becomes invalid (InvalidateRect, no erase); the next WM_PAINT paints and copies
  /// only the invalid part of the window's picture.
  void invalidatePart(NativeWindow window, const PixelBox& box) override;
  void startTimer(NativeWindow window, int timerId, int intervalMs) override;
  void stopTimer(NativeWindow window, int timerId) override;
  void captureMouse(NativeWindow window) override;
  void releaseMouse() override;
  void takeKeyboardFocus(NativeWindow window) override;
  void restoreKeyboardFocus(NativeWindow window) override;
  void trackMouseLeave(NativeWindow window) override;
  bool isShiftDown() override;
  Point screenToClient(NativeWindow window, Point screen) override;
  std::optional<Point> pointerPosition(NativeWindow window) override;
  /// TrackPopupMenu and the common dialogs are modal: both report before they return.
  void showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY,
                     std::function<void(int command)> done) override;
  void showFileDialog(NativeWindow window, const FileDialogRequest& request,
                      std::function<void(const FileDialogResult& result)> done) override;
  /// The modal menu: the chosen command, or 0 when it was dismissed.
  int showPopupMenu(NativeWindow window, const PopupMenu& menu, int clientX, int clientY);
  /// The modal open or save dialog.
  FileDialogResult showFileDialog(NativeWindow window, const FileDialogRequest& request);
  bool openFolder(NativeWindow window, const std::filesystem::path& folder) override;
  const char* fileManagerName() const override { return "Explorer"; }
  void showWarning(NativeWindow owner, const std::string& caption, const std::string& message) override;

 private:
  Win32ModalCalls modal_;
};

/// The window procedure of kEditorWindowClassName.
LRESULT CALLBACK editorWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class BackBuffer;

/// The picture an editor window keeps between its paints, as the last paint left it; null for
/// a window of another procedure and before the first paint.
const BackBuffer* editorWindowPicture(HWND window);

/// The one set of Win32 services, shared by every editor of the module.
WindowServices& win32WindowServices();

}  // namespace riser
