#include "editor/editor_interaction.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "editor/drag.h"
#include "editor/edit_value.h"
#include "editor/handler_guard.h"
#include "editor/hit_test.h"
#include "editor/selector_menu.h"
#include "editor/value_entry.h"
#include "params/command_params.h"
#include "params/value_mapping.h"

namespace riser {

EditorInteraction::EditorInteraction(EditorController& controller, EditorWindow& window, PresetActions& presets)
    : controller_(controller),
      window_(window),
      presets_(presets),
      controls_(kEditorControls.begin(), kEditorControls.end()) {}

void EditorInteraction::onMouseMove(int x, int y) {
  guarded([&] { moveTo(x, y); });
}

void EditorInteraction::onLeftButtonDown(int x, int y) {
  guarded([&] { pressAt(x, y); });
}

void EditorInteraction::onLeftButtonUp(int /*x*/, int /*y*/) {
  guarded([&] {
    if (press_.held()) {
      // The capture goes now; a release that must wait is sent by the timer.
      if (press_.release()) sendButtonRelease();
      window_.services().releaseMouse();
      return;
    }
    endDrag();
  });
}

void EditorInteraction::onLeftButtonDoubleClick(int x, int y) {
  guarded([&] { resetAt(x, y); });
}

void EditorInteraction::onMouseWheel(int screenX, int screenY, int delta, bool shiftFlag) {
  guarded([&] { wheelAt(screenX, screenY, delta, shiftFlag); });
}

void EditorInteraction::onCaptureChanged() {
  guarded([&] {
    // A release waiting for the timer gave up the capture itself.
    if (!press_.releaseWaiting()) finishDrag();
  });
}

void EditorInteraction::onWarning(const std::string& caption, const std::string& message) {
  guarded([&] {
    // The panel takes the mouse, as a message box does.
    endDrag();
    messages_.push_back(EditorMessage{caption, message});
    hoverIndex_ = -1;
    hoveredButton_ = 0;
    window_.invalidate();
  });
}

void EditorInteraction::onMouseLeave() {
  guarded([&] {
    if (dragIndex_ >= 0) return;
    hoverIndex_ = -1;
    hoveredButton_ = 0;
    window_.invalidate();
  });
}

void EditorInteraction::onTimer() {
  if (press_.tick()) sendButtonRelease();
}

void EditorInteraction::windowClosing() {
  finishDrag();
  if (entry_) closeValueEntry();
  // The host may keep the target of its menu; it reports nothing once the window has gone.
  if (menuTarget_) menuTarget_->disconnect();
  menuTarget_ = nullptr;
  // Warnings go with their window, as message boxes go with their owner; and the pointer is
  // over no control of a window that is gone, whose leave is never reported.
  messages_.clear();
  pressClosedMessage_ = false;
  hoverIndex_ = -1;
  hoveredButton_ = 0;
}

void EditorInteraction::startDrag(int row, int clientY) {
  if (row < 0 || static_cast<std::size_t>(row) >= controls_.size()) return;
  const auto id = static_cast<Steinberg::Vst::ParamID>(controls_[static_cast<std::size_t>(row)].paramId);
  dragStartY_ = clientY;
  dragLastY_ = clientY;
  // The first move compares with this and, with Shift down, continues from the press itself.
  dragFine_ = false;
  dragIndex_ = row;
  dragStartValue_ = controller_.getParamNormalized(id);
  controller_.beginEdit(id);
  if (window_.window() != nullptr) window_.services().captureMouse(window_.window());
}

bool EditorInteraction::finishDrag() {
  if (press_.held()) {
    sendButtonRelease();
    return true;
  }
  if (grip_.active()) {
    grip_.end();
    if (grip_.resized()) window_.rememberSize();
    return true;
  }
  if (dragIndex_ < 0) return false;
  const auto id = static_cast<Steinberg::Vst::ParamID>(controls_[static_cast<std::size_t>(dragIndex_)].paramId);
  // Cleared first, so that a capture change caused by what follows sends no second endEdit.
  dragIndex_ = -1;
  controller_.endEdit(id);
  return true;
}

EditorPaintState EditorInteraction::paintState(const EditorPalette& palette) const {
  EditorPaintState state{controls_, currentPage_, hoverIndex_, hoveredButton_, palette, std::nullopt};
  if (entry_) {
    state.entry = ValueEntryView{entry_->row, entry_->field.text(), entry_->field.caret(), entry_->field.allSelected(),
                                 entry_->refused};
  }
  return state;
}

int EditorInteraction::hitTestControl(double x, double y) const { return findControlAt(controls_, currentPage_, x, y); }

void EditorInteraction::setParameterFromEditor(std::uint32_t id, double value) {
  controller_.beginEdit(id);
  applyEditSteps(id, value);
  controller_.endEdit(id);
}

void EditorInteraction::openSelectorMenu(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= controls_.size()) return;
  const ControlSpec& spec = controls_[static_cast<std::size_t>(row)];
  const auto id = static_cast<std::uint32_t>(spec.paramId);
  const PopupMenu menu = selectorMenu(id, controller_.getParamNormalized(id));
  // The menu hangs from the box's bottom-left corner.
  const ClientPoint at = window_.placement().toClient(spec.x, static_cast<double>(spec.y) + spec.h);
  showMenu(menu, at, [this, id](int command) {
    if (const std::optional<double> value = selectorChoice(id, command)) setParameterFromEditor(id, *value);
  });
}

