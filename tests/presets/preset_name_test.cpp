#include <gtest/gtest.h>

#include <string>

#include "presets/preset_blob.h"

namespace riser {
namespace {

struct NameCase {
  const char* label;
  std::string bytes;
  bool valid;
};

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

const NameCase kNameCases[] = {
    // Length bounds.
    {"empty", "", false},
    {"one letter", "A", true},
    {"512 bytes", repeat('x', 512), true},
    {"513 bytes", repeat('x', 513), false},
    {"510 letters and a 2-byte character end at 512", repeat('x', 510) + "\xC2\xA0", true},
    {"511 letters and a 2-byte character reach 513", repeat('x', 511) + "\xC2\xA0", false},
    // Spaces are kept but are not content.
    {"one space", " ", false},
    {"three spaces", "   ", false},
    {"spaces around a letter", "  a  ", true},
    {"printable ASCII bounds", "!~", true},
    // Control characters anywhere.
    {"tab", "a\tb", false},
    {"line feed at the end", "abc\n", false},
    {"embedded NUL", std::string("a\0b", 3), false},
    {"unit separator 0x1F", "a\x1F", false},
    {"DEL 0x7F", "a\x7F", false},
    {"leading carriage return", "\rabc", false},
    // Multi-byte characters count as content.
    {"no-break space alone", "\xC2\xA0", true},
    {"U+0080 smallest 2-byte", "\xC2\x80", true},
    {"U+07FF largest 2-byte", "\xDF\xBF", true},
    {"U+0800 smallest 3-byte", "\xE0\xA0\x80", true},
    {"euro sign", "\xE2\x82\xAC", true},
    {"U+D7FF below the surrogates", "\xED\x9F\xBF", true},
    {"U+E000 above the surrogates", "\xEE\x80\x80", true},
    {"U+FFFF", "\xEF\xBF\xBF", true},
    {"U+10000 smallest 4-byte", "\xF0\x90\x80\x80", true},
    {"U+10FFFF largest code point", "\xF4\x8F\xBF\xBF", true},
    {"mixed text", "Riser \xE2\x86\x91 #2", true},
    // Bad lead bytes.
    {"stray continuation byte", "a\x80", false},
    {"lead C0", "\xC0\xAF", false},
    {"lead C1", "\xC1\xBF", false},
    {"lead F5", "\xF5\x80\x80\x80", false},
    {"lead FF", "a\xFF", false},
    // Bad continuation bytes.
    {"2-byte with ASCII second byte", "\xC2\x41", false},
    {"3-byte with bad second byte", "\xE2\x28\xA1", false},
    {"3-byte with bad third byte", "\xE2\x82\x28", false},
    {"4-byte with lead byte as last byte", "\xF0\x90\x80\xC2", false},
    // Sequences cut off by the end of the name.
    {"2-byte cut off", "ab\xC2", false},
    {"3-byte cut off", "\xE2\x82", false},
    {"4-byte cut off", "a\xF0\x9F\x8E", false},
    // Overlong forms, surrogates, beyond U+10FFFF.
    {"overlong 3-byte U+07FF", "\xE0\x9F\xBF", false},
    {"overlong 4-byte U+FFFF", "\xF0\x8F\xBF\xBF", false},
    {"surrogate U+D800", "\xED\xA0\x80", false},
    {"surrogate U+DFFF", "\xED\xBF\xBF", false},
    {"U+110000", "\xF4\x90\x80\x80", false},
};

TEST(PresetName, FollowsTheNameRule) {
  for (const NameCase& c : kNameCases)
    EXPECT_EQ(isValidPresetName(c.bytes.data(), c.bytes.size()), c.valid) << c.label;
}

TEST(PresetName, ReadsOnlyTheGivenLength) {
  // A buffer whose tail would be invalid: only the counted bytes decide.
  const char buffer[] = {'o', 'k', '\n', '\x80'};
  EXPECT_TRUE(isValidPresetName(buffer, 2));
  EXPECT_FALSE(isValidPresetName(buffer, 3));
  // A multi-byte character cut by the length, even though the buffer goes on.
  const char euro[] = {'\xE2', '\x82', '\xAC'};
  EXPECT_FALSE(isValidPresetName(euro, 2));
  EXPECT_TRUE(isValidPresetName(euro, 3));
}

}  // namespace
}  // namespace riser
