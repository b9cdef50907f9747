#pragma once
// The editor's own popup menu on X11: override-redirect windows on the owner window's
// connection, drawn with the canvas in the editor's palette, one window per open level
// (the menu and its open submenus). While it is open it holds the pointer and the keyboard and
// takes every input event of the connection before the owner sees it.
//
// It never blocks: the choice is reported later, from the event that made it, in the host's
// run loop. A click on a command reports that command; a click outside every level or Escape
// reports 0. A menu destroyed first (its owner closing) reports nothing. Every way it closes
// gives the pointer and the keyboard back.

#include <functional>
#include <memory>
#include <vector>

#include "editor/window_services.h"
#include "gui_x11/menu_layout.h"

typedef union _XEvent XEvent;

namespace riser {

class X11Picture;
class X11Window;

class X11PopupMenu {
 public:
  using Done = std::function<void(int command)>;

  /// Opens `menu` with its top-left corner at the screen point, kept on the owner's screen, at
  /// content scale `scale`. Null, and `done` never called, when it cannot open: an empty menu,
  /// or the pointer held by another client.
  static std::unique_ptr<X11PopupMenu> open(X11Window& owner, const PopupMenu& menu, int screenX, int screenY,
                                            double scale, Done done);
  /// Closes without reporting. A menu goes before its owner window.
  ~X11PopupMenu();
  X11PopupMenu(const X11PopupMenu&) = delete;
  X11PopupMenu& operator=(const X11PopupMenu&) = delete;

  bool isOpen() const { return !levels_.empty(); }
  /// The windows of the open levels, the menu first; and their boxes on the screen.
  std::vector<unsigned long> windows() const;
  std::vector<ScreenBox> boxes() const;
  /// The hovered row of each open level (-1 for none).
  std::vector<int> hoveredRows() const;

 private:
  struct Level;

  X11PopupMenu(X11Window& owner, const PopupMenu& menu, double scale, Done done);
  void openLevel(const std::vector<MenuItem>& items, const ScreenBox& box, const MenuLayout& layout);
  void openSubmenu(std::size_t level, int row);
  void closeLevelsAfter(std::size_t level);
  void paintLevel(std::size_t level);
  /// The level and row under a screen point, deepest level first; false outside every level.
  bool rowAt(int screenX, int screenY, std::size_t& level, int& row) const;
  void hover(std::size_t level, int row);
  /// Takes an event of the owner's connection; true for every event that belongs to the menu.
  bool filter(const XEvent& event);
  /// Closes and reports; nothing of the menu may be touched after it.
  void finish(int command);
  void close();

  X11Window& owner_;
  PopupMenu menu_;  // a copy: the levels point into it
  MenuMetrics metrics_;
  Done done_;
  std::vector<std::unique_ptr<Level>> levels_;
  // Set once the user has pressed inside the menu or moved onto a row: the release of the
  // press that opened the menu chooses nothing.
  bool armed_ = false;
  unsigned long grabSerial_ = 0;  // the request that took the pointer
  int screenWidth_ = 0;
  int screenHeight_ = 0;
};

}  // namespace riser
