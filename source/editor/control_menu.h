#pragma once
// The menu a right-click on a control opens: the host's menu for the control's parameter with
// the editor's own items added, or, where the host has none, a popup of the editor's items alone.

#include <functional>

#include "base/source/fobject.h"
#include "editor/popup_menu.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"

namespace riser {

/// The editor's own items; their values are the menu commands and the host menu's tags.
enum class ControlMenuCommand { resetToDefault = 1, typeValue = 2 };

inline constexpr const char* kResetToDefaultText = "Reset to default";
inline constexpr const char* kTypeValueText = "Type a value...";

/// The popup of the editor's items, for hosts without a menu of their own.
PopupMenu controlPopupMenu();

/// Receives the host's report of a chosen item of ours, and hands the tag on until it is
/// disconnected: the host holds it as long as it likes, the editor only while its menu may report.
class ControlMenuTarget final : public Steinberg::FObject, public Steinberg::Vst::IContextMenuTarget {
 public:
  explicit ControlMenuTarget(std::function<void(int tag)> chosen) : chosen_(std::move(chosen)) {}
  /// No report reaches the editor any more.
  void disconnect() { chosen_ = nullptr; }

  Steinberg::tresult PLUGIN_API executeMenuItem(Steinberg::int32 tag) override;

  OBJ_METHODS(ControlMenuTarget, FObject)
  REFCOUNT_METHODS(FObject)
  DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IContextMenuTarget)
  END_DEFINE_INTERFACES(FObject)

 private:
  std::function<void(int tag)> chosen_;
};

/// Adds the editor's items to the host's menu, after a separator when the host's items come
/// first; every item reports to `target`. The host's items stay as they are.
void addControlMenuItems(Steinberg::Vst::IContextMenu& menu, Steinberg::Vst::IContextMenuTarget* target);

}  // namespace riser
