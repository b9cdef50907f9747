// The editor's mouse handling: knob drags and wheel nudges, double-click resets, Selector
// menus, TRIGGER and STOP, the tabs, and the preset bar's actions. Every change goes to the
// controller as a host edit.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "editor/editor_controller.h"
#include "editor/drag.h"
#include "editor/edit_value.h"
#include "editor/editor.h"
#include "editor/hit_test.h"
#include "editor/selector_menu.h"
#include "params/command_params.h"
#include "params/value_mapping.h"

namespace riser {
namespace {

// The window system calls these handlers from its message loop, which an exception must not
// cross. A handler that fails (memory exhaustion while building a menu) simply ends.
template <typename Handler>
void guarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
  }
}

}  // namespace

void Editor::onMouseMove(int x, int y) {
  guarded([&] { moveTo(x, y); });
}

void Editor::onLeftButtonDown(int x, int y) {
  guarded([&] { pressAt(x, y); });
}

void Editor::onLeftButtonUp(int /*x*/, int /*y*/) {
  guarded([&] {
    if (press_.held()) {
      // The capture goes now; a release that must wait is sent by the timer.
      if (press_.release()) sendButtonRelease();
      windowServices().releaseMouse();
      return;
    }
    endDrag();
  });
}

void Editor::onLeftButtonDoubleClick(int x, int y) {
  guarded([&] { resetAt(x, y); });
}

void Editor::onMouseWheel(int screenX, int screenY, int delta, bool shiftFlag) {
  guarded([&] { wheelAt(screenX, screenY, delta, shiftFlag); });
}

void Editor::onCaptureChanged() {
  guarded([&] {
    // A release waiting for the timer gave up the capture itself.
    if (!press_.releaseWaiting()) finishDrag();
  });
}

void Editor::onWarning(const std::string& caption, const std::string& message) {
  guarded([&] {
    // The panel takes the mouse, as a message box does.
    endDrag();
    messages_.push_back(EditorMessage{caption, message});
    hoverIndex_ = -1;
    hoveredButton_ = 0;
    invalidate();
  });
}

void Editor::onMouseLeave() {
  guarded([&] {
    if (dragIndex_ >= 0) return;
    hoverIndex_ = -1;
    hoveredButton_ = 0;
    invalidate();
  });
}

int Editor::hitTestControl(double x, double y) const { return findControlAt(controls_, currentPage_, x, y); }

void Editor::setParameterFromEditor(std::uint32_t id, double value) {
  controller_->beginEdit(id);
  applyEditSteps(id, value);
  controller_->endEdit(id);
}

void Editor::openSelectorMenu(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= controls_.size()) return;
  const ControlSpec& spec = controls_[static_cast<std::size_t>(row)];
  const auto id = static_cast<std::uint32_t>(spec.paramId);
  const PopupMenu menu = selectorMenu(id, controller_->getParamNormalized(id));
  // The menu hangs from the box's bottom-left corner.
  const ClientPoint at = scaledClientPoint(spec.x, static_cast<double>(spec.y) + spec.h, contentScale_);
  showMenu(menu, at, [this, id](int command) {
    if (const std::optional<double> value = selectorChoice(id, command)) setParameterFromEditor(id, *value);
  });
}

void Editor::applyEditSteps(std::uint32_t id, double value) {
  const double sent = editValue(id, value);
  controller_->setParamNormalized(id, sent);
  controller_->performEdit(id, sent);
  invalidate();
}

void Editor::endDrag() {
  if (finishDrag()) windowServices().releaseMouse();
}

void Editor::showMenu(PopupMenu menu, ClientPoint at, std::function<void(int command)> chosen) {
  // The menu takes the mouse; a drag would never hear its release.
  endDrag();
  menu.scale = contentScale_;
  // Set once the request has returned: a report after that comes from the window system's loop.
  const auto returned = std::make_shared<bool>(false);
  windowServices().showPopupMenu(window_, menu, at.x, at.y,
                                 [this, shownFor = window_, returned, chosen = std::move(chosen)](int command) {
                                   takeReport(shownFor, *returned, [&] { chosen(command); });
                                 });
  *returned = true;
}

void Editor::takeReport(NativeWindow shownFor, bool fromLoop, const std::function<void()>& then) {
  guarded([&] {
    if (window_ != shownFor) return;
    if (fromLoop) endDrag();
    then();
    if (fromLoop) hoverAtPointer();
  });
}

void Editor::restartDragFrom(double value) {
  dragStartValue_ = value;
  dragStartY_ = dragLastY_;
}

void Editor::pressTrigger() {
  if (controller_->triggerRule() != TriggerRule::everyChange) {
    pressButton(kTrigger);
    return;
  }
  const double old = controller_->getParamNormalized(kTrigger);
  controller_->beginEdit(kTrigger);
  applyEditSteps(kTrigger, roundHalfAway(sanitizeNormalized(1.0 - old)));
  controller_->endEdit(kTrigger);
}

void Editor::pressButton(std::uint32_t id) {
  controller_->beginEdit(id);
  if (controller_->getParamNormalized(id) >= 0.5) applyEditSteps(id, 0.0);
  applyEditSteps(id, 1.0);
  press_.press(id);
  if (window_ != nullptr) windowServices().captureMouse(window_);
}

