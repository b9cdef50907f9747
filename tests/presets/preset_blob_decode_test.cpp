/*
 * Feeds decodePresetBlob byte vectors and checks the decoded preset, the error text and the order
 * of the checks. That order is size and magic, version, layout, checksum, name, then records, and
 * several tests spoil two stages at once to see which message wins. The fixture refills its preset
 * with a sentinel before each call, so a failed decode that touched the output shows up. Fields
 * changed before bytes() get a matching checksum, which lets a test reach the later stages; edits
 * to the finished bytes leave the old checksum in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "blob_writer.h"
#include "params/value_mapping.h"
#include "preset_test_support.h"
#include "presets/preset_blob.h"

namespace riser {
namespace {

using test::record;
using test::TestBlob;
using test::TestRecord;

constexpr const char* kNotAPreset = "This is not a Velkor Ascentra 1.1 .ascpreset file.";
constexpr const char* kBadVersion = "This preset uses an unsupported format version.";
constexpr const char* kBadLayout = "The preset is incomplete or invalid.";
constexpr const char* kBadChecksum = "The preset is damaged (checksum mismatch).";
constexpr const char* kBadName = "The preset name is invalid.";
constexpr const char* kBadId = "The preset contains unknown or duplicate settings.";
constexpr const char* kBadValue = "The preset contains an invalid sound setting.";

// A distinct in-range value per id, so a value landing on the wrong id shows.
double distinctValue(std::uint32_t id) { return (id + 1) / 40.0; }

// Thirty records and an eight-byte name: 20 header bytes, 8 for the name, 360 for the records and
// 4 for the checksum make 392.
TestBlob goodBlob() {
  TestBlob b;
  b.records = test::fullRecords(distinctValue);
  return b;
}

class DecodePresetBlob : public ::testing::Test {
 protected:
  // Both outputs start out dirty. The sentinel lets expectFailure spot a partial write, and the
  // stale text proves that a success clears the error.
  bool decode(const std::vector<std::uint8_t>& bytes) {
    out = test::sentinelPreset();
    error = "stale text";
    return decodePresetBlob(bytes, out, error);
  }

  // The call fails with `message` and leaves the preset exactly as it was.
  void expectFailure(const std::vector<std::uint8_t>& bytes, const std::string& message, const std::string& label) {
    EXPECT_FALSE(decode(bytes)) << label;
    EXPECT_EQ(error, message) << label;
    EXPECT_TRUE(test::isSentinel(out)) << label << ": output was modified";
  }

  PresetData out;
  std::string error;
};

TEST_F(DecodePresetBlob, FillsNameAndEveryValue) {
  ASSERT_TRUE(decode(goodBlob().bytes())) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(out.name, "My Riser");
  // Stored values run from 0.025 for id 0 to 0.85 for id 33. None is 0, so one that landed on an
  // id outside the stored set would be seen too.
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    const double expected = isSoundParam(id) ? distinctValue(id) : 0.0;  // the four others default to 0
    EXPECT_TRUE(test::sameBits(out.values[id], expected)) << "id " << id << " = " << out.values[id];
  }
}

TEST_F(DecodePresetBlob, SingleRecordLeavesEveryOtherParameterAtItsDefault) {
  TestBlob b;
  b.records = {record(kDirection, 1.0)};
  ASSERT_TRUE(decode(b.bytes())) << error;
  EXPECT_EQ(out.values[kDirection], 1.0);
  const SoundSettings defaults = defaultSoundSettings();
  // Stops before kDirection, the one id the record sets. The first check holds the defaults to the
  // published figures, the second demands that decoding passes them through without changing a
  // bit.
  for (std::uint32_t id = 0; id < kDirection; ++id) {
    EXPECT_NEAR(out.values[id], test::kPublishedDefaults[id], 1e-6) << "id " << id;
    EXPECT_TRUE(test::sameBits(out.values[id], defaults[id])) << "id " << id;
  }
}

TEST_F(DecodePresetBlob, AcceptsRecordsInAnyOrder) {
  TestBlob b;
  // Ids come both as numbers and as names, which ties 33 to kDirection and 28 to kFallbackTempo.
  // kFilterEnd gets no record and must keep its default.
  b.records = {record(33, 1.0), record(28, 0.0), record(kOutput, 0.5), record(0, 1.0)};
  ASSERT_TRUE(decode(b.bytes())) << error;
  EXPECT_EQ(out.values[kDirection], 1.0);
  EXPECT_EQ(out.values[kFallbackTempo], 0.0);
  EXPECT_EQ(out.values[kOutput], 0.5);
  EXPECT_EQ(out.values[kTiming], 1.0);
  EXPECT_NEAR(out.values[kFilterEnd], 0.981588, 1e-6);
}

TEST_F(DecodePresetBlob, RejectsWhatIsNotAPresetBlob) {
  std::vector<std::uint8_t> good = goodBlob().bytes();
  std::vector<std::uint8_t> tooBig(65537, 0);
  // The right magic leaves the size as the first thing wrong with this one.
  std::memcpy(tooBig.data(), "VKAPREST", 8);
  TestBlob lowerCase = goodBlob();
  lowerCase.magic = "vkaprest";
  TestBlob lastLetter = goodBlob();
  lastLetter.magic = "VKAPRESU";

  expectFailure({}, kNotAPreset, "empty");
  // A blob needs at least 24 bytes, 20 of header and 4 of checksum, so 23 is one short; the 24
  // zero bytes below are long enough and fail on the magic instead.
  expectFailure(std::vector<std::uint8_t>(good.begin(), good.begin() + 23), kNotAPreset, "23 bytes");
  expectFailure(tooBig, kNotAPreset, "65537 bytes");
  expectFailure(std::vector<std::uint8_t>(24, 0), kNotAPreset, "24 zero bytes");
  expectFailure(lowerCase.bytes(), kNotAPreset, "lower-case magic");
  expectFailure(lastLetter.bytes(), kNotAPreset, "last magic byte differs");
}

TEST_F(DecodePresetBlob, SizeLimitIsInclusive) {
  // 65536 bytes pass the first check and fail only on the layout.
  std::vector<std::uint8_t> largest(65536, 0);
  std::memcpy(largest.data(), "VKAPREST", 8);
  // Sets the low byte of the version field to 1; the two length fields stay 0, and a settingCount
  // of 0 is a layout error.
  largest[8] = 1;
  expectFailure(largest, kBadLayout, "65536 bytes");
}

TEST_F(DecodePresetBlob, VersionIsCheckedBeforeLayoutAndChecksum) {
  TestBlob v2 = goodBlob();
  v2.version = 2;
  v2.checksumXor = 0x1234u;
  TestBlob v0 = goodBlob();
  v0.version = 0;
  TestBlob bigEndianOne = goodBlob();
  // Written low byte first, this value gives 00 00 00 01, the bytes a big-endian 1 would have.
  bigEndianOne.version = 0x01000000u;
  TestBlob v2BadLayout = goodBlob();
  v2BadLayout.version = 2;
  v2BadLayout.settingCount = 0;

  expectFailure(v2.bytes(), kBadVersion, "version 2 with a bad checksum");
  expectFailure(v0.bytes(), kBadVersion, "version 0");
  expectFailure(bigEndianOne.bytes(), kBadVersion, "version 1 written big-endian");
  expectFailure(v2BadLayout.bytes(), kBadVersion, "version 2 with a bad layout");
}

TEST_F(DecodePresetBlob, LayoutIsCheckedBeforeChecksum) {
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;

  TestBlob noRecords;
  cases.push_back({"settingCount 0", noRecords.bytes()});

  TestBlob tooMany = goodBlob();
  // Five more make 35 records with matching size and checksum, so the limit of 34 is what refuses
  // them.
  for (std::uint32_t id = 0; id < 5; ++id) tooMany.records.push_back(record(id, 0.5));
  cases.push_back({"settingCount 35", tooMany.bytes()});

  TestBlob longName = goodBlob();
  longName.name = std::string(513, 'n');
  cases.push_back({"nameLength 513", longName.bytes()});

  std::vector<std::uint8_t> extra = goodBlob().bytes();
  extra.push_back(0);
  cases.push_back({"one byte appended", extra});

  std::vector<std::uint8_t> shortOne = goodBlob().bytes();
  shortOne.pop_back();
  cases.push_back({"last byte missing", shortOne});

  TestBlob countTooHigh = goodBlob();
  countTooHigh.settingCount = 31;
  cases.push_back({"settingCount above the records present", countTooHigh.bytes()});

  TestBlob nameLengthOff = goodBlob();
  // With 7 the sizes add up to 391 against 392 bytes present.
  nameLengthOff.nameLength = 7;
  cases.push_back({"nameLength one short", nameLengthOff.bytes()});

  TestBlob hugeName = goodBlob();
  hugeName.nameLength = 0xFFFFFFF0u;  // a sum that would wrap around in 32 bits
  cases.push_back({"nameLength near 2^32", hugeName.bytes()});

  TestBlob hugeCount = goodBlob();
  // 0x15555556 times 12 is 2^32 + 8, so a 32-bit product would be 8.
  hugeCount.settingCount = 0x15555556u;  // 12 * count wraps to a small number in 32 bits
  cases.push_back({"settingCount that wraps when multiplied", hugeCount.bytes()});

  TestBlob badBoth;
  badBoth.checksumXor = 1;
  cases.push_back({"settingCount 0 with a bad checksum", badBoth.bytes()});

  for (const Case& c : cases) expectFailure(c.bytes, kBadLayout, c.label);
}

TEST_F(DecodePresetBlob, LayoutBoundsAreInclusive) {
  TestBlob name512 = goodBlob();
  name512.name = std::string(512, 'n');
  EXPECT_TRUE(decode(name512.bytes())) << error;
  EXPECT_EQ(out.name.size(), 512u);

  // 34 records pass the layout check; the repeated ids are what fails.
  TestBlob count34 = goodBlob();
  for (std::uint32_t id = 0; id < 4; ++id) count34.records.push_back(record(id, 0.5));
  expectFailure(count34.bytes(), kBadId, "34 records with repeats");
}

TEST_F(DecodePresetBlob, OneChangedByteIsCaught) {
  const std::vector<std::uint8_t> good = goodBlob().bytes();
  ASSERT_EQ(good.size(), 392u);
  for (std::size_t pos = 0; pos < good.size(); ++pos) {
    for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> bytes = good;
      bytes[pos] ^= mask;
      // The position decides which check trips first: bytes 0 to 7 are the magic, 8 to 11 the
      // version, 12 to 19 the two lengths. From 20 on, name, records and the checksum itself give
      // a checksum error, even where the flip also makes the name invalid.
      const char* expected = pos < 8 ? kNotAPreset : pos < 12 ? kBadVersion : pos < 20 ? kBadLayout : kBadChecksum;
      expectFailure(bytes, expected, "byte " + std::to_string(pos) + " xor " + std::to_string(mask));
    }
  }
}

TEST_F(DecodePresetBlob, ChecksumIsReadLittleEndian) {
  std::vector<std::uint8_t> bytes = goodBlob().bytes();
  ASSERT_TRUE(decode(bytes)) << error;
  // The checksum fills bytes 388 to 391, and the two swaps reverse it.
  std::swap(bytes[388], bytes[391]);
  std::swap(bytes[389], bytes[390]);
  ASSERT_NE(bytes, goodBlob().bytes()) << "palindromic checksum; pick another name";
  expectFailure(bytes, kBadChecksum, "checksum stored big-endian");
}

TEST_F(DecodePresetBlob, RejectsInvalidNamesBehindAGoodChecksum) {
  const struct {
    const char* label;
    std::string name;
  } cases[] = {
      {"empty name", ""},
      {"three spaces", "   "},
      {"tab", "My\tRiser"},
      {"DEL", "My Riser\x7F"},
      {"overlong C0 AF", "\xC0\xAF"},
      {"surrogate ED A0 80", "a\xED\xA0\x80"},
      {"cut-off E2 82", "Riser \xE2\x82"},
  };
  // bytes() computes the checksum over the bad name, so decoding gets past that check and stops at
  // the name.
  for (const auto& c : cases) {
    TestBlob b = goodBlob();
    b.name = c.name;
    expectFailure(b.bytes(), kBadName, c.label);
  }
}

TEST_F(DecodePresetBlob, NameIsCheckedBeforeRecords) {
  TestBlob b;
  b.name = "";
  // Id 30 is refused on its own, so the message shows which check ran first.
  b.records = {record(30, 0.5)};
  expectFailure(b.bytes(), kBadName, "empty name and a bad id");
}

TEST_F(DecodePresetBlob, RejectsUnknownAndRepeatedIds) {
  const struct {
    const char* label;
    TestRecord bad;
  } cases[] = {
      {"kTrigger 29", record(29, 0.5)},     {"kStopAll 30", record(30, 0.5)},
      {"kBypass 31", record(31, 0.5)},      {"kPhrasePosition 32", record(32, 0.5)},
      {"id 34", record(34, 0.5)},           {"id 64", record(64, 0.5)},
      {"id 65", record(65, 0.5)},           {"id 0x80000000", record(0x80000000u, 0.5)},
      {"id 0xFFFFFFFF", record(0xFFFFFFFFu, 0.5)}, {"repeated id 5", record(5, 0.5)},
      {"repeated id 33", record(33, 0.5)},
  };
  for (const auto& c : cases) {
    TestBlob b;
    // The bad record stands third, after 5 and 33 have been seen, which makes the repeats true
    // duplicates; the valid record behind it must not hide the error. Ids 64 and 65 would look
    // like 0 and 1 if just their low six bits were used.
    b.records = {record(5, 0.25), record(33, 0.0), c.bad, record(6, 1.0)};
    expectFailure(b.bytes(), kBadId, c.label);
  }
}

TEST_F(DecodePresetBlob, RecordsAreCheckedInBlobOrderIdBeforeValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TestBlob both;
  both.records = {record(0, 0.5), record(31, nan)};
  expectFailure(both.bytes(), kBadId, "bad id and bad value in one record");

  TestBlob valueFirst;
  // Here each record breaks one rule, so the first in the blob decides: a decoder that checked all
  // ids before any value would answer kBadId.
  valueFirst.records = {record(0, 2.0), record(31, 0.5)};
  expectFailure(valueFirst.bytes(), kBadValue, "bad value before a bad id");

  TestBlob idFirst;
  idFirst.records = {record(40, 0.5), record(0, 2.0)};
  expectFailure(idFirst.bytes(), kBadId, "bad id before a bad value");
}

TEST_F(DecodePresetBlob, RejectsValuesOutsideZeroToOne) {
  const struct {
    const char* label;
    std::uint64_t bits;
  } cases[] = {
      {"1.0000000000000002", std::bit_cast<std::uint64_t>(1.0000000000000002)},
      {"-1e-300", std::bit_cast<std::uint64_t>(-1e-300)},
      {"smallest negative subnormal", 0x8000000000000001ull},
      {"quiet NaN", 0x7FF8000000000000ull},
      {"signalling NaN", 0x7FF0000000000001ull},
      {"negative NaN", 0xFFF8000000000000ull},
      {"+infinity", 0x7FF0000000000000ull},
      {"-infinity", 0xFFF0000000000000ull},
      {"2.0", std::bit_cast<std::uint64_t>(2.0)},
  };
  for (const auto& c : cases) {
    TestBlob b = goodBlob();
    // Record 17 has valid ones on both sides, and its bits are set directly: passing a signalling
    // NaN through a double could turn it quiet.
    b.records[17].bits = c.bits;
    expectFailure(b.bytes(), kBadValue, c.label);
  }
}

TEST_F(DecodePresetBlob, KeepsAcceptedValuesBitForBit) {
  // The ends of the range and their nearest neighbours inside it, plus 0.1. Nothing is rounded to
  // a step: kTiming, a choice of two, must keep 0.1 as it is.
  const double accepted[] = {0.0, 1.0, std::nextafter(1.0, 0.0), std::numeric_limits<double>::denorm_min(), 0.1};
  for (double v : accepted) {
    TestBlob b;
    b.records = {record(kResonance, v), record(kTiming, v)};
    ASSERT_TRUE(decode(b.bytes())) << v << ": " << error;
    EXPECT_TRUE(test::sameBits(out.values[kResonance], v)) << v;
    EXPECT_TRUE(test::sameBits(out.values[kTiming], v)) << v;
  }
}

}  // namespace
}  // namespace riser
