// The processor's component state stream: layout, writer and reader.

#include "vst/component_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "public.sdk/source/common/memorystream.h"

namespace riser {
namespace {

using Steinberg::int32;
using Steinberg::int64;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::MemoryStream;
using Steinberg::tresult;

using Bytes = std::vector<unsigned char>;
using Values = std::array<double, kParamCount>;

// Checks the byte layout of the processor's saved state, what its writer and reader accept, and
// the rule that decides when a trigger starts a phrase. Expected streams are put together by
// header(), putU32() and putDouble() and compared with what writeComponentState() produces through
// writtenBytes(). For reading, such bytes go through readBytes(), which runs both overloads of
// readComponentState() over one stream and hands back values, rule and stream position. Values are
// mostly compared by bit pattern. A stream is three 32-bit words (tag, version, count) followed by
// that many doubles.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Little-endian encoding written out byte by byte, independent of the streamer.
void putU32(Bytes& out, std::uint32_t v) {
  // Lowest byte first, so the default tag 0x564B5332 leaves as 32 53 4B 56, the characters "2SKV".
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

// Copies the representation, so a comparison tells 0.0 from -0.0 and can match a NaN with itself,
// which == on doubles cannot.
std::uint64_t bitsOf(double v) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// The double's bits go out as one 64-bit word, lowest byte first: 1.0 is 0x3FF0000000000000 and
// ends in F0 3F.
void putDouble(Bytes& out, double v) {
  const std::uint64_t bits = bitsOf(v);
  for (int shift = 0; shift < 64; shift += 8)
    out.push_back(static_cast<unsigned char>(bits >> shift));
}

// Version 2 is the momentary trigger's; version 1, the first release's, has the same layout.
Bytes header(std::uint32_t count, std::uint32_t tag = 0x564B5332, std::uint32_t version = 2) {
  Bytes out;
  putU32(out, tag);
  putU32(out, version);
  putU32(out, count);
  return out;
}

// A distinct, non-default value for every parameter.
Values sampleValues() {
  Values v{};
  // Runs from 1/37 to 34/37 for the 34 parameters, so every value lies strictly between 0 and 1
  // and clamping leaves it alone. No two are equal, so values stored in the wrong order show up.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = (static_cast<double>(i) + 1.0) / 37.0;
  return v;
}

// Writes the values exactly as given, transient ones included. Tests of the writer must zero those
// in their expectation first, while tests of the reader use this to feed it streams that the
// writer would not produce.
Bytes fullStream(const Values& values, std::uint32_t version = 2) {
  Bytes out = header(kParamCount, 0x564B5332, version);
  for (double v : values) putDouble(out, v);
  return out;
}

// What a reader must deliver for each parameter that a stream does not cover.
Values defaults() {
  Values v{};
  for (std::uint32_t id = 0; id < kParamCount; ++id) v[id] = defaultNormalized(id);
  return v;
}

struct ReadResult {
  bool ok;
  Values values;
  TriggerRule rule;
  int64 position;  // where the reader left the stream
};

// Reads the bytes from the start of a fresh stream. The outcome of the read is only reported in
// ok, so a test that expects a refusal can use it as well as one that expects success.
ReadResult readBytes(const Bytes& bytes) {
  MemoryStream stream;
  // An empty vector may have a null data(), so nothing is written and the stream simply stays
  // empty.
  if (!bytes.empty()) {
    stream.write(const_cast<unsigned char*>(bytes.data()), static_cast<int32>(bytes.size()),
                 nullptr);
  }
  stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
  ReadResult result{};
  // -7 lies outside the unit range, so a slot the reader skipped cannot pass for a value it read
  // or for a default.
  result.values.fill(-7.0);  // scratch contents the reader must overwrite
  // A version 2 stream has to turn this into rise.
  result.rule = TriggerRule::everyChange;
  result.ok = readComponentState(&stream, result.values, result.rule);
  // Taken before the second read below moves the stream again.
  stream.tell(&result.position);
  // The overload without the rule reads the same.
  stream.seek(0, Steinberg::IBStream::kIBSeekSet, nullptr);
  Values alone{};
  EXPECT_EQ(readComponentState(&stream, alone), result.ok);
  // After a refusal the contents of the two arrays are not compared; only the refusal itself must
  // agree.
  if (result.ok) {
    EXPECT_EQ(alone, result.values);
  }
  return result;
}

// Checks each parameter by itself, so a failure names the id and both values.
void expectSameBits(const Values& actual, const Values& expected) {
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(bitsOf(actual[i]), bitsOf(expected[i]))
        << "id " << i << ": " << actual[i] << " vs " << expected[i];
  }
}

// The writer takes an array of atomics, which cannot be copied or assigned as a whole, so the
// constructor stores the values one at a time. get() refers into this object, which therefore has
// to outlive the call it is passed to.
class StagedValues {
 public:
  explicit StagedValues(const Values& v) {
    for (std::size_t i = 0; i < v.size(); ++i) values_[i].store(v[i], std::memory_order_relaxed);
  }
  const std::array<std::atomic<double>, kParamCount>& get() const { return values_; }

