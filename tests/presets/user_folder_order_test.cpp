// The listing order as a comparison: a table of pairs with the expected answer both ways.

#include <gtest/gtest.h>

#include <string>

#include "presets/user_folder.h"

namespace riser {
namespace {

enum class Order { kBefore, kAfter, kSame };

struct OrderCase {
  std::string a;
  std::string b;
  Order expected;
};

const OrderCase kOrderCases[] = {
    {"alpha", "Zeta", Order::kBefore},
    {"ab", "abc", Order::kBefore},
    {"", "a", Order::kBefore},
    {"", "", Order::kSame},
    {"Ab", "aB", Order::kSame},
    {"ZETA", "zeta", Order::kSame},
    // Only A..Z are folded: the bytes just outside keep their values.
    {"@", "_", Order::kBefore},      // 0x40 < 0x5F; folded '@' would be 0x60
    {"[", "a", Order::kBefore},      // 0x5B < 0x61; folded '[' would be '{'
    {"Z", "[", Order::kAfter},       // 'z' 0x7A > 0x5B; unfolded 'Z' 0x5A would come first
    {"_", "A", Order::kBefore},      // 0x5F < 'a' 0x61; unfolded 'A' 0x41 would come first
    {"`", "a", Order::kBefore},      // 0x60 stays below 'a'
    {"{", "Z", Order::kAfter},       // 0x7B > 'z'
    // Bytes compare unsigned: everything from 0x80 up comes after ASCII.
    {"z", "\xC3\x84", Order::kBefore},
    {"Zeta", "\xC3\x84ther", Order::kBefore},
    {"\xC3\x84", "\xC3\xA4", Order::kBefore},  // A-umlaut is not folded to a-umlaut
    {"\x7F", "\x80", Order::kBefore},
    {"\xFF", "\x80", Order::kAfter},
    // The first difference decides, before length.
    {"abd", "abcz", Order::kAfter},
    {"Riser 10", "Riser 9", Order::kBefore},
    {std::string("a\0b", 3), "a", Order::kAfter},
    {std::string("a\0", 2), "a\x01", Order::kBefore},
};

class UserPresetOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(UserPresetOrderTest, ComparesBothWays) {
  const OrderCase& c = GetParam();
  EXPECT_EQ(userPresetNameLess(c.a, c.b), c.expected == Order::kBefore);
  EXPECT_EQ(userPresetNameLess(c.b, c.a), c.expected == Order::kAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, UserPresetOrderTest, ::testing::ValuesIn(kOrderCases));

}  // namespace
}  // namespace riser
