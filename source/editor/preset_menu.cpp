/*
 * Turns the preset lists into a popup menu and turns the chosen command number back into an action
 * with an index. The two directions share only the number ranges: fixed low numbers for the file
 * actions, one block for factory presets and one for user presets. No state is kept between them,
 * so the caller must decode with the same list sizes it built with.
 */
#include "editor/preset_menu.h"

#include <utility>

namespace riser {
namespace {

MenuItem command(std::string text, int id, bool checked = false, bool grayed = false) {
  MenuItem item;
  item.text = std::move(text);
  item.command = id;
  item.checked = checked;
  item.grayed = grayed;
  return item;
}

MenuItem submenu(std::string text, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = MenuItem::Kind::submenu;
  item.text = std::move(text);
  item.submenu = std::move(items);
  return item;
}

MenuItem separator() {
  MenuItem item;
  item.kind = MenuItem::Kind::separator;
  return item;
}

}  // namespace

// "Kick & Bass" becomes "Kick && Bass". Use the result for display only, since it no longer equals
// the preset's name.
std::string withLiteralAmpersands(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    escaped.push_back(c);
    if (c == '&') escaped.push_back('&');
  }
  return escaped;
}

PopupMenu buildPresetMenu(const FactoryBank& factory, std::span<const UserPresetEntry> userPresets,
                          std::string_view currentName, int factoryIndex) {
  std::vector<MenuItem> factoryItems;
  for (std::size_t i = 0; i < factory.size(); ++i) {
    // The test for a negative index has to come before the cast, which would turn -1 into a huge
    // unsigned number.
    const bool checked = currentName.empty() && factoryIndex >= 0 && static_cast<std::size_t>(factoryIndex) == i;
    factoryItems.push_back(command(factory[i].name, kPresetMenuFactoryBase + static_cast<int>(i), checked));
  }

  std::vector<MenuItem> userItems;
  if (userPresets.empty()) {
    // Command 0 lies outside both preset blocks and the file actions, so this entry decodes to
    // none.
    userItems.push_back(command(kNoUserPresetsText, 0, false, true));
  } else {
    for (std::size_t k = 0; k < userPresets.size(); ++k) {
      // The plain name is kept for the comparison, as the doubled ampersands of the menu text
      // would prevent a match.
      const std::string& name = userPresets[k].displayName;
      // The active user preset is recognised by its name alone, byte for byte.
      const bool checked = name == currentName;
      userItems.push_back(command(withLiteralAmpersands(name), kPresetMenuUserBase + static_cast<int>(k), checked));
    }
  }

  PopupMenu menu;
  menu.items.push_back(submenu("FACTORY PRESETS", std::move(factoryItems)));
  menu.items.push_back(submenu("USER PRESETS", std::move(userItems)));
  menu.items.push_back(separator());
  menu.items.push_back(command("Save as...", kPresetMenuSaveAs));
  menu.items.push_back(command("Load file...", kPresetMenuLoadFile));
  menu.items.push_back(command("Open user preset folder", kPresetMenuOpenFolder));
  return menu;
}

// Factory commands are tested first, so the bank must not exceed 900 presets or its block would
// run into the user block at 1000. With three user presets, 1003 is past the end and falls through
// to none.
PresetMenuChoice presetMenuChoice(int command, std::size_t factoryCount, std::size_t userCount) {
  if (command >= kPresetMenuFactoryBase && static_cast<std::size_t>(command - kPresetMenuFactoryBase) < factoryCount)
    return {PresetMenuAction::applyFactory, static_cast<std::size_t>(command - kPresetMenuFactoryBase)};
  if (command >= kPresetMenuUserBase && static_cast<std::size_t>(command - kPresetMenuUserBase) < userCount)
    return {PresetMenuAction::loadUser, static_cast<std::size_t>(command - kPresetMenuUserBase)};
  switch (command) {
    case kPresetMenuSaveAs: return {PresetMenuAction::saveAs};
    case kPresetMenuLoadFile: return {PresetMenuAction::loadFile};
    case kPresetMenuOpenFolder: return {PresetMenuAction::openFolder};
    default: return {};
  }
}

}  // namespace riser
