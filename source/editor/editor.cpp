#include "editor/editor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>

#include "editor/key_stroke.h"
#include "editor/message_panel.h"
#include "editor/motion_graph.h"
#include "editor/paint_editor.h"
#include "editor/view_size.h"
#include "presets/editor_settings.h"

namespace riser {

using namespace Steinberg;

namespace {

bool sameSize(const ViewRect& a, const ViewRect& b) {
  return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight();
}

// The settings file below the data folder the source gives; none when it gives none.
std::optional<std::filesystem::path> settingsFileOf(const UserFolderBaseSource& base) {
  try {
    if (base) {
      if (const std::optional<std::filesystem::path> folder = base(nullptr)) return editorSettingsFile(*folder);
    }
  } catch (...) {
    // Counts as a folder that cannot be told: the editor keeps its defaults.
  }
  return std::nullopt;
}

// An extent of a host's rectangle, which may be reversed or wider than an int holds.
int extent(int32 from, int32 to) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{to} - from, 0, std::numeric_limits<int>::max()));
}

}  // namespace

Editor::Editor(EditorController& controller, WindowServices& services, UserFolderBaseSource settingsBase)
    : EditorView(controller.editController(), nullptr),
      services_(services),
      controller_(&controller),
      settingsBase_(std::move(settingsBase)) {
  const double desktop = services_.systemScale();
  if (std::isfinite(desktop) && desktop > 0.0) hostScale_ = desktop;
  if (const std::optional<std::filesystem::path> file = settingsFileOf(settingsBase_)) {
    userScale_ = readEditorSettings(*file).userScale;
  }
  // Both scales are finite and above 0, so there is a size; the host reads it with getSize.
  const ScaledViewSize size = viewSizeForScale(userScale_ * hostScale_).value_or(ScaledViewSize{});
  contentScale_ = size.scale;
  scaledSize_ = ViewRect(0, 0, size.width, size.height);
  setRect(scaledSize_);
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
  sizeAnswered_ = true;
  takeSize(*newSize);
  return kResultOk;
}

tresult PLUGIN_API Editor::checkSizeConstraint(ViewRect* wanted) {
  if (wanted == nullptr) return kInvalidArgument;
  const ViewSize size =
      constrainedViewSize(extent(wanted->left, wanted->right), extent(wanted->top, wanted->bottom));
  // The far corner moves; the near one too when the far one would not fit in an int.
  constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
  wanted->left = std::min(wanted->left, kLast - size.width);
  wanted->top = std::min(wanted->top, kLast - size.height);
  wanted->right = wanted->left + size.width;
  wanted->bottom = wanted->top + size.height;
  return kResultTrue;
}

tresult PLUGIN_API Editor::getSize(ViewRect* size) {
  const tresult result = EditorView::getSize(size);
  if (result == kResultTrue) hostSize_ = rect;
  return result;
}

tresult PLUGIN_API Editor::setContentScaleFactor(ScaleFactor factor) {
  if (!std::isfinite(factor) || !(factor > 0.0f)) return kInvalidArgument;
  hostScale_ = static_cast<double>(factor);
  askScaledSize();
  return kResultOk;
}

void Editor::askScaledSize() {
  const std::optional<ScaledViewSize> size = viewSizeForScale(userScale_ * hostScale_);
  if (!size) return;
  contentScale_ = size->scale;
  scaledSize_ = ViewRect(0, 0, size->width, size->height);
  if (plugFrame != nullptr) {
    // The host answers with onSize, which stores the rectangle.
    ViewRect wanted = scaledSize_;
    plugFrame->resizeView(this, &wanted);
  } else {
    rect = scaledSize_;
  }
}

void Editor::requestSize(int width, int height) {
  const ViewRect wanted(0, 0, width, height);
  if (plugFrame != nullptr) {
    sizeAnswered_ = false;
    ViewRect asked = wanted;
    if (plugFrame->resizeView(this, &asked) != kResultTrue) return;
    // Some hosts agree and resize their window without calling onSize back.
    if (!sizeAnswered_) takeSize(wanted);
  } else {
    takeSize(wanted);
  }
  scaledSize_ = wanted;
  contentScale_ = fittedPlacement(width, height).scale;
}

void Editor::takeSize(const ViewRect& size) {
  rect = size;
  hostSize_ = size;
  if (window_ != nullptr) {
    services().setWindowSize(window_, size.getWidth(), size.getHeight());
    services().invalidate(window_);
  }
}

void Editor::rememberSize() {
  userScale_ = std::clamp(placement().scale / hostScale_, kMinUserScale, kMaxUserScale);
  if (const std::optional<std::filesystem::path> file = settingsFileOf(settingsBase_)) {
    // A settings file that cannot be written costs only the size of later editors.
    writeEditorSettings(*file, EditorSettings{userScale_});
  }
}

tresult PLUGIN_API Editor::onKeyDown(char16 key, int16 keyCode, int16 modifiers) {
  return interaction_.onKeyDown(keyStrokeFromVst(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Editor::onKeyUp(char16 key, int16 keyCode, int16 modifiers) {
  return interaction_.usesKey(keyStrokeFromVst(key, keyCode, modifiers)) ? kResultTrue : kResultFalse;
}

IPtr<Vst::IContextMenu> Editor::hostContextMenu(Vst::ParamID id) { return controller_->createContextMenu(this, id); }

void Editor::onPaint(Canvas& canvas, int width, int height) {
  paintEditor(canvas, interaction_.paintState(palette_), *controller_, fittedPlacement(width, height));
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
    services().invalidatePart(window_, phraseMarkerPixels(placement(), rect.getWidth(), rect.getHeight()));
  }
}

PicturePlacement Editor::placement() const { return fittedPlacement(rect.getWidth(), rect.getHeight()); }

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