 private:
  std::array<std::atomic<double>, kParamCount> values_;
};

// Returns whatever reached the stream, even if the writer reported a failure; a test that cares
// passes result to see the writer's answer.
Bytes writtenBytes(const Values& v, tresult* result = nullptr, TriggerRule rule = TriggerRule::rise) {
  StagedValues staged(v);
  MemoryStream stream;
  const tresult r = writeComponentState(&stream, staged.get(), rule);
  if (result != nullptr) *result = r;
  const auto* data = reinterpret_cast<const unsigned char*>(stream.getData());
  return Bytes(data, data + stream.getSize());
}

// An IBStream that takes only the first `capacity` bytes written to it.
class LimitedStream : public Steinberg::IBStream {
 public:
  explicit LimitedStream(std::size_t capacity) : capacity_(capacity) {}

  tresult PLUGIN_API read(void*, int32, int32* numBytesRead) override {
    if (numBytesRead != nullptr) *numBytesRead = 0;
    return kResultFalse;
  }
  // Takes what still fits and reports success for a write cut short: with 3 bytes of room and 4
  // offered, it stores 3, sets numBytesWritten to 3 and returns kResultOk. A writer has to look at
  // the count to notice. Once full, it returns kResultFalse.
  tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
    // Cannot wrap below zero, because bytes_ never grows beyond capacity_.
    const std::size_t room = capacity_ - bytes_.size();
    // A negative numBytes counts as 0 before the cast, which would otherwise make it a huge size.
    const std::size_t taken = std::min(room, static_cast<std::size_t>(std::max(numBytes, 0)));
    const auto* data = static_cast<const unsigned char*>(buffer);
    bytes_.insert(bytes_.end(), data, data + taken);
    if (numBytesWritten != nullptr) *numBytesWritten = static_cast<int32>(taken);
    return taken > 0 ? kResultOk : kResultFalse;
  }
  // Refuses to move and reports the end of the written bytes, so writing can only append.
  tresult PLUGIN_API seek(int64, int32, int64* result) override {
    if (result != nullptr) *result = static_cast<int64>(bytes_.size());
    return kResultFalse;
  }
  tresult PLUGIN_API tell(int64* pos) override {
    if (pos != nullptr) *pos = static_cast<int64>(bytes_.size());
    return kResultOk;
  }
  tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override {
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }
  // Constant counts, because the tests keep the stream on the stack and no release() may delete
  // it.
  Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
  Steinberg::uint32 PLUGIN_API release() override { return 1; }

  const Bytes& bytes() const { return bytes_; }

