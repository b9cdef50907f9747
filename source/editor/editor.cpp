#include "editor/editor.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "editor/key_stroke.h"
#include "editor/message_panel.h"
#include "editor/motion_graph.h"
#include "editor/paint_editor.h"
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
      controller_(&controller) {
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
  window_ = services().createWindow(parent, rect.getWidth(), rect.getHeight(), *this);
  if (window_ == nullptr) {
    attachedServices_.reset();
    return kResultFalse;
  }
  services().startTimer(window_, kEditorTimerId, kEditorTimerIntervalMs);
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
    services().setWindowSize(window_, newSize->getWidth(), newSize->getHeight());
    services().invalidate(window_);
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

tresult PLUGIN_API Editor::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
  return interaction_.onKeyDown(keyStrokeFromVst(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Editor::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
  return interaction_.usesKey(keyStrokeFromVst(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

IPtr<Vst::IContextMenu> Editor::hostContextMenu(Vst::ParamID id) { return controller_->createContextMenu(this, id); }

void Editor::onPaint(Canvas& canvas, int width, int height) {
  paintEditor(canvas, interaction_.paintState(palette_), *controller_, width, height);
  if (const EditorMessage* message = interaction_.shownMessage()) drawMessagePanel(canvas, palette_, *message);
}

void Editor::onTimer() {
  interaction_.onTimer();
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
    services().invalidatePart(window_, phraseMarkerPixels(rect.getWidth(), rect.getHeight()));
  }
}

PicturePlacement Editor::placement() const { return PicturePlacement{contentScale_, 0, 0}; }

bool Editor::holdsClientPoint(int x, int y) const {
  return x >= 0 && y >= 0 && x < rect.getWidth() && y < rect.getHeight();
}

void Editor::invalidate() {
  if (window_ != nullptr) services().invalidate(window_);
}

void Editor::closeWindow() {
  if (window_ == nullptr) return;
  interaction_.windowClosing();
  services().stopTimer(window_, kEditorTimerId);
  services().destroyWindow(window_);
  window_ = nullptr;
  attachedServices_.reset();
}

}  // namespace riser
