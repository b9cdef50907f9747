#include "editor/editor.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "editor/motion_graph.h"
#include "editor/view_size.h"

namespace riser {

using namespace Steinberg;

namespace {

bool sameSize(const ViewRect& a, const ViewRect& b) {
  return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

}  // namespace

Editor::Editor(EditorController& controller, WindowServices& services)
    : EditorView(controller.editController(), nullptr),
      services_(services),
      controller_(&controller),
      presets_(warnings_),
      controls_(kEditorControls.begin(), kEditorControls.end()) {
  setRect(ViewRect(0, 0, kDesignWidth, kDesignHeight));
  // Without a token the editor still works; its paints just draw nothing.
  graphicsToken_ = services_.startGraphics();
}

Editor::~Editor() {
  closeWindow();
  if (graphicsToken_ != 0) services_.shutdownGraphics(graphicsToken_);
}

tresult PLUGIN_API Editor::isPlatformTypeSupported(FIDString type) {
  const char* supported = services_.platformType();
  if (type == nullptr || supported == nullptr) return kResultFalse;
  return std::strcmp(type, supported) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Editor::attached(void* parent, FIDString type) {
  if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
  // A second attach without removed would orphan the first window, whose timer would then
  // tick into a destroyed editor.
  if (window_ != nullptr) return kResultFalse;

  // A scale set before the host gave its frame (or before it could answer) left the host's
  // window at the size it knew: the view keeps that size until the host takes the scaled one.
  // Hosts skip a request for the size the view already reports.
  const bool resizeOwed = plugFrame != nullptr && !sameSize(hostSize_, scaledSize_);
  if (resizeOwed) rect = hostSize_;

  attachedServices_ = services_.servicesForFrame(plugFrame);
  window_ = windowServices().createWindow(parent, rect.getWidth(), rect.getHeight(), *this);
  if (window_ == nullptr) {
    attachedServices_.reset();
    return kResultFalse;
  }
  windowServices().startTimer(window_, kEditorTimerId, kEditorTimerIntervalMs);
  // No normalized value is -1, so the first tick always repaints.
  valueCache_.fill(-1.0);
  const tresult result = EditorView::attached(parent, type);
  if (resizeOwed) {
    // The host answers with onSize.
    ViewRect wanted = scaledSize_;
    plugFrame->resizeView(this, &wanted);
  }
  return result;
}

tresult PLUGIN_API Editor::removed() {
  closeWindow();
  return EditorView::removed();
}

tresult PLUGIN_API Editor::onSize(ViewRect* newSize) {
  if (newSize == nullptr) return kInvalidArgument;
  rect = *newSize;
  hostSize_ = *newSize;
  if (window_ != nullptr) {
    windowServices().setWindowSize(window_, newSize->getWidth(), newSize->getHeight());
    windowServices().invalidate(window_);
  }
  return kResultOk;
}

tresult PLUGIN_API Editor::getSize(ViewRect* size) {
  const tresult result = EditorView::getSize(size);
  if (result == kResultTrue) hostSize_ = rect;
  return result;
}

tresult PLUGIN_API Editor::setContentScaleFactor(ScaleFactor factor) {
  const std::optional<ScaledViewSize> size = scaledViewSize(factor);
  if (!size) return kInvalidArgument;
  contentScale_ = size->scale;
  scaledSize_ = ViewRect(0, 0, size->width, size->height);
  if (plugFrame != nullptr) {
    // The host answers with onSize, which stores the rectangle.
    ViewRect wanted = scaledSize_;
    plugFrame->resizeView(this, &wanted);
  } else {
    rect = scaledSize_;
  }
  return kResultOk;
}

void Editor::onPaint(Canvas& canvas, int width, int height) {
  paintEditor(canvas, paintState(), *controller_, width, height);
  if (!messages_.empty()) drawMessagePanel(canvas, palette_, messages_.front());
}

void Editor::onTimer() {
  if (press_.tick()) sendButtonRelease();
  controller_->deliverDeferredRefresh();
  refreshFromController();
}

void Editor::refreshFromController() {
  bool valueChanged = false;
  bool positionChanged = false;
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    const double v = controller_->getParamNormalized(id);
    double& cached = valueCache_[id];
    if (v != cached || std::isnan(v) || std::isnan(cached)) {
      cached = v;
      (id == kPhrasePosition ? positionChanged : valueChanged) = true;
    }
  }
  std::string text = controller_->presetDisplayName();
  if (text != presetText_) {
    presetText_ = std::move(text);
    invalidate();
  } else if (valueChanged) {
    invalidate();
  } else if (positionChanged && window_ != nullptr) {
    // A playing phrase moves only its marker: twenty times a second, the graph alone repaints.
    windowServices().invalidatePart(window_, phraseMarkerPixels(rect.getWidth(), rect.getHeight()));
  }
}

void Editor::startDrag(int row, int clientY) {
  if (row < 0 || static_cast<std::size_t>(row) >= controls_.size()) return;
  const auto id = static_cast<Vst::ParamID>(controls_[static_cast<std::size_t>(row)].paramId);
  dragStartY_ = clientY;
  dragLastY_ = clientY;
  // The first move compares with this and, with Shift down, continues from the press itself.
  dragFine_ = false;
  dragIndex_ = row;
  dragStartValue_ = controller_->getParamNormalized(id);
  controller_->beginEdit(id);
  if (window_ != nullptr) windowServices().captureMouse(window_);
}

bool Editor::finishDrag() {
  if (press_.held()) {
    sendButtonRelease();
    return true;
  }
  if (dragIndex_ < 0) return false;
  const auto id = static_cast<Vst::ParamID>(controls_[static_cast<std::size_t>(dragIndex_)].paramId);
  // Cleared first, so that a capture change caused by what follows sends no second endEdit.
  dragIndex_ = -1;
  controller_->endEdit(id);
  return true;
}

EditorPaintState Editor::paintState() const {
  return EditorPaintState{controls_, currentPage_, hoverIndex_, hoveredButton_, palette_};
}

void Editor::invalidate() {
  if (window_ != nullptr) windowServices().invalidate(window_);
}

void Editor::closeWindow() {
  if (window_ == nullptr) return;
  finishDrag();
  windowServices().stopTimer(window_, kEditorTimerId);
  windowServices().destroyWindow(window_);
  window_ = nullptr;
  attachedServices_.reset();
  // Warnings go with their window, as message boxes go with their owner; and the pointer is
  // over no control of a window that is gone, whose leave is never reported.
  messages_.clear();
  pressClosedMessage_ = false;
  hoverIndex_ = -1;
  hoveredButton_ = 0;
}

}  // namespace riser
