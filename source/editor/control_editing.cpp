// A control's context menu and the field in which its value is typed: the host's menu or the
// editor's own, the field's keys, and applying or cancelling what was typed.

#include "editor/editor_interaction.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "editor/control_menu.h"
#include "editor/handler_guard.h"
#include "params/value_mapping.h"
#include "params/value_text.h"

namespace riser {

void EditorInteraction::onRightButtonDown(int clientX, int clientY) {
  guarded([&] {
    if (!messages_.empty()) return;
    endDrag();
    if (entry_) closeValueEntry();
    const auto [x, y] = window_.placement().toDesign(clientX, clientY);
    const int row = hitTestControl(x, y);
    if (row < 0) return;
    const auto id = static_cast<std::uint32_t>(controls_[static_cast<std::size_t>(row)].paramId);
    const Steinberg::IPtr<Steinberg::Vst::IContextMenu> hostMenu = window_.hostContextMenu(id);
    if (!hostMenu) {
      showMenu(controlPopupMenu(), ClientPoint{clientX, clientY},
               [this, row](int command) { controlMenuChosen(row, command); });
      return;
    }
    // The host's menu may report from inside popup or later; either way as a menu of ours does.
    const NativeWindow shownFor = window_.window();
    const auto returned = std::make_shared<bool>(false);
    if (menuTarget_) menuTarget_->disconnect();
    menuTarget_ = Steinberg::owned(new ControlMenuTarget([this, row, shownFor, returned](int tag) {
      takeReport(shownFor, *returned, [&] { controlMenuChosen(row, tag); });
    }));
    addControlMenuItems(*hostMenu, menuTarget_);
    // View coordinates are the window's pixels, content scale included.
    hostMenu->popup(clientX, clientY);
    *returned = true;
  });
}

void EditorInteraction::controlMenuChosen(int row, int command) {
  if (row < 0 || static_cast<std::size_t>(row) >= controls_.size()) return;
  const auto id = static_cast<std::uint32_t>(controls_[static_cast<std::size_t>(row)].paramId);
  switch (command) {
    case static_cast<int>(ControlMenuCommand::resetToDefault): setParameterFromEditor(id, defaultNormalized(id)); break;
    case static_cast<int>(ControlMenuCommand::typeValue): openValueEntry(row); break;
    default: break;  // dismissed
  }
}

void EditorInteraction::openValueEntry(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= controls_.size()) return;
  const auto id = static_cast<std::uint32_t>(controls_[static_cast<std::size_t>(row)].paramId);
  entry_.emplace(OpenEntry{row, id, TextField(formatParameterValue(id, controller_.getParamNormalized(id))), false});
  if (window_.window() != nullptr) window_.services().takeKeyboardFocus(window_.window());
  window_.invalidate();
}

bool EditorInteraction::onKeyDown(const KeyStroke& press) {
  bool used = false;
  guarded([&] {
    if (!usesKey(press)) return;
    switch (press.key) {
      case EditKey::enter: applyValueEntry(); used = true; return;
      case EditKey::escape: closeValueEntry(); used = true; return;
      default: break;
    }
    used = entry_->field.apply(press);
    if (!used) return;
    // The note that the text did not read goes with the text it was about.
    entry_->refused = false;
    window_.invalidate();
  });
  return used;
}

bool EditorInteraction::usesKey(const KeyStroke& press) const {
  return entry_.has_value() && !press.shortcut && press.key != EditKey::none;
}

void EditorInteraction::onFocusLost() {
  guarded([&] {
    if (entry_) closeValueEntry();
  });
}

void EditorInteraction::applyValueEntry() {
  const std::optional<double> value = parseParameterText(entry_->id, entry_->field.text());
  if (!value) {
    entry_->refused = true;
    window_.invalidate();
    return;
  }
  const std::uint32_t id = entry_->id;
  closeValueEntry();
  setParameterFromEditor(id, *value);
}

void EditorInteraction::closeValueEntry() {
  entry_.reset();
  if (window_.window() != nullptr) window_.services().restoreKeyboardFocus(window_.window());
  window_.invalidate();
}

}  // namespace riser
