/*
 * Encodes and decodes component state streams and drives a processor through blocks in a host's
 * call order. The constructor loads the settings as a state before setupProcessing, then spends a
 * one-frame block, so the first block of a test is an ordinary one. Every block goes through
 * process, which refreshes position_, so position and rising describe the last call alone.
 * setPlain and trigger leave the block at the frame count they were given, while advance and
 * render put it back to its capacity.
 */
#include "processor_harness.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "params/value_mapping.h"
#include "public.sdk/source/common/memorystream.h"

namespace riser::test {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Shifts the value instead of copying memory, so the low byte comes first on any machine:
// 0x564B5332 goes out as 32 53 4B 56, the characters 2SKV.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// A 12-byte header (tag, version, count) and then 8 bytes for each value, so 34 values make 12 +
// 272 = 284 bytes.
std::vector<std::uint8_t> stateBytes(const std::array<double, kParamCount>& values, std::uint32_t version) {
  std::vector<std::uint8_t> out;
  putU32(out, 0x564B5332u);
  putU32(out, version);
  putU32(out, static_cast<std::uint32_t>(values.size()));
  for (double v : values) {
    std::uint64_t bits = 0;
    // Copies the bit pattern, so a NaN or the last digit of a value reaches the stream unchanged.
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  }
  return out;
}

tresult loadState(Processor& processor, const std::vector<std::uint8_t>& bytes) {
  IPtr<MemoryStream> stream = owned(new MemoryStream());
  int32 written = 0;
  if (!bytes.empty()) {
    stream->write(const_cast<std::uint8_t*>(bytes.data()), static_cast<int32>(bytes.size()), &written);
  }
  // Writing leaves the stream at its end; without the seek setState would find nothing to read.
  stream->seek(0, IBStream::kIBSeekSet, nullptr);
  return processor.setState(stream);
}

std::vector<std::uint8_t> savedState(Processor& processor) {
  IPtr<MemoryStream> stream = owned(new MemoryStream());
  if (processor.getState(stream) != kResultOk) return {};
  const auto* data = reinterpret_cast<const std::uint8_t*>(stream->getData());
  // Copies the bytes, because the stream's memory goes when the stream is released on return.
  return std::vector<std::uint8_t>(data, data + stream->getSize());
}

// Parameter 3 lies in bytes 36 to 43. The state must reach that far, so check its size first:
// savedState returns an empty one on failure.
double storedValue(const std::vector<std::uint8_t>& state, int id) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= std::uint64_t{state[static_cast<std::size_t>(12 + 8 * id + i)]} << (8 * i);
  double v = 0.0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

ProcessorHarness::ProcessorHarness(std::span<const PlainSetting> settings, double sampleRate,
                                   int32 symbolicSampleSize)
    : instance(owned(new Processor())), rate(sampleRate) {
  instance->initialize(nullptr);
  if (settings.size() > 0) loadState(*instance, stateBytes(normalizedSettings(settings)));
  ProcessSetup setup{kRealtime, symbolicSampleSize, 4096, sampleRate};
  // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
  // used in a constructor.
  EXPECT_EQ(instance->setupProcessing(setup), kResultOk) << "set-up at " << sampleRate << " Hz";
  instance->setActive(true);
  instance->setProcessing(true);
  // The host's first block, before anyone presses anything: the values it carries are the
  // host's, and a trigger among them would start nothing.
  ProcessBlock first(1, symbolicSampleSize);
  process(first);
}

tresult ProcessorHarness::process(ProcessBlock& block) {
  const tresult result = instance->process(block.data());
  const std::optional<ReportedPoint> reported = block.reportedPhrasePosition();
  position_ = reported ? reported->value : 0.0;
  return result;
}

void ProcessorHarness::advance(ProcessBlock& block, std::int64_t frames) { processFrames(block, frames, nullptr); }

Frames ProcessorHarness::render(ProcessBlock& block, std::int64_t frames) {
  Frames out;
  // A negative count becomes 0 here; cast to size_t it would ask for an enormous reserve.
  out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)));
  processFrames(block, frames, &out);
  return out;
}

void ProcessorHarness::processFrames(ProcessBlock& block, std::int64_t frames, Frames* out) {
  // Drops points left by setPlain or trigger, which would otherwise be applied again in these
  // calls.
  block.clearChanges();
  // At least 1, since a chunk of 0 would never bring frames down and the loop would not end.
  const std::int32_t chunk = std::max<std::int32_t>(block.capacity(), 1);
  while (frames > 0) {
    // With a capacity of 256, 700 frames go in calls of 256, 256 and 188.
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(frames, chunk));
    block.setNumSamples(n);
    block.outputChanges.clear();
    process(block);
    if (out != nullptr) {
      for (std::int32_t i = 0; i < n; ++i) out->push_back({block.sample(0, i), block.sample(1, i)});
    }
    frames -= n;
  }
  block.setNumSamples(chunk);
}

void ProcessorHarness::setPlain(ProcessBlock& block, ParamId id, double plain, std::int32_t frames) {
  block.clearChanges();
  block.inputChanges.addQueue(static_cast<ParamID>(id))->add(0, plainToNormalized(id, plain));
  block.setNumSamples(frames);
  process(block);
}

void ProcessorHarness::trigger(ProcessBlock& block, std::int32_t frames) {
  block.clearChanges();
  // The release follows the press at the same offset, so the value rests at 0 and the next click
  // is a change again.
  block.inputChanges.addQueue(kTrigger)->add(0, 1.0).add(0, 0.0);
  block.setNumSamples(frames);
  process(block);
}

// Reads the block's current frame count, so call it before anything resizes the block.
Frames blockOutput(ProcessBlock& block) {
  Frames out;
  for (std::int32_t i = 0; i < block.data().numSamples; ++i) out.push_back({block.sample(0, i), block.sample(1, i)});
  return out;
}

// Searches from the end: with five frames and the last sound at index 2, the search stops two
// steps in and 5 - 2 = 3. Silent or empty input gives 0.
std::int64_t soundingFrames(const Frames& frames) {
  const auto last = std::find_if(frames.rbegin(), frames.rend(),
                                 [](const std::array<double, 2>& f) { return f[0] != 0.0 || f[1] != 0.0; });
  return frames.rend() - last;
}

::testing::AssertionResult sameFrames(const Frames& actual, const Frames& expected) {
  // Sizes first, so the loop below can index both lists with one counter.
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << actual.size() << " frames, not " << expected.size();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      return ::testing::AssertionFailure() << "frame " << i << " is (" << actual[i][0] << ", " << actual[i][1]
                                           << "), not (" << expected[i][0] << ", " << expected[i][1] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace riser::test

