/*
 * Offers the same two commands as the editor's own popup or as additions to the host's menu;
 * either way the ControlMenuCommand value is what comes back, so one handler serves both.
 */
#include "editor/control_menu.h"

#include <utility>

#include "vst/text_conversion.h"

namespace riser {

using namespace Steinberg;

PopupMenu controlPopupMenu() {
  PopupMenu menu;
  MenuItem reset;
  reset.text = kResetToDefaultText;
  reset.command = static_cast<int>(ControlMenuCommand::resetToDefault);
  MenuItem type;
  type.text = kTypeValueText;
  type.command = static_cast<int>(ControlMenuCommand::typeValue);
  menu.items = {reset, type};
  return menu;
}

tresult PLUGIN_API ControlMenuTarget::executeMenuItem(int32 tag) {
  // A copy: what the editor does with the report may disconnect this target.
  if (const std::function<void(int)> chosen = chosen_) chosen(static_cast<int>(tag));
  // Also the answer after disconnect, when the empty function is skipped and the tag dropped.
  return kResultOk;
}

void addControlMenuItems(Vst::IContextMenu& menu, Vst::IContextMenuTarget* target) {
  if (menu.getItemCount() > 0) {
    Vst::IContextMenuItem separator{};
    separator.flags = Vst::IContextMenuItem::kIsSeparator;
    menu.addItem(separator, nullptr);
  }
  // A new command needs an entry here and in controlPopupMenu, which lists its items separately.
  const std::pair<ControlMenuCommand, const char*> items[] = {
      {ControlMenuCommand::resetToDefault, kResetToDefaultText},
      {ControlMenuCommand::typeValue, kTypeValueText},
  };
  for (const auto& [command, text] : items) {
    // Value-initialised, so flags stay 0: a plain, enabled item.
    Vst::IContextMenuItem item{};
    widenToHostText(text, item.name);
    item.tag = static_cast<int32>(command);
    menu.addItem(item, target);
  }
}

}  // namespace riser