void Editor::sendButtonRelease() {
  const std::optional<std::uint32_t> id = press_.held();
  if (!id) return;
  // Cleared first, so that a capture change caused by what follows sends no second release.
  press_.clear();
  applyEditSteps(*id, 0.0);
  controller_->endEdit(*id);
}

void Editor::pressAt(int clientX, int clientY) {
  // A press while a drag is held (its release went elsewhere) ends the drag before it starts
  // anything: a menu, a preset load or another drag would otherwise edit inside its gesture.
  endDrag();
  pressClosedMessage_ = false;
  if (!messages_.empty()) {
    pressOnMessage(clientX, clientY);
    return;
  }
  const double x = clientX / contentScale_;
  const double y = clientY / contentScale_;
  const PressRegion region = fixedRegionAt(x, y);
  switch (region.target) {
    case PressTarget::presetMenu:
      showPresetMenu();
      invalidate();
      break;
    case PressTarget::previousPreset:
      stepPreset(-1);
      invalidate();
      break;
    case PressTarget::nextPreset:
      stepPreset(+1);
      invalidate();
      break;
    // The file actions repaint themselves when they change something.
    case PressTarget::saveAs: showPresetFileDialog(true); break;
    case PressTarget::load: showPresetFileDialog(false); break;
    case PressTarget::folder: openUserPresetFolder(); break;
    case PressTarget::trigger: pressTrigger(); return;
    case PressTarget::stop: pressButton(kStopButtonParamId); return;
    case PressTarget::tab:
      // Also when the page is already shown.
      currentPage_ = region.page;
      hoverIndex_ = -1;
      invalidate();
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

void Editor::pressOnMessage(int clientX, int clientY) {
  if (!isOnMessageOkButton(clientX / contentScale_, clientY / contentScale_)) return;
  messages_.pop_front();
  pressClosedMessage_ = true;
  invalidate();
  if (messages_.empty()) hoverAt(clientX, clientY);
}

void Editor::hoverAt(int clientX, int clientY) {
  const double x = clientX / contentScale_;
  const double y = clientY / contentScale_;
  const int row = hitTestControl(x, y);
  const int button = presetButtonAt(x, y);
  if (row != hoverIndex_ || button != hoveredButton_) {
    hoverIndex_ = row;
    hoveredButton_ = button;
    invalidate();
  }
  // Asked on every move: the window system forgets the request once the leave is reported.
  if (window_ != nullptr) windowServices().trackMouseLeave(window_);
}

void Editor::hoverAtPointer() {
  if (window_ == nullptr || dragIndex_ >= 0 || !messages_.empty()) return;
  const std::optional<Point> pointer = windowServices().pointerPosition(window_);
  if (!pointer) return;
  const bool inside =
      pointer->x >= 0 && pointer->y >= 0 && pointer->x < rect.getWidth() && pointer->y < rect.getHeight();
  if (inside) {
    hoverAt(static_cast<int>(pointer->x), static_cast<int>(pointer->y));
  } else if (hoverIndex_ != -1 || hoveredButton_ != 0) {
    hoverIndex_ = -1;
    hoveredButton_ = 0;
    invalidate();
  }
}

void Editor::moveTo(int clientX, int clientY) {
  if (!messages_.empty()) return;
  if (dragIndex_ >= 0) {
    const auto id = static_cast<std::uint32_t>(controls_[static_cast<std::size_t>(dragIndex_)].paramId);
    const bool fine = windowServices().isShiftDown();
    if (fine != dragFine_) {
      // Only the travel from here on takes the new factor.
      const double reached = dragValue(dragStartValue_, dragStartY_, dragLastY_, dragFine_, contentScale_);
      restartDragFrom(sanitizeNormalized(reached));
      dragFine_ = fine;
    }
    dragLastY_ = clientY;
    applyEditSteps(id, dragValue(dragStartValue_, dragStartY_, clientY, fine, contentScale_));
    return;
  }
  hoverAt(clientX, clientY);
}

void Editor::resetAt(int clientX, int clientY) {
  const double x = clientX / contentScale_;
  const double y = clientY / contentScale_;
  if (!messages_.empty() || pressClosedMessage_ || doubleClickPressesAgain(fixedRegionAt(x, y).target)) {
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

void Editor::wheelAt(int screenX, int screenY, int delta, bool shiftFlag) {
  if (!messages_.empty()) return;
  const Point client =
      windowServices().screenToClient(window_, Point{static_cast<float>(screenX), static_cast<float>(screenY)});
  const int row = hitTestControl(client.x / contentScale_, client.y / contentScale_);
  if (row < 0) return;
  const auto id = static_cast<std::uint32_t>(controls_[static_cast<std::size_t>(row)].paramId);
  const double step = wheelStep(id, shiftFlag);
  const double value = wheelValue(controller_->getParamNormalized(id), delta, step);
  const bool dragged =
      dragIndex_ >= 0 && controls_[static_cast<std::size_t>(dragIndex_)].paramId == static_cast<std::int32_t>(id);
  if (dragged) {
    // The drag's gesture is open for this parameter: the step joins it, and the drag goes on
    // from the stepped value.
    applyEditSteps(id, value);
    restartDragFrom(controller_->getParamNormalized(id));
    return;
  }
  setParameterFromEditor(id, value);
}

}  // namespace riser