 private:
  std::size_t capacity_;
  Bytes bytes_;
};

// The expected size is 12 header bytes plus 34 values of 8 bytes: 12 + 272 = 284.
TEST(WriteComponentState, WritesTheFullLayoutLittleEndian) {
  Values values = sampleValues();
  tresult result = kResultFalse;
  const Bytes bytes = writtenBytes(values, &result);
  EXPECT_EQ(result, kResultOk);
  ASSERT_EQ(bytes.size(), 284u);
  // The tag's bytes in stream order.
  EXPECT_EQ(bytes[0], '2');
  EXPECT_EQ(bytes[1], 'S');
  EXPECT_EQ(bytes[2], 'K');
  EXPECT_EQ(bytes[3], 'V');

  // Transient parameters are saved as their defaults (0), whatever they hold.
  values[kTrigger] = 0.0;
  values[kStopAll] = 0.0;
  values[kPhrasePosition] = 0.0;
  // Comparing bytes shows that the writer itself stored the zeros; reading the state back would
  // not, since the reader replaces transient values too.
  EXPECT_EQ(bytes, fullStream(values));
}

// The rule has no field of its own in the stream. everyChange is written as version 1 and rise as
// version 2, and the reader derives the rule from that number alone.
TEST(ComponentState, TheVersionCarriesTheTriggerRule) {
  const Values values = sampleValues();
  // The first release's states: version 1, byte for byte the same layout.
  const Bytes flip = writtenBytes(values, nullptr, TriggerRule::everyChange);
  const Bytes rise = writtenBytes(values, nullptr, TriggerRule::rise);
  Values expected = values;
  for (ParamId id : kTransientParams) expected[id] = 0.0;
  // The two streams differ in the version word only, and both are 284 bytes long.
  EXPECT_EQ(flip, fullStream(expected, 1));
  EXPECT_EQ(rise, fullStream(expected, 2));

  const ReadResult readFlip = readBytes(flip);
  const ReadResult readRise = readBytes(rise);
  ASSERT_TRUE(readFlip.ok);
  ASSERT_TRUE(readRise.ok);
  EXPECT_EQ(readFlip.rule, TriggerRule::everyChange);
  EXPECT_EQ(readRise.rule, TriggerRule::rise);
  expectSameBits(readFlip.values, expected);
  expectSameBits(readRise.values, expected);
  // A short state of the first release, as its tests wrote them.
  const ReadResult empty = readBytes(header(0, 0x564B5332, 1));
  // Twelve bytes suffice for a valid state: with a count of 0 the rule still comes from the
  // version and all values are defaults.
  ASSERT_TRUE(empty.ok);
  EXPECT_EQ(empty.rule, TriggerRule::everyChange);
  expectSameBits(empty.values, defaults());
}

// rise results only when both arguments are rise. everyChange on either side wins, so no later
// load can bring a session back to rise.
TEST(TriggerRule, AStateOfTheFirstReleaseKeepsItsRuleForGood) {
  using enum TriggerRule;
  EXPECT_EQ(triggerRuleAfterLoad(rise, rise), rise);
  EXPECT_EQ(triggerRuleAfterLoad(rise, everyChange), everyChange);
  EXPECT_EQ(triggerRuleAfterLoad(everyChange, rise), everyChange);
  EXPECT_EQ(triggerRuleAfterLoad(everyChange, everyChange), everyChange);
}

// Under everyChange any difference starts a phrase, and a NaN differs from everything. Under rise
// the value has to reach 0.5 from below it: 0.49 to 0.5 starts one, 0.5 to 0.9 does not because
// the old value was already high, and 0.2 to 0.3 never gets there. A NaN as the old value does not
// count as high, so going to 1.0 starts a phrase.
TEST(TriggerRule, WhatStartsAPhrase) {
  using enum TriggerRule;
  const struct {
    TriggerRule rule;
    double old;
    double value;
    bool starts;
  } cases[] = {
      {everyChange, 0.0, 1.0, true},  {everyChange, 1.0, 0.0, true},   {everyChange, 0.0, 0.0, false},
      {everyChange, 1.0, 1.0, false}, {everyChange, 0.2, 0.3, true},   {everyChange, kNaN, 0.0, true},
      {rise, 0.0, 1.0, true},         {rise, 1.0, 0.0, false},         {rise, 1.0, 1.0, false},
      {rise, 0.0, 0.0, false},        {rise, 0.49, 0.5, true},         {rise, 0.5, 0.9, false},
      {rise, 0.2, 0.3, false},        {rise, kNaN, 1.0, true},         {rise, 0.6, 0.4, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(triggerStartsPhrase(c.rule, c.old, c.value), c.starts)
        << (c.rule == rise ? "rise " : "every change ") << c.old << " -> " << c.value;
  }
}

TEST(WriteComponentState, NeverSavesTransientValues) {
  Values values = sampleValues();
  values[kTrigger] = 1.0;
  values[kStopAll] = 1.0;
  values[kPhrasePosition] = 0.63;  // a phrase is playing
  const ReadResult read = readBytes(writtenBytes(values));
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.values[kTrigger], 0.0);
  EXPECT_EQ(read.values[kStopAll], 0.0);
  EXPECT_EQ(read.values[kPhrasePosition], 0.0);
}

TEST(ComponentState, RoundTripIsBitExactExceptTransients) {
  Values values = sampleValues();
  // One third has no exact binary form, so any detour through fewer digits would change its bits.
  values[kDuration] = 1.0 / 3.0;
  values[kFilterEnd] = defaultNormalized(kFilterEnd);
  // The largest double below 1. Rounding to float would make it exactly 1.
  values[kNoiseLevel] = std::nextafter(1.0, 0.0);
  // The smallest positive double, which turns into 0 wherever denormals are flushed or the value
  // is narrowed to float.
  values[kToneLevel] = std::numeric_limits<double>::denorm_min();
  // This and the bypass value below sit on the two ends of the range, which clamping must leave as
  // they are.
  values[kOutput] = 0.0;
  values[kBypass] = 1.0;
  const ReadResult read = readBytes(writtenBytes(values));
  ASSERT_TRUE(read.ok);
  Values expected = values;
  for (ParamId id : kTransientParams) expected[id] = 0.0;
  expectSameBits(read.values, expected);
}

TEST(WriteComponentState, FailsWhenTheStreamTakesTooFewBytes) {
  const StagedValues staged(sampleValues());
  // Cuts inside and right after each header word, inside and right after the first value (13, 19,
  // 20), in the middle of the 18th value (150 = 12 + 17 * 8 + 2) and one byte before the end.
  for (std::size_t capacity : {0u, 3u, 4u, 8u, 11u, 12u, 13u, 19u, 20u, 150u, 283u}) {
    LimitedStream stream(capacity);
    EXPECT_EQ(writeComponentState(&stream, staged.get(), TriggerRule::rise), kResultFalse) << capacity;
    EXPECT_LE(stream.bytes().size(), capacity);
  }
  // Exactly the size of a whole state, so the writer must neither need nor try to write a byte
  // more.
  LimitedStream roomy(284);
  EXPECT_EQ(writeComponentState(&roomy, staged.get(), TriggerRule::rise), kResultOk);
  EXPECT_EQ(roomy.bytes(), writtenBytes(sampleValues()));
}

// A null stream is a permitted argument on both sides and is answered with a failure.
TEST(ComponentState, MissingStreamIsRefused) {
  const StagedValues staged(sampleValues());
  EXPECT_EQ(writeComponentState(nullptr, staged.get(), TriggerRule::rise), kResultFalse);
  Values out{};
  EXPECT_FALSE(readComponentState(nullptr, out));
}

TEST(ReadComponentState, CountZeroYieldsAllDefaults) {
  const ReadResult read = readBytes(header(0));
  ASSERT_TRUE(read.ok);
  expectSameBits(read.values, defaults());
  // defaults() takes its numbers from defaultNormalized(), so this literal is what pins the
  // default itself, to six decimals.
  EXPECT_NEAR(read.values[kFilterEnd], 0.981588, 5e-7);
}

TEST(ReadComponentState, ShortCountKeepsDefaultsBeyondIt) {
  const Values values = sampleValues();
  Bytes bytes = header(10);
  for (std::size_t i = 0; i < 10; ++i) putDouble(bytes, values[i]);
  // Further values after the count are not part of the state.
  for (std::size_t i = 10; i < kParamCount; ++i) putDouble(bytes, values[i]);
  const ReadResult read = readBytes(bytes);
  ASSERT_TRUE(read.ok);
  Values expected = defaults();
  std::copy_n(values.begin(), 10, expected.begin());
  expectSameBits(read.values, expected);
  // 12 + 10 * 8 = 92: the reader stops after the counted values although the stream goes on to
  // byte 284.
  EXPECT_EQ(read.position, 12 + 10 * 8);
}

TEST(ReadComponentState, IgnoresBytesAfterTheValues) {
  Bytes bytes = fullStream(sampleValues());
  const ReadResult plain = readBytes(bytes);
  // Nine loose bytes and the double after them make the stream 301 bytes long; the reader has to
  // leave the last 17 untouched.
  bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 1, 2, 3});
  putDouble(bytes, kNaN);
  const ReadResult extra = readBytes(bytes);
  ASSERT_TRUE(plain.ok);
  ASSERT_TRUE(extra.ok);
  expectSameBits(extra.values, plain.values);
  EXPECT_EQ(extra.position, 284);
}

