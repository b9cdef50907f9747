/*
 * Pins down the encoder's output byte by byte and the way it turns presets down. The tests build a
 * PresetData, pass it through encode(), which starts from marker bytes and stale error text, and
 * compare the result with a separately built blob, with the decoder's reading or with the markers.
 * A blob takes 384 bytes plus the length of the name, so "My Riser" gives 392. A refused preset
 * must yield its message and leave the markers in place, and a bad name is reported ahead of a bad
 * value.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "blob_writer.h"
#include "preset_test_support.h"
#include "presets/preset_blob.h"

namespace riser {
namespace {

constexpr const char* kBadName = "Use a non-empty name (up to 512 UTF-8 bytes), without control characters.";
constexpr const char* kBadValue = "Invalid sound setting. The preset was not saved.";

const std::vector<std::uint8_t> kUntouched = {0xDE, 0xAD, 0xBE, 0xEF};

// Values with awkward bit patterns: a copy through anything but the raw bits would change some.
double awkwardValue(std::uint32_t id) {
  // Each branch stays within 0 to 1, so the whole preset remains encodable. Id 5 takes the default
  // branch and gets the bits 0x3FE0000000000006, six steps above 0.5.
  switch (id % 6) {
    case 0: return std::numeric_limits<double>::denorm_min() * (id + 1);
    case 1: return std::nextafter(1.0, 0.0);
    case 2: return 1.0 / 3.0 + id * 1e-17;
    case 3: return 0.0;
    case 4: return 1.0;
    default: return std::bit_cast<double>(0x3FE0000000000001ull + id);
  }
}

PresetData awkwardPreset() {
  PresetData p;
  p.name = "My Riser";
  for (std::uint32_t id = 0; id < kParamCount; ++id) p.values[id] = awkwardValue(id);
  return p;
}

struct EncodeResult {
  bool ok;
  std::vector<std::uint8_t> bytes;
  std::string error;
};

EncodeResult encode(const PresetData& p) {
  // Success has to clear the stale text and replace the markers, while failure has to replace the
  // text and keep the markers. Empty starting values could not show the difference.
  EncodeResult r{false, kUntouched, "stale text"};
  r.ok = encodePresetBlob(p, r.bytes, r.error);
  return r;
}

TEST(EncodePresetBlob, MyRiserHasTheDocumentedHeader) {
  PresetData p;
  p.name = "My Riser";
  const EncodeResult r = encode(p);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(r.bytes.size(), 392u);
  const std::vector<std::uint8_t> header(r.bytes.begin(), r.bytes.begin() + 28);
  // After the magic come three little-endian 32-bit fields: version 1, name length 8 and record
  // count 0x1E, which is 30. The name follows at offset 20 without a terminator.
  const std::vector<std::uint8_t> expectedHeader = {'V', 'K', 'A', 'P', 'R', 'E', 'S', 'T', 0x01, 0x00,
                                                    0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x1E, 0x00,
                                                    0x00, 0x00, 'M',  'y',  ' ',  'R',  'i',  's',
                                                    'e',  'r'};
  EXPECT_EQ(header, expectedHeader);
}

TEST(EncodePresetBlob, WritesEveryByteAsLaidOut) {
  const PresetData p = awkwardPreset();
  test::TestBlob expected;
  expected.name = p.name;
  expected.records = test::fullRecords(awkwardValue);  // ids 0..28, 33 ascending
  const EncodeResult r = encode(p);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.bytes, expected.bytes());
}

TEST(EncodePresetBlob, RoundTripsBitForBit) {
  PresetData p = awkwardPreset();
  // These four parameters are not stored, so what is set here must not come back. The decoder has
  // to put the published defaults in their slots.
  p.values[kTrigger] = std::numeric_limits<double>::quiet_NaN();
  p.values[kStopAll] = 0.5;
  p.values[kBypass] = 1.0;
  p.values[kPhrasePosition] = 0.75;
  const EncodeResult r = encode(p);
  ASSERT_TRUE(r.ok) << r.error;

  PresetData decoded = test::sentinelPreset();
  std::string error;
  ASSERT_TRUE(decodePresetBlob(r.bytes, decoded, error)) << error;
  EXPECT_EQ(decoded.name, "My Riser");
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    const double expected = isSoundParam(id) ? p.values[id] : test::kPublishedDefaults[id];
    // Compares bits, since == would accept -0.0 where 0.0 was saved.
    EXPECT_TRUE(test::sameBits(decoded.values[id], expected)) << "id " << id << " = " << decoded.values[id];
  }
}

TEST(EncodePresetBlob, IgnoresTheParametersAPresetDoesNotStore) {
  PresetData clean = awkwardPreset();
  PresetData noisy = clean;
  // Each of these four values would be refused in a stored parameter.
  noisy.values[kTrigger] = std::numeric_limits<double>::quiet_NaN();
  noisy.values[kStopAll] = std::numeric_limits<double>::infinity();
  noisy.values[kBypass] = -5.0;
  noisy.values[kPhrasePosition] = 2.0;
  const EncodeResult a = encode(clean);
  const EncodeResult b = encode(noisy);
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.bytes.size(), 392u);
  EXPECT_EQ(a.bytes, b.bytes);
}

TEST(EncodePresetBlob, NameBoundsAndReplacement) {
  PresetData p;
  p.name = std::string(512, 'n');
  EncodeResult r = encode(p);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.bytes.size(), 896u);  // the old contents are replaced, not appended to

  // A lone no-break space, two bytes long, counts as a name, although ordinary spaces alone do
  // not: 384 + 2 = 386.
  p.name = "\xC2\xA0";
  r = encode(p);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.bytes.size(), 386u);
}

TEST(EncodePresetBlob, RejectsInvalidNamesAndLeavesTheOutputAlone) {
  // 513 bytes is one past the limit. C0 AF spells '/' in two bytes, which UTF-8 forbids because
  // one byte is enough.
  const struct {
    const char* label;
    std::string name;
  } cases[] = {
      {"513 bytes", std::string(513, 'n')},
      {"empty", ""},
      {"line feed", "My\nRiser"},
      {"only spaces", "  "},
      {"overlong C0 AF", "\xC0\xAF"},
  };
  for (const auto& c : cases) {
    PresetData p;
    p.name = c.name;
    const EncodeResult r = encode(p);
    EXPECT_FALSE(r.ok) << c.label;
    EXPECT_EQ(r.error, kBadName) << c.label;
    EXPECT_EQ(r.bytes, kUntouched) << c.label;
  }
}

TEST(EncodePresetBlob, RejectsAnyStoredValueOutsideZeroToOne) {
  // 1.0000000000000002 is the next double above 1, so a tolerance at that end would be noticed.
  // NaN needs its own entry because both v < 0 and v > 1 are false for it.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1.0000000000000002, -1e-300};
  for (const ParamId id : kSoundParams) {
    for (double v : bad) {
      PresetData p;
      p.name = "My Riser";
      p.values[id] = v;
      const EncodeResult r = encode(p);
      EXPECT_FALSE(r.ok) << "id " << id << " value " << v;
      EXPECT_EQ(r.error, kBadValue) << "id " << id << " value " << v;
      EXPECT_EQ(r.bytes, kUntouched) << "id " << id << " value " << v;
    }
  }
}

// Both the name and a value are bad here, so the message shows which check came first.
TEST(EncodePresetBlob, NameIsCheckedBeforeValues) {
  PresetData p;
  p.name = "";
  p.values[kOutput] = std::numeric_limits<double>::quiet_NaN();
  const EncodeResult r = encode(p);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, kBadName);
}

}  // namespace
}  // namespace riser
