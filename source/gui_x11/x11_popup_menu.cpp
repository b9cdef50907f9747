/*
 * Runs a popup menu as a stack of X windows, the first for the menu itself and one more for each
 * open submenu. Opening lays out and places the first level, grabs the pointer and tries to grab
 * the keyboard, then puts a filter on the owner window through which events reach the menu.
 * Pointer movement changes the hovered rows, which opens and closes the deeper levels. A choice or
 * a dismissal goes through finish, which tears everything down before it reports the command, or 0
 * for a dismissal. The destructor tears down as well but reports nothing.
 */
#include "gui_x11/x11_popup_menu.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cmath>
#include <utility>

#include "editor/palette.h"
#include "gui_x11/menu_paint.h"
#include "gui_x11/x11_error_trap.h"
#include "gui_x11/x11_picture.h"
#include "gui_x11/x11_window.h"

namespace riser {

// One open menu window. Its items pointer refers to a list inside the popup's menu_, so that menu
// must stay unchanged while the level is open.
struct X11PopupMenu::Level {
  const std::vector<MenuItem>* items = nullptr;
  MenuLayout layout;
  ScreenBox box;
  Window window = None;
  int hovered = -1;
  std::unique_ptr<X11Picture> picture;
};

namespace {

constexpr unsigned kPointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

MenuLayout layoutOf(const std::vector<MenuItem>& items, const MenuMetrics& metrics) {
  const std::vector<float> widths = menuTextWidths(items, metrics);
  return layoutMenu(items, widths, metrics);
}

}  // namespace

std::unique_ptr<X11PopupMenu> X11PopupMenu::open(X11Window& owner, const PopupMenu& menu, int screenX, int screenY,
                                                 double scale, Done done) {
  if (menu.items.empty()) return nullptr;
  std::unique_ptr<X11PopupMenu> popup(new X11PopupMenu(owner, menu, scale, std::move(done)));
  popup->screenWidth_ = owner.screenWidth();
  popup->screenHeight_ = owner.screenHeight();
  const MenuLayout layout = layoutOf(popup->menu_.items, popup->metrics_);
  // The first level must exist before the grabs below, which name its window.
  popup->openLevel(popup->menu_.items,
                   placeMenu(layout.width, layout.height, screenX, screenY, popup->screenWidth_, popup->screenHeight_),
                   layout);

  Display* display = owner.display();
  XErrorTrap trap(display);
  // This is the serial number the grab request is about to get. The filter compares events with it
  // to tell input from before the grab from input after it.
  popup->grabSerial_ = NextRequest(display);
  // Owner events: the menu's own windows get their events as usual; everything outside the
  // connection's windows comes to the first level, which is how a click outside is seen.
  const int pointer = XGrabPointer(display, popup->levels_.front()->window, True, kPointerMask, GrabModeAsync,
                                   GrabModeAsync, None, None, CurrentTime);
  // Another client may hold the pointer. The levels are then removed and the caller learns of it
  // from the null result, as done is not called.
  if (pointer != GrabSuccess) {
    popup->close();
    owner.afterRequests();
    return nullptr;
  }
  // Without the keyboard only Escape is lost; the menu still works.
  XGrabKeyboard(display, popup->levels_.front()->window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  // The filter holds a bare pointer to the popup, so close has to remove it before the popup goes
  // away.
  owner.setEventFilter([menuPointer = popup.get()](const XEvent& event) { return menuPointer->filter(event); });
  owner.afterRequests();
  return popup;
}

X11PopupMenu::X11PopupMenu(X11Window& owner, const PopupMenu& menu, double scale, Done done)
    : owner_(owner), menu_(menu), metrics_(menuMetrics(scale)), done_(std::move(done)) {}

X11PopupMenu::~X11PopupMenu() { close(); }

std::vector<unsigned long> X11PopupMenu::windows() const {
  std::vector<unsigned long> windows;
  for (const std::unique_ptr<Level>& level : levels_) windows.push_back(level->window);
  return windows;
}

std::vector<ScreenBox> X11PopupMenu::boxes() const {
  std::vector<ScreenBox> boxes;
  for (const std::unique_ptr<Level>& level : levels_) boxes.push_back(level->box);
  return boxes;
}

std::vector<int> X11PopupMenu::hoveredRows() const {
  std::vector<int> rows;
  for (const std::unique_ptr<Level>& level : levels_) rows.push_back(level->hovered);
  return rows;
}

// Appends a level to the stack, with its window mapped and painted. Only the address of the items
// is kept, so they must outlive the level.
void X11PopupMenu::openLevel(const std::vector<MenuItem>& items, const ScreenBox& box, const MenuLayout& layout) {
  Display* display = owner_.display();
  const int screen = owner_.screen();
  XErrorTrap trap(display);
  auto level = std::make_unique<Level>();
  level->items = &items;
  level->layout = layout;
  level->box = box;

  // Override-redirect: a window manager neither frames nor moves it. No background, as the
  // picture is copied right after the map.
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = DefaultColormap(display, screen);
  attributes.event_mask = ExposureMask | kPointerMask | KeyPressMask | KeyReleaseMask;
  level->window = XCreateWindow(display, RootWindow(display, screen), box.x, box.y, static_cast<unsigned>(box.w),
                                static_cast<unsigned>(box.h), 0, DefaultDepth(display, screen), InputOutput,
                                DefaultVisual(display, screen),
                                CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWColormap |
                                    CWEventMask,
                                &attributes);
  // Compositing managers give popup menus their own treatment (no animation, a shadow).
  const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom popupMenuType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
  // Xlib takes 32-bit property data as an array of longs, which is the size of an Atom, so its
  // address can be passed directly.
  XChangeProperty(display, level->window, windowType, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&popupMenuType), 1);
  XMapRaised(display, level->window);
  // The level joins the stack before it is painted, because paintLevel finds it by index.
  levels_.push_back(std::move(level));
  paintLevel(levels_.size() - 1);
}

// Paints a level afresh into a new picture and copies it to the window. The picture is kept so
// that an Expose can be answered without painting again.
void X11PopupMenu::paintLevel(std::size_t index) {
  Level& level = *levels_[index];
  level.picture = std::make_unique<X11Picture>(level.box.w, level.box.h);
  paintMenu(level.picture->canvas(), *level.items, level.layout, level.hovered, metrics_, kEditorPalette);
  level.picture->copyTo(owner_.display(), level.window, owner_.screen());
}

void X11PopupMenu::openSubmenu(std::size_t index, int row) {
  const Level& parent = *levels_[index];
  const MenuItem& item = (*parent.items)[static_cast<std::size_t>(row)];
  if (item.submenu.empty()) return;
  const Rect& rowRect = parent.layout.rows[static_cast<std::size_t>(row)];
  // Rows are in menu pixels and placement needs screen pixels. A parent at y 50 with a row at 26
  // gives 76; with a padding of 4 the submenu starts at 72, which puts its first row at 76 too.
  const ScreenBox rowBox{parent.box.x + static_cast<int>(rowRect.x), parent.box.y + static_cast<int>(rowRect.y),
                         static_cast<int>(rowRect.w), static_cast<int>(rowRect.h)};
  const MenuLayout layout = layoutOf(item.submenu, metrics_);
  const ScreenBox box = placeSubmenu(layout.width, layout.height, parent.box, rowBox,
                                     static_cast<int>(std::lround(metrics_.padding)), screenWidth_, screenHeight_);
  openLevel(item.submenu, box, layout);
}

// Closes the levels deeper than the given index, the deepest first; index 0 leaves just the first
// menu.
void X11PopupMenu::closeLevelsAfter(std::size_t index) {
  XErrorTrap trap(owner_.display());
  while (levels_.size() > index + 1) {
    // The picture may hold a cairo surface of this window, so it is released while the window
    // still exists.
    levels_.back()->picture.reset();
    XDestroyWindow(owner_.display(), levels_.back()->window);
    levels_.pop_back();
  }
}

bool X11PopupMenu::rowAt(int screenX, int screenY, std::size_t& level, int& row) const {
  // The deepest level is asked first, because a submenu can lie over its parent when neither side
  // has room.
  for (std::size_t i = levels_.size(); i-- > 0;) {
    const Level& candidate = *levels_[i];
    if (!candidate.box.contains(screenX, screenY)) continue;
    level = i;
    // The row can still be -1 here, for a point on the menu's padding. The result is true all the
    // same, since the point is inside the menu.
    row = menuRowAt(candidate.layout, static_cast<float>(screenX - candidate.box.x),
                    static_cast<float>(screenY - candidate.box.y));
    return true;
  }
  return false;
}

// Makes a row the hovered one of its level, or none with -1, and brings the deeper levels in line
// with it. Moving from a parent row into its submenu changes just the submenu's level, so the
// parent row stays highlighted and the submenu stays open.
void X11PopupMenu::hover(std::size_t index, int row) {
  const bool submenuOpen = levels_.size() > index + 1;
  // Movement within one row ends here. Otherwise each motion event would repaint the level and
  // close and reopen its submenu.
  if (levels_[index]->hovered == row) return;
  // Moving off the row whose submenu is open closes that submenu (and what it opened).
  if (submenuOpen) closeLevelsAfter(index);
  levels_[index]->hovered = row;
  paintLevel(index);
  if (row < 0) return;
  const MenuItem& item = (*levels_[index]->items)[static_cast<std::size_t>(row)];
  if (item.kind == MenuItem::Kind::submenu && isSelectable(item)) openSubmenu(index, row);
}

// Returns true for an event the menu has dealt with and false for one left to the owner.
bool X11PopupMenu::filter(const XEvent& event) {
  // Input the server sent before the menu held the pointer happened before the menu: the
  // owner's, like a press queued behind the one that opened the menu.
  const bool input = event.type >= KeyPress && event.type <= LeaveNotify;
  if (input && event.xany.serial < grabSerial_) return false;
  switch (event.type) {
    case Expose:
      for (std::size_t i = 0; i < levels_.size(); ++i) {
        if (levels_[i]->window != event.xexpose.window) continue;
        // A count above zero announces more Expose events for the window. The whole picture is
        // copied, so once after the last is enough.
        if (event.xexpose.count == 0) {
          levels_[i]->picture->copyTo(owner_.display(), levels_[i]->window, owner_.screen());
        }
        return true;
      }
      return false;
    case MotionNotify: {
      std::size_t level = 0;
      int row = -1;
      if (rowAt(event.xmotion.x_root, event.xmotion.y_root, level, row)) {
        hover(level, row);
        // A button release chooses nothing until the pointer has been over a selectable row or a
        // button was pressed inside the menu. The release of the click that opened the menu is
        // thus not taken for a choice.
        if (row >= 0 && isSelectable((*levels_[level]->items)[static_cast<std::size_t>(row)])) armed_ = true;
      }
      return true;
    }
    case ButtonPress: {
      // The wheel neither chooses nor dismisses.
      if (event.xbutton.button != Button1 && event.xbutton.button != Button2 && event.xbutton.button != Button3) {
        return true;
      }
      std::size_t level = 0;
      int row = -1;
      // A press outside all levels dismisses the menu.
      if (!rowAt(event.xbutton.x_root, event.xbutton.y_root, level, row)) {
        finish(0);
        return true;
      }
      armed_ = true;
      // A press on the padding leaves the highlight and any open submenu as they are.
      if (row >= 0) hover(level, row);
      return true;
    }
    case ButtonRelease: {
      std::size_t level = 0;
      int row = -1;
      if (event.xbutton.button != Button1 || !armed_ ||
          !rowAt(event.xbutton.x_root, event.xbutton.y_root, level, row) || row < 0) {
        return true;
      }
      const MenuItem& item = (*levels_[level]->items)[static_cast<std::size_t>(row)];
      // Releasing on a submenu row, a separator or a grayed item keeps the menu open.
      if (item.kind == MenuItem::Kind::command && isSelectable(item)) finish(item.command);
      return true;
    }
    case KeyPress: {
      // The event is const and XLookupKeysym takes a pointer to a mutable one, hence the copy.
      // Escape dismisses all levels at once, not just the deepest.
      XKeyEvent key = event.xkey;
      if (XLookupKeysym(&key, 0) == XK_Escape) finish(0);
      return true;
    }
    case KeyRelease:
    case EnterNotify:
    case LeaveNotify:
      // Crossings of the owner's window are the owner's (the grab's start is a leave for it).
      for (const std::unique_ptr<Level>& level : levels_) {
        if (level->window == event.xany.window) return true;
      }
      // Key releases are swallowed whatever their window, as key presses are, while crossings of
      // other windows go on to the owner.
      return event.type == KeyRelease;
    default: return false;
  }
}

// Ends the menu with a command. The grabs and windows are gone before the report, so the callback
// can open something else.
void X11PopupMenu::finish(int command) {
  close();
  // The callback is moved to a local so that it survives the menu's destruction during the call.
  // No member may be used after the call.
  const Done done = std::move(done_);
  done_ = nullptr;
  // The report may destroy this menu, its owner window too.
  if (done) done(command);
}

void X11PopupMenu::close() {
  // An empty stack means already closed. This also keeps the destructor away from the owner after
  // finish, when the report may have destroyed the owner.
  if (levels_.empty()) return;
  owner_.setEventFilter(nullptr);
  Display* display = owner_.display();
  XErrorTrap trap(display);
  XUngrabKeyboard(display, CurrentTime);
  XUngrabPointer(display, CurrentTime);
  while (!levels_.empty()) {
    levels_.back()->picture.reset();
    XDestroyWindow(display, levels_.back()->window);
    levels_.pop_back();
  }
  // Sends the ungrabs now; left in Xlib's buffer, they would keep the pointer and keyboard held
  // until a later flush.
  XFlush(display);
  owner_.afterRequests();
}

}  // namespace riser
