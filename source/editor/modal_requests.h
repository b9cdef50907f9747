#pragma once
// Menus and file dialogs shown for the editor's window. Their reports are handled as presses
// are: once, only while the window they were shown for is still there, after a drag that went
// on meanwhile has ended.

#include <functional>

#include "editor/hit_test.h"
#include "editor/window_services.h"

namespace riser {

class ModalRequests {
 public:
  /// Shows a popup menu at a client point, at the content scale, ending a drag first; `chosen`
  /// gets the chosen command or 0.
  virtual void showMenu(PopupMenu menu, ClientPoint at, std::function<void(int command)> chosen) = 0;
  /// Shows an open or save dialog; `done` gets how it ended.
  virtual void showFileDialog(const FileDialogRequest& request,
                              std::function<void(const FileDialogResult& result)> done) = 0;

 protected:
  ~ModalRequests() = default;
};

}  // namespace riser
