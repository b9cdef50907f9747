#pragma once
// What the parts of the editor ask of the view that holds them: the window system's services,
// the window while the view is attached, where the design canvas lies in it, repaints, and a
// size of the user's choice.

#include "editor/picture_placement.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/vsttypes.h"
#include "editor/window_services.h"
#include "os/native_window.h"

namespace riser {

class EditorWindow {
 public:
  /// The services of the window: those made for the host's frame at the attach, else the
  /// editor's own.
  virtual WindowServices& services() = 0;
  /// The window, or null while the view is not attached.
  virtual NativeWindow window() const = 0;
  virtual PicturePlacement placement() const = 0;
  /// Whether a client point lies inside the window.
  virtual bool holdsClientPoint(int x, int y) const = 0;
  /// Repaints the whole window, when there is one.
  virtual void invalidate() = 0;
  /// The host's context menu for a parameter of this view; null where the host has none.
  virtual Steinberg::IPtr<Steinberg::Vst::IContextMenu> hostContextMenu(Steinberg::Vst::ParamID id) = 0;
  /// Asks the host for a view of width x height pixels, and takes that size when the host
  /// agrees without resizing the view itself.
  virtual void requestSize(int width, int height) = 0;
  /// Remembers the size the view has now as the user's choice, for the editors made later.
  virtual void rememberSize() = 0;

 protected:
  ~EditorWindow() = default;
};

}  // namespace riser