void EditorInteraction::applyEditSteps(std::uint32_t id, double value) {
  const double sent = editValue(id, value);
  controller_.setParamNormalized(id, sent);
  controller_.performEdit(id, sent);
  window_.invalidate();
}

void EditorInteraction::endDrag() {
  if (finishDrag()) window_.services().releaseMouse();
}

void EditorInteraction::showMenu(PopupMenu menu, ClientPoint at, std::function<void(int command)> chosen) {
  // The menu takes the mouse; a drag would never hear its release.
  endDrag();
  menu.scale = window_.placement().scale;
  const NativeWindow shownFor = window_.window();
  // Set once the request has returned: a report after that comes from the window system's loop.
  const auto returned = std::make_shared<bool>(false);
  window_.services().showPopupMenu(shownFor, menu, at.x, at.y,
                                   [this, shownFor, returned, chosen = std::move(chosen)](int command) {
                                     takeReport(shownFor, *returned, [&] { chosen(command); });
                                   });
  *returned = true;
}

void EditorInteraction::showFileDialog(const FileDialogRequest& request,
                                       std::function<void(const FileDialogResult& result)> done) {
  const NativeWindow shownFor = window_.window();
  const auto returned = std::make_shared<bool>(false);
  window_.services().showFileDialog(shownFor, request,
                                    [this, shownFor, returned, done = std::move(done)](const FileDialogResult& result) {
                                      takeReport(shownFor, *returned, [&] { done(result); });
                                    });
  *returned = true;
}

void EditorInteraction::takeReport(NativeWindow shownFor, bool fromLoop, const std::function<void()>& then) {
  guarded([&] {
    if (window_.window() != shownFor) return;
    if (fromLoop) endDrag();
    then();
    if (fromLoop) hoverAtPointer();
  });
}

void EditorInteraction::restartDragFrom(double value) {
  dragStartValue_ = value;
  dragStartY_ = dragLastY_;
}

void EditorInteraction::pressTrigger() {
  if (controller_.triggerRule() != TriggerRule::everyChange) {
    pressButton(kTrigger);
    return;
  }
  const double old = controller_.getParamNormalized(kTrigger);
  controller_.beginEdit(kTrigger);
  applyEditSteps(kTrigger, roundHalfAway(sanitizeNormalized(1.0 - old)));
  controller_.endEdit(kTrigger);
}

