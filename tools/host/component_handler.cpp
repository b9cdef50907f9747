/*
 * Turns each callback from a controller into a HandlerCall and appends it through record(), so
 * edits, restarts, dirty marks, group edits and menu requests share one list in the order they
 * arrived. The recorded callbacks answer kResultOk, except createContextMenu, which answers with a
 * menu or null. offersContextMenus governs both that answer and whether queryInterface gives out
 * IComponentHandler3.
 */
#include "host/component_handler.h"

namespace riser::host {

using Steinberg::kResultOk;
using Steinberg::tresult;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

tresult RecordingComponentHandler::record(const HandlerCall& call) {
  calls_.push_back(call);
  return kResultOk;
}

tresult PLUGIN_API RecordingComponentHandler::beginEdit(ParamID id) {
  return record({HandlerCallKind::beginEdit, id});
}

tresult PLUGIN_API RecordingComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
  return record({HandlerCallKind::performEdit, id, valueNormalized});
}

tresult PLUGIN_API RecordingComponentHandler::endEdit(ParamID id) {
  return record({HandlerCallKind::endEdit, id});
}

tresult PLUGIN_API RecordingComponentHandler::restartComponent(Steinberg::int32 flags) {
  return record({HandlerCallKind::restartComponent, 0, 0, flags});
}

tresult PLUGIN_API RecordingComponentHandler::setDirty(Steinberg::TBool state) {
  // Any nonzero state is stored as 1, so recorded calls compare equal whatever true value the
  // controller passed.
  return record({HandlerCallKind::setDirty, 0, 0, state ? 1 : 0});
}

tresult PLUGIN_API RecordingComponentHandler::requestOpenEditor(Steinberg::FIDString /*name*/) {
  return record({HandlerCallKind::requestOpenEditor});
}

tresult PLUGIN_API RecordingComponentHandler::startGroupEdit() {
  return record({HandlerCallKind::startGroupEdit});
}

tresult PLUGIN_API RecordingComponentHandler::finishGroupEdit() {
  return record({HandlerCallKind::finishGroupEdit});
}

Steinberg::Vst::IContextMenu* PLUGIN_API RecordingComponentHandler::createContextMenu(Steinberg::IPlugView* /*plugView*/,
                                                                                     const ParamID* paramID) {
  // Recorded before the check below, so a request that gets no menu still shows. A null paramID is
  // stored as 0, the same as parameter 0.
  record({HandlerCallKind::createContextMenu, paramID != nullptr ? *paramID : 0});
  if (!offersContextMenus) return nullptr;
  lastContextMenu = Steinberg::owned(new RecordingContextMenu(hostMenuItems));
  // Copied per menu: changing the handler's choice later leaves menus already made as they were.
  lastContextMenu->chooseOnPopup = chooseOnPopup;
  // The caller gets a reference of its own.
  lastContextMenu->addRef();
  return lastContextMenu;
}

tresult PLUGIN_API RecordingComponentHandler::queryInterface(const Steinberg::TUID _iid, void** obj) {
  // FUnknown is a base of all three interfaces, so the cast must name one of them to be
  // unambiguous.
  QUERY_INTERFACE(_iid, obj, Steinberg::FUnknown::iid, Steinberg::Vst::IComponentHandler)
  QUERY_INTERFACE(_iid, obj, Steinberg::Vst::IComponentHandler::iid, Steinberg::Vst::IComponentHandler)
  QUERY_INTERFACE(_iid, obj, Steinberg::Vst::IComponentHandler2::iid, Steinberg::Vst::IComponentHandler2)
  if (offersContextMenus) {
    QUERY_INTERFACE(_iid, obj, Steinberg::Vst::IComponentHandler3::iid, Steinberg::Vst::IComponentHandler3)
  }
  *obj = nullptr;
  return Steinberg::kNoInterface;
}

}  // namespace riser::host
