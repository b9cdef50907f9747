#pragma once
// A popup menu as the editor asks for it: entries, checks, submenus, and the scale of a menu
// that the plug-in draws itself.

#include <string>
#include <vector>

namespace riser {

/// One entry of a popup menu.
struct MenuItem {
  enum class Kind { command, separator, submenu };

  Kind kind = Kind::command;
  std::string text;  // UTF-8, shown as it is (an implementation doubles nothing)
  int command = 0;   // returned when chosen; 0 for separators and submenus
  bool checked = false;
  bool grayed = false;
  std::vector<MenuItem> submenu;  // the entries of a submenu
};

struct PopupMenu {
  std::vector<MenuItem> items;
  /// The editor's content scale, for menus the plug-in draws itself (X11); system menus (Win32)
  /// have the system's size.
  double scale = 1.0;
};

}  // namespace riser
