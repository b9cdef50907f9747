#pragma once
// The host's frame around a plug-in view: records every resize request and, like a host,
// may answer it by resizing the view, or refuse it; on Linux it may hand out the host's run loop.

#include <vector>

#include "pluginterfaces/gui/iplugview.h"

namespace riser::test {

class FakePlugFrame final : public Steinberg::IPlugFrame {
 public:
  /// Whether a request is answered with the view's onSize, as hosts do.
  bool answerWithOnSize = false;
  /// Whether a request for the size the view reports already changes nothing, as in the VST 3
  /// SDK's editorhost.
  bool skipTheViewsOwnSize = false;
  /// Whether an answer first asks the view's checkSizeConstraint and gives the size it makes, as
  /// REAPER does.
  bool constrainAnswers = false;
  /// What a request returns: kResultFalse for a host that refuses to resize.
  Steinberg::tresult result = Steinberg::kResultTrue;
  std::vector<Steinberg::ViewRect> requests;
#if SMTG_OS_LINUX
  /// The run loop the frame hands out, as Linux hosts do; none when null.
  Steinberg::Linux::IRunLoop* runLoop = nullptr;
#endif

  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override {
    if (newSize == nullptr) return Steinberg::kInvalidArgument;
    requests.push_back(*newSize);
    Steinberg::ViewRect current;
    if (skipTheViewsOwnSize && view != nullptr && view->getSize(&current) == Steinberg::kResultTrue &&
        current.getWidth() == newSize->getWidth() && current.getHeight() == newSize->getHeight()) {
      return Steinberg::kResultTrue;
    }
    if (result != Steinberg::kResultTrue) return result;
    if (answerWithOnSize && view != nullptr) {
      Steinberg::ViewRect given = *newSize;
      if (constrainAnswers) view->checkSizeConstraint(&given);
      view->onSize(&given);
    }
    return Steinberg::kResultTrue;
  }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override {
    if (Steinberg::FUnknownPrivate::iidEqual(_iid, Steinberg::IPlugFrame::iid) ||
        Steinberg::FUnknownPrivate::iidEqual(_iid, Steinberg::FUnknown::iid)) {
      *obj = this;
      return Steinberg::kResultOk;
    }
#if SMTG_OS_LINUX
    if (runLoop != nullptr && Steinberg::FUnknownPrivate::iidEqual(_iid, Steinberg::Linux::IRunLoop::iid)) {
      runLoop->addRef();
      *obj = runLoop;
      return Steinberg::kResultOk;
    }
#endif
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  // Lives on the test's stack; the view never owns it.
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

}  // namespace riser::test
