/*
 * Checks crc32 from two sides: fixed results for known inputs, and agreement with referenceCrc32
 * on pseudo-random data of growing length.
 */
#include "presets/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "blob_writer.h"

namespace riser {
namespace {

std::uint32_t crcOf(std::string_view text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return crc32(bytes);
}

TEST(Crc32, MatchesPublishedCheckValues) {
  EXPECT_EQ(crcOf("123456789"), 0xCBF43926u);
  EXPECT_EQ(crcOf(""), 0x00000000u);
  EXPECT_EQ(crcOf("a"), 0xE8B7BE43u);
  EXPECT_EQ(crcOf("The quick brown fox jumps over the lazy dog"), 0x414FA339u);

  std::vector<std::uint8_t> zeros(32, 0x00), ones(32, 0xFF), ramp;
  for (std::uint8_t b = 0; b < 32; ++b) ramp.push_back(b);
  EXPECT_EQ(crc32(zeros), 0x190A55ADu);  // the initial register and final complement matter here
  EXPECT_EQ(crc32(ones), 0xFF6CAB0Bu);
  EXPECT_EQ(crc32(ramp), 0x91267E8Au);
}

TEST(Crc32, AgreesWithTableDrivenCrcOnEveryLength) {
  std::vector<std::uint8_t> data;
  std::uint32_t state = 12345u;
  // Compares before it appends, so the first round covers the empty buffer and the last one 300
  // bytes.
  for (std::size_t length = 0; length <= 300; ++length) {
    EXPECT_EQ(crc32(data), test::referenceCrc32(data.data(), data.size())) << "length " << length;
    state = state * 1664525u + 1013904223u;
    // Takes the top byte because the low bits of a power-of-two generator repeat quickly: the
    // lowest one just alternates.
    data.push_back(static_cast<std::uint8_t>(state >> 24));
  }
}

}  // namespace
}  // namespace riser
