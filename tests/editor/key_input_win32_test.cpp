// Win32 key messages as the value field takes them.

#include <gtest/gtest.h>

#include "gui_win32/window_services_win32.h"

namespace riser {
namespace {

// Exercises the two conversions that share keyboard input between them: a virtual key becomes an
// editing key or none, and a UTF-16 unit becomes a character or none. Space and A give none as key
// downs because their text comes through the character conversion, so one press isn't taken twice.
// The flag passed in comes back as the stroke's shortcut.
TEST(Win32KeyStrokes, KeyDownsNameTheEditingKeysAndCharactersComeFromWmChar) {
  struct Case {
    UINT virtualKey;
    EditKey expected;
  };
  const Case keys[] = {
      {VK_BACK, EditKey::backspace}, {VK_DELETE, EditKey::deleteForward}, {VK_LEFT, EditKey::left},
      {VK_RIGHT, EditKey::right},    {VK_HOME, EditKey::home},            {VK_END, EditKey::end},
      {VK_RETURN, EditKey::enter},   {VK_ESCAPE, EditKey::escape},        {VK_UP, EditKey::none},
      {VK_SPACE, EditKey::none},     {'A', EditKey::none},                {VK_F1, EditKey::none},
  };
  for (const Case& c : keys) EXPECT_EQ(keyStrokeFromVirtualKey(c.virtualKey, false).key, c.expected) << c.virtualKey;
  EXPECT_TRUE(keyStrokeFromVirtualKey(VK_LEFT, true).shortcut);

  struct CharCase {
    wchar_t unit;
    KeyStroke expected;
  };
  const CharCase characters[] = {
      {L'4', {EditKey::character, U'4', false}},     {L' ', {EditKey::character, U' ', false}},
      {L'\u00B5', {EditKey::character, U'\u00B5', false}},
      // Backspace, Enter and Escape came as key downs already.
      {L'\b', {EditKey::none, 0, false}},            {L'\r', {EditKey::none, 0, false}},
      {L'\x1B', {EditKey::none, 0, false}},          {L'\xD83D', {EditKey::none, 0, false}},
  };
  // 0xD83D in the table is a high surrogate, half of a UTF-16 pair, so by itself it names no
  // character.
  for (const CharCase& c : characters) {
    EXPECT_EQ(keyStrokeFromCharacter(c.unit, false), c.expected) << static_cast<int>(c.unit);
  }
  EXPECT_EQ(keyStrokeFromCharacter(L's', true), (KeyStroke{EditKey::character, U's', true}));
}

}  // namespace
}  // namespace riser
