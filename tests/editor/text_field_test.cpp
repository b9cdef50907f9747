// The value field's editing, and the keys the host forwards as the field takes them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/key_stroke.h"
#include "editor/text_field.h"

namespace riser {
namespace {

// The last member marks a shortcut; false makes the stroke plain typing.
KeyStroke typed(char32_t c) { return KeyStroke{EditKey::character, c, false}; }
KeyStroke edit(EditKey key) { return KeyStroke{key, 0, false}; }

// The caret is a byte offset into the UTF-8 text, not a count of characters: after a two-byte and
// a three-byte character it stands at 5.
struct EditCase {
  const char* name;
  const char* start;
  std::vector<KeyStroke> keys;
  const char* text;
  std::size_t caret;
};

// Each case starts with everything selected, so the first arrow key only collapses the selection,
// and the next one moves the caret. In "1 µs", five bytes long, Right puts the caret at 5, Left
// moves it to 4, and the next Left crosses both bytes of µ to 2, where Delete removes them
// together and leaves "1 s".
TEST(TextField, EditsAsASystemFieldDoesFromAWholeTextSelected) {
  const KeyStroke back = edit(EditKey::backspace);
  const KeyStroke del = edit(EditKey::deleteForward);
  const KeyStroke left = edit(EditKey::left);
  const KeyStroke right = edit(EditKey::right);
  const EditCase cases[] = {
      {"the first key replaces the selection", "75 %", {typed('4'), typed('0')}, "40", 2},
      {"Backspace clears the selection", "75 %", {back}, "", 0},
      {"Delete clears the selection", "75 %", {del}, "", 0},
      {"Left collapses the selection to its start", "75 %", {left, typed('1')}, "175 %", 1},
      {"Right collapses it to its end", "75 %", {right, back, back}, "75", 2},
      {"Home and End", "250 Hz", {edit(EditKey::home), del, edit(EditKey::end), back}, "50 H", 4},
      {"Backspace at the start and Delete at the end do nothing", "ab",
       {edit(EditKey::home), back, edit(EditKey::end), del},
       "ab",
       2},
      // Two-byte and three-byte characters move and go whole.
      {"the caret steps over a character, not a byte", "1 \xC2\xB5s", {right, left, left, del}, "1 s", 2},
      {"Backspace takes a whole character", "\xE2\x82\xAC", {right, back}, "", 0},
      {"typed characters are stored as UTF-8", "", {typed(U'\u00B5'), typed(U'\u20AC')}, "\xC2\xB5\xE2\x82\xAC", 5},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextField field(c.start);
    EXPECT_TRUE(field.allSelected());
    EXPECT_EQ(field.caret(), std::string(c.start).size());
    // The field reports a key as taken even when it changes nothing, such as Backspace at the
    // start.
    for (const KeyStroke& key : c.keys) EXPECT_TRUE(field.apply(key));
    EXPECT_EQ(field.text(), c.text);
    EXPECT_EQ(field.caret(), c.caret);
  }
}

// A false result hands the key back, so the owner can act on Enter, Escape or a shortcut. The
// field must stay as it was, selection included.
TEST(TextField, LeavesEnterEscapeShortcutsAndControlCharactersToItsOwner) {
  TextField field("12");
  EXPECT_FALSE(field.apply(edit(EditKey::enter)));
  EXPECT_FALSE(field.apply(edit(EditKey::escape)));
  EXPECT_FALSE(field.apply(edit(EditKey::none)));
  EXPECT_FALSE(field.apply(KeyStroke{EditKey::character, U'a', true}));
  EXPECT_FALSE(field.apply(typed(U'\t')));
  // Half of a surrogate pair is not a character and has no UTF-8 form, so it cannot be stored.
  EXPECT_FALSE(field.apply(typed(0xD800)));
  EXPECT_EQ(field.text(), "12");
  EXPECT_TRUE(field.allSelected()) << "nothing it refused touched the selection";
}

// The start text is one byte over the limit. Keeping only the first byte of the last character
// would fill the field exactly but leave broken UTF-8, so the whole character goes and one byte
// stays free.
TEST(TextField, HoldsAtMostItsLengthAndNeverCutsACharacter) {
  // 63 bytes and a two-byte character: cut before the character.
  const std::string start = std::string(TextField::kMaxBytes - 1, '1') + "\xC2\xB5";
  TextField field(start);
  EXPECT_EQ(field.text(), std::string(TextField::kMaxBytes - 1, '1'));
  // Collapses the selection first; otherwise the next character would replace the whole text
  // instead of filling the last free byte.
  field.apply(edit(EditKey::end));
  EXPECT_TRUE(field.apply(typed(U'2')));
  EXPECT_TRUE(field.apply(typed(U'3'))) << "a key that does not fit is still the field's";
  EXPECT_EQ(field.text().size(), TextField::kMaxBytes);
  // The 2 took the last byte, so the 3 was dropped and did not push anything out.
  EXPECT_EQ(field.text().back(), '2');
}

// A key code, when there is one, decides over the character: code 41 with an 'a' gives no key at
// all. Space is the exception among the codes, as it yields a character, with or without one
// passed beside it. Control, Command and Alternate keep the character but mark it as a shortcut.
TEST(KeyStrokeFromVst, NamesTheEditingKeysTypesCharactersAndMarksShortcuts) {
  struct Case {
    char16_t key;
    std::int16_t keyCode;
    std::int16_t modifiers;
    KeyStroke expected;
  };
  const Case cases[] = {
      {0, kVstKeyBack, 0, {EditKey::backspace, 0, false}},
      {0, kVstKeyDelete, 0, {EditKey::deleteForward, 0, false}},
      {0, kVstKeyLeft, 0, {EditKey::left, 0, false}},
      {0, kVstKeyRight, 0, {EditKey::right, 0, false}},
      {0, kVstKeyHome, 0, {EditKey::home, 0, false}},
      {0, kVstKeyEnd, 0, {EditKey::end, 0, false}},
      {0, kVstKeyReturn, 0, {EditKey::enter, 0, false}},
      {0, kVstKeyEnter, 0, {EditKey::enter, 0, false}},
      {0, kVstKeyEscape, 0, {EditKey::escape, 0, false}},
      {u'5', 0, 0, {EditKey::character, U'5', false}},
      {u'%', 0, 1, {EditKey::character, U'%', false}},  // Shift is no shortcut
      {u'\u00B5', 0, 0, {EditKey::character, U'\u00B5', false}},
      {0, kVstKeySpace, 0, {EditKey::character, U' ', false}},
      {u' ', kVstKeySpace, 0, {EditKey::character, U' ', false}},
      {u's', 0, kVstModifierControl, {EditKey::character, U's', true}},
      {u'x', 0, kVstModifierCommand, {EditKey::character, U'x', true}},
      {u'4', 0, kVstModifierAlternate, {EditKey::character, U'4', true}},
      {0, 12, 0, {EditKey::none, 0, false}},       // the up arrow
      {u'a', 41, 0, {EditKey::none, 0, false}},    // a function key, whatever its character
      {0xD83D, 0, 0, {EditKey::none, 0, false}},   // half of a pair
      {u'\r', 0, 0, {EditKey::none, 0, false}},    // a control character without its key code
      {0, 0, 0, {EditKey::none, 0, false}},
  };
  for (const Case& c : cases) {
    const KeyStroke got = keyStrokeFromVst(c.key, c.keyCode, c.modifiers);
    // The cast prints the UTF-16 unit as a number, which also works for control characters and
    // half pairs.
    EXPECT_EQ(got, c.expected) << "key " << static_cast<int>(c.key) << " code " << c.keyCode << " modifiers "
                               << c.modifiers;
  }
}

}  // namespace
}  // namespace riser