void EditorInteraction::pressButton(std::uint32_t id) {
  controller_.beginEdit(id);
  if (controller_.getParamNormalized(id) >= 0.5) applyEditSteps(id, 0.0);
  applyEditSteps(id, 1.0);
  press_.press(id);
  if (window_.window() != nullptr) window_.services().captureMouse(window_.window());
}

void EditorInteraction::sendButtonRelease() {
  const std::optional<std::uint32_t> id = press_.held();
  if (!id) return;
  // Cleared first, so that a capture change caused by what follows sends no second release.
  press_.clear();
  applyEditSteps(*id, 0.0);
  controller_.endEdit(*id);
}

void EditorInteraction::pressAt(int clientX, int clientY) {
  // A press while a drag is held (its release went elsewhere) ends the drag before it starts
  // anything: a menu, a preset load or another drag would otherwise edit inside its gesture.
  endDrag();
  pressClosedMessage_ = false;
  if (!messages_.empty()) {
    pressOnMessage(clientX, clientY);
    return;
  }
  const auto [x, y] = window_.placement().toDesign(clientX, clientY);
  if (entry_) {
    const Rect box = valueEntryBox(controls_[static_cast<std::size_t>(entry_->row)]);
    const bool inField = x >= box.x && x <= box.x + box.w && y >= box.y && y <= box.y + box.h;
    // A press in the field keeps it open; one elsewhere cancels it and then does what it does.
    if (inField) return;
    closeValueEntry();
  }
  if (isOnResizeGrip(x, y)) {
    grip_.begin(clientX, clientY, window_.placement().scale);
    if (window_.window() != nullptr) window_.services().captureMouse(window_.window());
    return;
  }
  const PressRegion region = fixedRegionAt(x, y);
  switch (region.target) {
    case PressTarget::presetMenu:
      presets_.showPresetMenu();
      window_.invalidate();
      break;
    case PressTarget::previousPreset:
      presets_.stepPreset(-1);
      window_.invalidate();
      break;
    case PressTarget::nextPreset:
      presets_.stepPreset(+1);
      window_.invalidate();
      break;
    // The file actions repaint themselves when they change something.
    case PressTarget::saveAs: presets_.showPresetFileDialog(true); break;
    case PressTarget::load: presets_.showPresetFileDialog(false); break;
    case PressTarget::folder: presets_.openUserPresetFolder(); break;
    case PressTarget::trigger: pressTrigger(); return;
    case PressTarget::stop: pressButton(kStopButtonParamId); return;
    case PressTarget::tab:
      // Also when the page is already shown.
      currentPage_ = region.page;
      hoverIndex_ = -1;
      window_.invalidate();
      return;
    case PressTarget::controls: {
      const int row = hitTestControl(x, y);
      if (row < 0) return;
      if (controls_[static_cast<std::size_t>(row)].kind == ControlKind::Knob) {
        // The drag measures its travel in client pixels from here; the value moves on the first move.
        startDrag(row, clientY);
        return;
      }
      openSelectorMenu(row);
      break;
    }
  }
  // A menu, a dialog or a warning box may have been open, and the pointer may have moved meanwhile
  // without the window hearing of it.
  hoverAtPointer();
}

void EditorInteraction::pressOnMessage(int clientX, int clientY) {
  const DesignPoint at = window_.placement().toDesign(clientX, clientY);
  if (!isOnMessageOkButton(at.x, at.y)) return;
  messages_.pop_front();
  pressClosedMessage_ = true;
  window_.invalidate();
  if (messages_.empty()) hoverAt(clientX, clientY);
}

void EditorInteraction::hoverAt(int clientX, int clientY) {
  const auto [x, y] = window_.placement().toDesign(clientX, clientY);
  const int row = hitTestControl(x, y);
  const int button = presetButtonAt(x, y);
  if (row != hoverIndex_ || button != hoveredButton_) {
    hoverIndex_ = row;
    hoveredButton_ = button;
    window_.invalidate();
  }
  // Asked on every move: the window system forgets the request once the leave is reported.
  if (window_.window() != nullptr) window_.services().trackMouseLeave(window_.window());
}