TEST(ReadComponentState, RejectsABadHeader) {
  const Bytes good = fullStream(sampleValues());
  // Shorter than the three header words.
  for (std::size_t length : {0u, 1u, 4u, 7u, 8u, 11u}) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(readBytes(cut).ok) << length << " bytes";
  }
  // Supplies as many values as the caller asks for, so that a refusal can only come from the
  // header and not from a stream that ends early.
  const auto withHeader = [&](const Bytes& head, std::size_t valueCount) {
    Bytes bytes = head;
    for (std::size_t i = 0; i < valueCount; ++i) putDouble(bytes, 0.5);
    return bytes;
  };
  // The same construction with a good header is accepted, which shows that the refusals below are
  // due to the changed word.
  EXPECT_TRUE(readBytes(withHeader(header(34), 34)).ok);
  // "VKS2" with its bytes in the wrong order, and other tags.
  EXPECT_FALSE(readBytes(withHeader(header(34, 0x32534B56), 34)).ok);
  // Differs from the right tag in its last character alone, 1 for 2.
  EXPECT_FALSE(readBytes(withHeader(header(34, 0x564B5331), 34)).ok);
  EXPECT_FALSE(readBytes(withHeader(header(34, 0), 34)).ok);
  // 0 and 3 are the neighbours of the two known versions, and 0x02000000 is version 2 with its
  // bytes reversed.
  for (std::uint32_t version : {0u, 3u, 0x100u, 0x02000000u, 0xFFFFFFFFu})
    EXPECT_FALSE(readBytes(withHeader(header(34, 0x564B5332, version), 34)).ok) << version;
  // More values than parameters, even when they are all there; the count is unsigned.
  EXPECT_FALSE(readBytes(withHeader(header(35), 35)).ok);
  // As a signed number this is -1, which would pass a check for at most 34.
  EXPECT_FALSE(readBytes(withHeader(header(0xFFFFFFFFu), 40)).ok);
  // Negative if taken as signed, and times 8 bytes it comes to 0 in 32 bits, so a size computed
  // that way would look harmless.
  EXPECT_FALSE(readBytes(withHeader(header(0x80000000u), 40)).ok);
}

