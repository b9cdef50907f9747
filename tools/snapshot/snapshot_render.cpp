/*
 * Draws the editor into memory and saves it as a PNG. renderSnapshot settles the picture's size,
 * creates a canvas of that size, has paintSnapshot fill it and then writes the file. The values
 * shown come from a real Controller that lives for one painting and is first brought to the wanted
 * preset and position.
 */
#include "snapshot/snapshot_render.h"

#include <optional>

#include "controller/controller.h"
#include "editor/editor_layout.h"
#include "editor/paint_editor.h"
#include "editor/view_size.h"
#include "params/param_ids.h"

namespace riser::snapshot {
namespace {

// A controller with its parameters, released at the end of the scope.
class ControllerInstance {
 public:
  ControllerInstance() : controller_(new Controller()) {
    ok_ = controller_->initialize(nullptr) == Steinberg::kResultOk;
  }
  // The controller is reference counted, so it is released and not deleted; terminate has to come
  // first, while the object still exists.
  ~ControllerInstance() {
    controller_->terminate();
    controller_->release();
  }
  // A copy would terminate and release the same controller a second time.
  ControllerInstance(const ControllerInstance&) = delete;
  ControllerInstance& operator=(const ControllerInstance&) = delete;

  bool ok() const { return ok_; }
  Controller& operator*() const { return *controller_; }
  Controller* operator->() const { return controller_; }

 private:
  Controller* controller_;
  bool ok_ = false;
};

}  // namespace

std::optional<ViewSize> snapshotSize(const SnapshotOptions& options) {
  // An explicit window size wins; the scale is not looked at then.
  if (options.size) return options.size;
  const std::optional<ScaledViewSize> size = scaledViewSize(options.scale);
  if (!size) return std::nullopt;
  return ViewSize{size->width, size->height};
}

bool paintSnapshot(const SnapshotOptions& options, CairoCanvas& canvas, std::string& error) {
  ControllerInstance controller;
  if (!controller.ok()) {
    error = "the controller could not be initialised";
    return false;
  }
  if (options.preset) controller->applyFactoryPreset(*options.preset);
  controller->setParamNormalized(kPhrasePosition, options.position);

  EditorPaintState state;
  state.controls = kEditorControls;
  state.currentPage = options.page;
  state.hoverIndex = options.hoverRow;
  state.hoveredButton = options.hoverButton;

  paintEditor(canvas, state, *controller, fittedPlacement(canvas.width(), canvas.height()));
  // Cairo keeps a drawing error once it has occurred, so one check after all the painting is
  // enough.
  if (!canvas.ok()) {
    error = "cairo could not draw the picture";
    return false;
  }
  return true;
}

bool renderSnapshot(const SnapshotOptions& options, std::string& error) {
  const std::optional<ViewSize> size = snapshotSize(options);
  if (!size) {
    error = "the content scale must be a number above 0";
    return false;
  }
  CairoCanvas canvas(size->width, size->height);
  // The output file is not touched unless the painting succeeded.
  if (!paintSnapshot(options, canvas, error)) return false;
  if (!canvas.writePng(options.out)) {
    error = "cannot write '" + options.out.string() + "'";
    return false;
  }
  return true;
}

}  // namespace riser::snapshot