void EditorInteraction::clearHover() {
  hoverIndex_ = -1;
  hoveredButton_ = 0;
  window_.invalidate();
}

void EditorInteraction::hoverAtPointer() {
  if (window_.window() == nullptr || dragIndex_ >= 0 || !messages_.empty()) return;
  const std::optional<Point> pointer = window_.services().pointerPosition(window_.window());
  if (!pointer) return;
  const auto x = static_cast<int>(pointer->x);
  const auto y = static_cast<int>(pointer->y);
  if (pointer->x >= 0 && pointer->y >= 0 && window_.holdsClientPoint(x, y)) {
    hoverAt(x, y);
  } else if (hoverIndex_ != -1 || hoveredButton_ != 0) {
    clearHover();
  }
}

void EditorInteraction::moveTo(int clientX, int clientY) {
  if (!messages_.empty()) return;
  if (grip_.active()) {
    if (const std::optional<ViewSize> size = grip_.moveTo(clientX, clientY)) {
      window_.requestSize(size->width, size->height);
    }
    return;
  }
  if (dragIndex_ >= 0) {
    const auto id = static_cast<std::uint32_t>(controls_[static_cast<std::size_t>(dragIndex_)].paramId);
    const bool fine = window_.services().isShiftDown();
    if (fine != dragFine_) {
      // Only the travel from here on takes the new factor.
      const double reached = dragValue(dragStartValue_, dragStartY_, dragLastY_, dragFine_, window_.placement().scale);
      restartDragFrom(sanitizeNormalized(reached));
      dragFine_ = fine;
    }
    dragLastY_ = clientY;
    applyEditSteps(id, dragValue(dragStartValue_, dragStartY_, clientY, fine, window_.placement().scale));
    return;
  }
  hoverAt(clientX, clientY);
}

void EditorInteraction::resetAt(int clientX, int clientY) {
  const auto [x, y] = window_.placement().toDesign(clientX, clientY);
  // With a field open the second press is a press of its own: in the field it keeps it open.
  // The grip's second press starts a drag of its own, as its first did.
  if (!messages_.empty() || pressClosedMessage_ || entry_ || doubleClickPressesAgain(fixedRegionAt(x, y).target) ||
      isOnResizeGrip(x, y)) {
    pressAt(clientX, clientY);
    return;
  }
  // The other buttons and the tabs ignore the second press; controls of any kind reset.
  const int row = hitTestControl(x, y);
  if (row < 0) return;
  endDrag();
  const auto id = static_cast<std::uint32_t>(controls_[static_cast<std::size_t>(row)].paramId);
  setParameterFromEditor(id, defaultNormalized(id));
}

void EditorInteraction::wheelAt(int screenX, int screenY, int delta, bool shiftFlag) {
  if (!messages_.empty()) return;
  const Point client =
      window_.services().screenToClient(window_.window(), Point{static_cast<float>(screenX), static_cast<float>(screenY)});
  const DesignPoint at =
      window_.placement().toDesign(static_cast<int>(std::lround(client.x)), static_cast<int>(std::lround(client.y)));
  const int row = hitTestControl(at.x, at.y);
  if (row < 0) return;
  const auto id = static_cast<std::uint32_t>(controls_[static_cast<std::size_t>(row)].paramId);
  const double step = wheelStep(id, shiftFlag);
  const double value = wheelValue(controller_.getParamNormalized(id), delta, step);
  const bool dragged =
      dragIndex_ >= 0 && controls_[static_cast<std::size_t>(dragIndex_)].paramId == static_cast<std::int32_t>(id);
  if (dragged) {
    // The drag's gesture is open for this parameter: the step joins it, and the drag goes on
    // from the stepped value.
    applyEditSteps(id, value);
    restartDragFrom(controller_.getParamNormalized(id));
    return;
  }
  setParameterFromEditor(id, value);
}

}  // namespace riser