TEST(ReadComponentState, RejectsAStreamEndingInsideTheValues) {
  const Bytes good = fullStream(sampleValues());
  // Header alone, one byte of the first value, the first value whole, seven bytes into the 21st
  // value (19 + 160 = 179), and one byte short of the end.
  for (std::size_t length : {12u, 13u, 20u, 19u + 8u * 20u, 283u}) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(readBytes(cut).ok) << length << " bytes";
  }
  // Ends cleanly between two values, with four present and five announced, so the lack shows only
  // against the count.
  Bytes five = header(5);
  for (int i = 0; i < 4; ++i) putDouble(five, 0.25);
  EXPECT_FALSE(readBytes(five).ok);
}

// An infinity is refused and not clamped to 0 or 1, and one bad value is enough to refuse the
// whole state.
TEST(ReadComponentState, RejectsNonFiniteValues) {
  for (double bad : {kNaN, -kNaN, kInf, -kInf}) {
    Values values = sampleValues();
    values[kNoiseLevel] = bad;
    EXPECT_FALSE(readBytes(fullStream(values)).ok) << bad;
  }
  // Even in a transient slot, whose value is replaced anyway.
  Values values = sampleValues();
  values[kPhrasePosition] = kNaN;
  EXPECT_FALSE(readBytes(fullStream(values)).ok);
}

// Finite values outside the range are repaired one by one, however large, and the state is still
// accepted.
TEST(ReadComponentState, ClampsValuesToTheUnitRange) {
  const struct {
    double stored;
    double read;
  } cases[] = {{1.7, 1.0}, {-0.3, 0.0}, {1e300, 1.0}, {-1e300, 0.0}, {1.0, 1.0}, {0.0, 0.0}};
  for (const auto& c : cases) {
    Values values = sampleValues();
    values[kNoiseLevel] = c.stored;
    const ReadResult read = readBytes(fullStream(values));
    ASSERT_TRUE(read.ok) << c.stored;
    EXPECT_EQ(read.values[kNoiseLevel], c.read) << c.stored;
    // A neighbouring value in the same stream must come through unchanged.
    EXPECT_EQ(read.values[kToneLevel], values[kToneLevel]);
  }
}

// The stream is built without the writer, so the reader has to discard stored transient values on
// its own.
TEST(ReadComponentState, ReplacesTransientValuesByDefaults) {
  Values values = sampleValues();
  values[kTrigger] = 1.0;
  values[kStopAll] = 1.0;
  values[kPhrasePosition] = 0.7;
  const ReadResult read = readBytes(fullStream(values));
  ASSERT_TRUE(read.ok);
  Values expected = values;
  expected[kTrigger] = 0.0;
  expected[kStopAll] = 0.0;
  expected[kPhrasePosition] = 0.0;
  expectSameBits(read.values, expected);
}

}  // namespace
}  // namespace riser
