/*
 * Fills default MenuItem values with just the fields each kind needs, so that tests can write
 * nested menus as one expression.
 */
#pragma once
// Menu entries for the menu tests, one call each.

#include <utility>
#include <vector>

#include "editor/window_services.h"

namespace riser::test {

// The kind keeps its default, which is what makes the item a command.
inline MenuItem menuCommand(const char* text, int id, bool checked = false, bool grayed = false) {
  MenuItem item;
  item.text = text;
  item.command = id;
  item.checked = checked;
  item.grayed = grayed;
  return item;
}

inline MenuItem menuSeparator() {
  MenuItem item;
  item.kind = MenuItem::Kind::separator;
  return item;
}

inline MenuItem menuSubmenu(const char* text, std::vector<MenuItem> items) {
  MenuItem item;
  item.kind = MenuItem::Kind::submenu;
  item.text = text;
  item.submenu = std::move(items);
  return item;
}

}  // namespace riser::test
