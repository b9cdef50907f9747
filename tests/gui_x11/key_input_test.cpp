// X key events as the value field takes them.

#include <gtest/gtest.h>

#include "gui_x11/key_input.h"

// After gtest, whose names the X headers' macros (None) would take.
#include <X11/X.h>
#include <X11/keysym.h>

namespace riser {
namespace {

// Feeds pairs of keysym and modifier state to keyStrokeFromKeysym and compares the whole stroke:
// the key, the character and the shortcut flag. Keys that neither edit nor type must come out as
// none.
TEST(KeyStrokeFromKeysym, NamesTheEditingKeysTypesCharactersAndMarksShortcuts) {
  struct Case {
    unsigned long keysym;
    unsigned state;
    KeyStroke expected;
  };
  // Latin-1 keysyms equal their code points, and a Unicode keysym is 0x01000000 plus the code
  // point, so 0x010020AC gives U+20AC. Keypad keysyms fit neither rule and need a mapping of their
  // own. Control and Mod1 set the shortcut flag but keep the character; Shift and Mod2 leave the
  // flag off.
  const Case cases[] = {
      {XK_BackSpace, 0, {EditKey::backspace, 0, false}},
      {XK_Delete, 0, {EditKey::deleteForward, 0, false}},
      {XK_KP_Delete, 0, {EditKey::deleteForward, 0, false}},
      {XK_Left, 0, {EditKey::left, 0, false}},
      {XK_KP_Right, 0, {EditKey::right, 0, false}},
      {XK_Home, 0, {EditKey::home, 0, false}},
      {XK_End, 0, {EditKey::end, 0, false}},
      {XK_Return, 0, {EditKey::enter, 0, false}},
      {XK_KP_Enter, 0, {EditKey::enter, 0, false}},
      {XK_Escape, 0, {EditKey::escape, 0, false}},
      {XK_5, 0, {EditKey::character, U'5', false}},
      {XK_percent, ShiftMask, {EditKey::character, U'%', false}},
      {XK_space, 0, {EditKey::character, U' ', false}},
      {XK_mu, 0, {EditKey::character, U'\u00B5', false}},         // Latin-1
      {0x010020AC, 0, {EditKey::character, U'\u20AC', false}},    // a Unicode keysym
      {XK_KP_7, Mod2Mask, {EditKey::character, U'7', false}},     // Num Lock on
      {XK_KP_Decimal, Mod2Mask, {EditKey::character, U'.', false}},
      {XK_KP_Subtract, 0, {EditKey::character, U'-', false}},
      {XK_s, ControlMask, {EditKey::character, U's', true}},
      {XK_a, Mod1Mask, {EditKey::character, U'a', true}},
      {XK_Up, 0, {EditKey::none, 0, false}},
      {XK_F1, 0, {EditKey::none, 0, false}},
      {XK_Shift_L, ShiftMask, {EditKey::none, 0, false}},
      {XK_Tab, 0, {EditKey::none, 0, false}},
      {NoSymbol, 0, {EditKey::none, 0, false}},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the message gives the keysym in hex.
    EXPECT_EQ(keyStrokeFromKeysym(c.keysym, c.state), c.expected) << "keysym 0x" << std::hex << c.keysym;
  }
}

}  // namespace
}  // namespace riser
