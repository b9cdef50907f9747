#pragma once
// A component handler that records every call a controller makes on it, in order.
// Answers IComponentHandler and IComponentHandler2 (dirty state, group edits), and, when asked
// to, IComponentHandler3 (context menus), which many hosts do not have.

#include <string>
#include <vector>

#include "host/context_menu.h"
#include "host/host_ref_count.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace riser::host {

enum class HandlerCallKind {
  beginEdit,
  performEdit,
  endEdit,
  restartComponent,
  setDirty,
  requestOpenEditor,
  startGroupEdit,
  finishGroupEdit,
  createContextMenu,
};

struct HandlerCall {
  HandlerCallKind kind;
  Steinberg::Vst::ParamID id = 0;        // the edits; a context menu's parameter
  Steinberg::Vst::ParamValue value = 0;  // performEdit
  Steinberg::int32 flags = 0;            // restartComponent's flags; setDirty's state (0 or 1)

  bool operator==(const HandlerCall&) const = default;
};

class RecordingComponentHandler final : public Steinberg::Vst::IComponentHandler,
                                        public Steinberg::Vst::IComponentHandler2,
                                        public Steinberg::Vst::IComponentHandler3 {
 public:
  RecordingComponentHandler() = default;
  RecordingComponentHandler(const RecordingComponentHandler&) = delete;
  RecordingComponentHandler& operator=(const RecordingComponentHandler&) = delete;
  virtual ~RecordingComponentHandler() = default;

  // Refers to the live vector: later recorded calls and clear() change what the caller sees, so
  // copy it to keep a snapshot.
  const std::vector<HandlerCall>& calls() const { return calls_; }
  void clear() { calls_.clear(); }

  /// Whether the handler answers IComponentHandler3, and the host's items of its menus.
  bool offersContextMenus = false;
  std::vector<std::string> hostMenuItems{"Automation", "MIDI Learn"};
  /// The item each new menu chooses while it pops up (RecordingContextMenu::chooseOnPopup).
  std::optional<Steinberg::int32> chooseOnPopup;
  /// The menu made last, which the test may inspect and choose from.
  Steinberg::IPtr<RecordingContextMenu> lastContextMenu;

  Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                            Steinberg::Vst::ParamValue valueNormalized) override;
  Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

  Steinberg::tresult PLUGIN_API setDirty(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API requestOpenEditor(Steinberg::FIDString name) override;
  Steinberg::tresult PLUGIN_API startGroupEdit() override;
  Steinberg::tresult PLUGIN_API finishGroupEdit() override;

  Steinberg::Vst::IContextMenu* PLUGIN_API createContextMenu(Steinberg::IPlugView* plugView,
                                                              const Steinberg::Vst::ParamID* paramID) override;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override { return refs_.add(); }
  Steinberg::uint32 PLUGIN_API release() override { return refs_.remove(); }
  Steinberg::int32 refCount() const { return refs_.count(); }

 private:
  Steinberg::tresult record(const HandlerCall& call);

  HostRefCount refs_;
  std::vector<HandlerCall> calls_;
};

}  // namespace riser::host
