/*
 * Turns an X keysym and modifier state into a KeyStroke. The keysym is tried as an editing key
 * first and as a character only if that fails, so a stroke carries one or the other.
 */
#include "gui_x11/key_input.h"

#include <X11/X.h>
#include <X11/keysym.h>

namespace riser {
namespace {

// Keysyms of the form 0x01000000 + code point stand for that code point.
constexpr unsigned long kUnicodeKeysymBase = 0x01000000;

EditKey editKeyOf(unsigned long keysym) {
  switch (keysym) {
    case XK_BackSpace: return EditKey::backspace;
    case XK_Delete:
    case XK_KP_Delete: return EditKey::deleteForward;
    case XK_Left:
    case XK_KP_Left: return EditKey::left;
    case XK_Right:
    case XK_KP_Right: return EditKey::right;
    case XK_Home:
    case XK_KP_Home: return EditKey::home;
    case XK_End:
    case XK_KP_End: return EditKey::end;
    case XK_Return:
    case XK_KP_Enter: return EditKey::enter;
    case XK_Escape: return EditKey::escape;
    default: return EditKey::none;
  }
}

char32_t characterOf(unsigned long keysym) {
  // Latin-1 keysyms equal their code points; the gap from 0x7F to 0x9F holds control codes.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<char32_t>(keysym);
  // For example, 0x010020AC gives U+20AC, the euro sign.
  if (keysym >= kUnicodeKeysymBase && keysym <= kUnicodeKeysymBase + 0x10FFFF) {
    return static_cast<char32_t>(keysym - kUnicodeKeysymBase);
  }
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<char32_t>(U'0' + (keysym - XK_KP_0));
  switch (keysym) {
    case XK_KP_Space: return U' ';
    case XK_KP_Decimal: return U'.';
    case XK_KP_Separator: return U',';
    case XK_KP_Add: return U'+';
    case XK_KP_Subtract: return U'-';
    case XK_KP_Multiply: return U'*';
    case XK_KP_Divide: return U'/';
    default: return 0;
  }
}

}  // namespace

KeyStroke keyStrokeFromKeysym(unsigned long keysym, unsigned state) {
  KeyStroke press;
  // Set before the early return, so editing keys carry it too; Control with "a" still yields the
  // character, marked as a shortcut.
  press.shortcut = (state & (ControlMask | Mod1Mask)) != 0;
  press.key = editKeyOf(keysym);
  if (press.key != EditKey::none) return press;
  const char32_t c = characterOf(keysym);
  // An unmapped keysym arrives as 0; whatever is refused here leaves the key as none.
  if (isTypedCharacter(c)) {
    press.key = EditKey::character;
    press.character = c;
  }
  return press;
}

}  // namespace riser
