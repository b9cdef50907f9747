// Host UTF-16 strings to ASCII and back.

#include "vst/text_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace riser {
namespace {

using Steinberg::Vst::TChar;

// Checks the conversion between a host's zero-terminated UTF-16 text and narrow text, one unit to
// one byte in both directions. narrowHostText() is tested on what it keeps of a unit, where it
// stops and that it terminates. widenToHostText() writes into a buffer filled beforehand with this
// marker, so that any unit written past the terminator shows. Both directions carry at most 127
// characters and a terminator.
constexpr TChar kSentinel = static_cast<TChar>(0xBEEF);

// Units not listed stay zero, so the text is terminated when fewer than N are given. More than N
// would write past the array.
template <std::size_t N>
std::array<TChar, N> unitsOf(std::initializer_list<unsigned> units) {
  std::array<TChar, N> out{};
  std::size_t i = 0;
  for (unsigned u : units) out[i++] = static_cast<TChar>(u);
  return out;
}

// The string is a copy made up to the first zero, so it outlives the temporary buffer it came
// from.
std::string narrowed(const TChar* text) { return std::string(narrowHostText(text).data()); }

TEST(NarrowHostText, CopiesAsciiUpToTheTerminator) {
  EXPECT_EQ(narrowed(STR16("-6 dB")), "-6 dB");
  EXPECT_EQ(narrowed(STR16("")), "");
  EXPECT_EQ(narrowed(nullptr), "");
  // Units after the terminator are not copied.
  const auto text = unitsOf<8>({'a', 'b', 0, 'c', 'd', 0});
  const NarrowText out = narrowHostText(text.data());
  EXPECT_STREQ(out.data(), "ab");
  // Index 3 held 'c' in the source; a zero here shows that the buffer is cleared beyond the text.
  EXPECT_EQ(out[3], '\0');
}

// 0x0141 becomes 0x41 and 0x2030 becomes 0x30: the high byte is dropped, with no substitute
// character.
TEST(NarrowHostText, KeepsTheLowEightBitsOfEachUnit) {
  const auto text = unitsOf<8>({0x0141, 0x00E9, 0x2030, 'x', 0});
  const NarrowText out = narrowHostText(text.data());
  // char may be signed, and then 0xE9 would compare as a negative number without the cast.
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0x41u);
  EXPECT_EQ(static_cast<unsigned char>(out[1]), 0xE9u);
  EXPECT_EQ(static_cast<unsigned char>(out[2]), 0x30u);
  EXPECT_EQ(out[3], 'x');
  EXPECT_EQ(out[4], '\0');
  // A unit whose low byte is zero ends the narrowed text.
  const auto cut = unitsOf<8>({'1', 0x0100, '2', 0});
  EXPECT_EQ(narrowed(cut.data()), "1");
}

TEST(NarrowHostText, StopsAfter127UnitsAndTerminates) {
  std::array<TChar, 300> text{};
  text.fill(static_cast<TChar>('7'));
  text.back() = 0;
  const NarrowText out = narrowHostText(text.data());
  EXPECT_EQ(std::strlen(out.data()), 127u);
  EXPECT_EQ(out[127], '\0');

  // The longest text that fits whole: 127 characters with the terminator at index 127.
  std::array<TChar, 128> exact{};
  exact.fill(static_cast<TChar>('a'));
  exact[127] = 0;
  EXPECT_EQ(narrowed(exact.data()), std::string(127, 'a'));
}

TEST(WidenToHostText, CopiesByteByByteAndTerminates) {
  // Two units more than the 128 the function may fill, to catch an overrun.
  std::array<TChar, 130> out{};
  out.fill(kSentinel);
  widenToHostText("Filter end", out.data());
  const TChar* expected = STR16("Filter end");
  // Includes index 10, the terminator.
  for (std::size_t i = 0; i <= 10; ++i) EXPECT_EQ(out[i], expected[i]) << i;
  EXPECT_EQ(out[11], kSentinel);  // nothing written past the terminator

  out.fill(kSentinel);
  widenToHostText("", out.data());
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], kSentinel);
}

// Each byte widens as unsigned; with sign extension 0xE9 would become 0xFFE9.
TEST(WidenToHostText, BytesAbove127BecomeUnitsBelow256) {
  std::array<TChar, 128> out{};
  widenToHostText("\xE9\x80", out.data());
  EXPECT_EQ(static_cast<unsigned>(out[0]), 0xE9u);
  EXPECT_EQ(static_cast<unsigned>(out[1]), 0x80u);
  EXPECT_EQ(out[2], 0);
}

TEST(WidenToHostText, TruncatesTo127CharactersWithinTheBuffer) {
  std::array<TChar, 130> out{};
  out.fill(kSentinel);
  widenToHostText(std::string(200, 'z'), out.data());
  for (std::size_t i = 0; i < 127; ++i) ASSERT_EQ(out[i], static_cast<TChar>('z')) << i;
  // Of 200 characters 127 are kept, which leaves the last of the 128 units for the terminator.
  EXPECT_EQ(out[127], 0);
  EXPECT_EQ(out[128], kSentinel);
  EXPECT_EQ(out[129], kSentinel);
}

// The text's 39 characters fit well within String128, so nothing is cut and both conversions must
// cancel out.
TEST(TextConversion, AsciiSurvivesTheRoundTrip) {
  const std::string text = "REVERSE / DOWN 1/64 -42.00 dB 138 BPM %";
  Steinberg::Vst::String128 wide{};
  widenToHostText(text, wide);
  EXPECT_EQ(narrowed(wide), text);
}

}  // namespace
}  // namespace riser
