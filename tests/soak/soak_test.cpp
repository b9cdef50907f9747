// Soak: one processor per sample rate and sample size, driven for a long stretch of audio by a
// careless random host (random_host.h). Every block is checked: every output sample finite and
// strictly inside +-0.98, no allocation in process, the phrase position a fraction at the
// block's last frame. After each stretch a kStopAll point must bring the engine back: its 12 ms
// fade ends in exact silence, and after a second of blocks without events the engine is idle
// with only finite state, and a plain note sounds again.
//
// Run time is bounded for the test command (about 10 to 20 s in a Release build). For a longer
// manual soak, ASCENTRA_SOAK_SECONDS=<seconds> renders that many seconds of audio per case
// (e.g. 3600 for an hour at every rate) and ASCENTRA_SOAK_SEED=<number> starts from another seed;
// a failure prints the seed that reproduces it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>

#include "block_text.h"
#include "params/number_text.h"
#include "processor/processor.h"
#include "params/value_mapping.h"
#include "random_host.h"
#include "support/allocation_counter.h"
#include "support/process_block.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kCeiling = 0.98;
constexpr std::uint64_t kDefaultSeed = 0x5EEDA5CE17A0001ull;

struct SoakCase {
  double sampleRate;
  std::int32_t sampleSize;
  double seconds;  // of audio in the stretches, recoveries not counted
};

void PrintTo(const SoakCase& c, std::ostream* out) {
  *out << c.sampleRate << " Hz, " << (c.sampleSize == kSample32 ? 32 : 64) << "-bit, " << c.seconds << " s";
}

// Fewer seconds at the higher rates: the cost is per frame.
const SoakCase kCases[] = {
    {8000.0, kSample32, 400.0}, {8000.0, kSample64, 400.0},  {44100.0, kSample32, 80.0},
    {44100.0, kSample64, 80.0}, {96000.0, kSample32, 40.0},  {96000.0, kSample64, 40.0},
    {384000.0, kSample32, 10.0}, {384000.0, kSample64, 10.0},
};

double environmentNumber(const char* name, double fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  const NumberPrefix number = parseLeadingNumber(text);
  return number.length != 0 && std::isfinite(number.value) && number.value > 0.0 ? number.value : fallback;
}

std::uint64_t baseSeed() {
  const char* text = std::getenv("ASCENTRA_SOAK_SEED");
  if (text == nullptr || *text == '\0') return kDefaultSeed;
  return std::strtoull(text, nullptr, 0);
}

std::string hex(std::uint64_t v) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
  return text;
}

/// Blocks seen in each phrase state, read from the engine after each block of a stretch.
struct StateCounts {
  std::int64_t rising = 0;
  std::int64_t releasing = 0;
  std::int64_t fading = 0;
  std::int64_t ringing = 0;
  std::int64_t idle = 0;
};

bool isIdle(const PhraseEnvelope& p) {
  return !p.isActive() && !p.isReleasing() && p.tailFrames() <= 0.0 && p.envelope() < 1e-10;
}

/// The first stage of the engine that remembers a value that is not a finite number, or null. A
/// NaN or infinity left in a filter, a phase or the phrase clock would survive a stop and spoil
/// every later phrase.
const char* firstNonFiniteStage(const Engine& e) {
  if (!e.phrase().isFinite()) return "phrase envelope";
  if (!e.gate().isFinite()) return "gate";
  if (!e.filter().isFinite()) return "filter";
  if (!e.noise().isFinite()) return "noise";
  if (!e.tone().isFinite()) return "tone";
  if (!e.texture().isFinite()) return "texture";
  if (!e.output().isFinite()) return "output";
  if (!e.reverb().isFinite()) return "reverb";
  return nullptr;
}

/// Fills the frames the block will render with NaN, so that a frame left unwritten fails.
void poisonOutputs(ProcessData& data) {
  const std::int32_t frames = std::max(data.numSamples, 0);
  AudioBusBuffers& bus = data.outputs[0];
  for (std::int32_t ch = 0; ch < 2; ++ch) {
    if (data.symbolicSampleSize == kSample32) {
      std::fill_n(bus.channelBuffers32[ch], frames, std::numeric_limits<float>::quiet_NaN());
    } else {
      std::fill_n(bus.channelBuffers64[ch], frames, std::numeric_limits<double>::quiet_NaN());
    }
  }
}

class SoakRun {
 public:
  SoakRun(const SoakCase& soakCase, std::uint64_t seed)
      : rate(soakCase.sampleRate),
        sampleSize(soakCase.sampleSize),
        processor(owned(new Processor())),
        block(RandomHost::kLargestBlock, soakCase.sampleSize),
        host(seed),
        // The fade counts down 0.012 x rate frames and ends, its output fade at 0, on its
        // ceil(0.012 x rate)-th frame: that many frames minus one still sound.
        fadeFrames(static_cast<std::int64_t>(std::ceil(0.012 * soakCase.sampleRate)) - 1) {}

  ::testing::AssertionResult setUp() {
    if (processor->initialize(nullptr) != kResultOk) return ::testing::AssertionFailure() << "initialize failed";
    ProcessSetup setup{kRealtime, sampleSize, RandomHost::kMaxSamplesPerBlock, rate};
    if (processor->setupProcessing(setup) != kResultOk) return ::testing::AssertionFailure() << "set-up refused";
    processor->setActive(true);
    processor->setProcessing(true);
    return ::testing::AssertionSuccess();
  }

  void tearDown() {
    processor->setProcessing(false);
    processor->setActive(false);
    processor->terminate();
  }

  /// One stretch of random blocks worth `seconds` of audio, opened by a block that moves every
  /// parameter at once; a loud one keeps the levels near the top.
  ::testing::AssertionResult stretch(double seconds, bool loud) {
    ++stretchIndex;
    host.beginStretch(loud);
    const auto target = static_cast<std::int64_t>(seconds * rate);
    std::int64_t frames = 0;
    host.fillSceneBlock(block);
    while (frames < target) {
      if (auto result = processChecked("stretch", kNoSilence); !result) return result;
      frames += std::max(block.data().numSamples, 0);
      countState();
      host.fillStretchBlock(block);
    }
    stretchFrames += frames;
    return ::testing::AssertionSuccess();
  }

  /// A kStopAll point, then a second of blocks without points or events: from the last frame
  /// of its 12 ms fade on the output must be exactly 0, and the engine must end idle with
  /// finite state.
  ::testing::AssertionResult recover() {
    const std::int32_t offset = host.fillStopBlock(block);
    const std::int32_t stopFrames = std::max(block.data().numSamples, 0);
    // Frames from the start of the current block to the first silent frame.
    std::int64_t untilSilent = stopFrames >= 1 ? offset + fadeFrames : fadeFrames;
    if (auto result = processChecked("stop", untilSilent); !result) return result;
    untilSilent -= stopFrames;
    std::int64_t quietFrames = stopFrames >= 1 ? stopFrames - offset : 0;
    while (quietFrames < static_cast<std::int64_t>(rate)) {
      // Until the fade is over the transport holds still: a transport stop would restart it.
      host.fillQuietBlock(block, untilSilent <= 0);
      if (auto result = processChecked("recovery", std::max<std::int64_t>(untilSilent, 0)); !result) return result;
      const std::int32_t frames = std::max(block.data().numSamples, 0);
      untilSilent -= frames;
      quietFrames += frames;
    }
    const PhraseEnvelope& p = processor->engine().phrase();
    if (!isIdle(p) || p.envelope() != 0.0) {
      return failure("recovery") << "not idle a second after stop all: active " << p.isActive() << ", releasing "
                                 << p.isReleasing() << ", tail " << p.tailFrames() << ", envelope " << p.envelope();
    }
    if (const char* stage = firstNonFiniteStage(processor->engine())) {
      return failure("recovery") << "non-finite " << stage;
    }
    return ::testing::AssertionSuccess();
  }

  /// After a recovery a plain note must sound: every sound parameter set to a loud, open noise
  /// and a note-on; after 50 ms the output must be well above silence.
  ::testing::AssertionResult probe() {
    constexpr std::int32_t kProbeBlock = 256;
    RandomHost::resetShape(block);
    block.setNumSamples(kProbeBlock);
    const struct {
      ParamId id;
      double plain;
    } settings[] = {{kTiming, 1},       {kFreeDuration, 60}, {kMotionCurve, 1},   {kLowLevel, 0},
                    {kMidiMode, 0},     {kNoiseType, 0},     {kNoiseLevel, 100},  {kToneLevel, 0},
                    {kFxLevel, 0},      {kFilterStart, 18000}, {kFilterEnd, 18000}, {kResonance, 0},
                    {kGateDepth, 0},    {kDrive, 0},         {kStereoWidth, 100}, {kEchoMix, 0},
                    {kReverbMix, 0},    {kOutput, 0},        {kBypass, 0},        {kDirection, 0}};
    for (const auto& s : settings) block.inputChanges.addQueue(s.id)->add(0, plainToNormalized(s.id, s.plain));
    block.events.add(host::noteOnEvent(0, 60, 1.0f));

    const auto total = static_cast<std::int64_t>(0.1 * rate);
    double peak = 0.0;
    for (std::int64_t frames = 0; frames < total; frames += kProbeBlock) {
      if (auto result = processChecked("probe", kNoSilence); !result) return result;
      if (frames >= total / 2) {
        for (std::int32_t i = 0; i < kProbeBlock; ++i) peak = std::max(peak, std::fabs(block.sample(0, i)));
      }
      RandomHost::resetShape(block);
    }
    // Uniform white noise at half scale through an open filter and a plain tanh.
    if (!(peak > 0.1)) return failure("probe") << "a note after the recovery stays silent (peak " << peak << ")";
    return ::testing::AssertionSuccess();
  }

  double peak() const { return peakOutput; }
  double stretchSeconds() const { return static_cast<double>(stretchFrames) / rate; }
  std::int64_t blocks() const { return blockIndex; }
  const StateCounts& states() const { return counts; }

 private:
  static constexpr std::int64_t kNoSilence = std::int64_t{1} << 40;

  ::testing::AssertionResult failure(const char* phase) {
    return ::testing::AssertionFailure() << "stretch " << stretchIndex << ", block " << blockIndex << " (" << phase
                                         << "):\n"
                                         << describeBlock(block.data()) << "problem: ";
  }

  /// One process call with every per-block check; output frames from `silentFrom` on must be
  /// exactly zero.
  ::testing::AssertionResult processChecked(const char* phase, std::int64_t silentFrom) {
    ++blockIndex;
    ProcessData& data = block.data();
    const bool writing = data.numOutputs >= 1 && data.outputs != nullptr;
    if (writing) poisonOutputs(data);

    AllocationScope allocations;
    const tresult result = processor->process(data);
    const std::size_t allocated = allocations.count();

    if (allocated != 0) return failure(phase) << allocated << " allocations in process";
    if (result != kResultOk) return failure(phase) << "process returned " << result;

    const std::int32_t frames = std::max(data.numSamples, 0);
    if (writing) {
      for (std::int32_t i = 0; i < frames; ++i) {
        for (std::int32_t ch = 0; ch < 2; ++ch) {
          const double v = block.sample(ch, i);
          if (!(std::fabs(v) < kCeiling)) {
            return failure(phase) << "channel " << ch << " frame " << i << " is " << v;
          }
          if (i >= silentFrom && v != 0.0) {
            return failure(phase) << "channel " << ch << " frame " << i << " is " << v << " after the stop's fade";
          }
          peakOutput = std::max(peakOutput, std::fabs(v));
        }
      }
    }

    if (data.outputParameterChanges != nullptr) {
      const std::optional<ReportedPoint> position = block.reportedPhrasePosition();
      const std::int64_t lastFrame = std::max<std::int64_t>(std::int64_t{data.numSamples} - 1, 0);
      if (!position) return failure(phase) << "no phrase position reported";
      if (position->sampleOffset != lastFrame) {
        return failure(phase) << "phrase position at offset " << position->sampleOffset << ", not " << lastFrame;
      }
      if (!(position->value >= 0.0 && position->value <= 1.0)) {
        return failure(phase) << "phrase position " << position->value;
      }
    }
    return ::testing::AssertionSuccess();
  }

  void countState() {
    const PhraseEnvelope& p = processor->engine().phrase();
    if (p.isActive()) {
      ++counts.rising;
    } else if (p.isReleasing()) {
      ++(p.isFading() ? counts.fading : counts.releasing);
    } else if (isIdle(p)) {
      ++counts.idle;
    } else {
      ++counts.ringing;
    }
  }

  double rate;
  std::int32_t sampleSize;
  IPtr<Processor> processor;
  ProcessBlock block;
  RandomHost host;
  std::int64_t fadeFrames;
  std::int64_t stretchIndex = 0;
  std::int64_t blockIndex = 0;
  std::int64_t stretchFrames = 0;
  double peakOutput = 0.0;
  StateCounts counts;
};

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, RandomHostNeverBreaksTheEngine) {
  const SoakCase& c = GetParam();
  const double seconds = environmentNumber("ASCENTRA_SOAK_SECONDS", c.seconds);
  const std::uint64_t base = baseSeed();
  // One seed per case, mixed from the base, the rate and the sample size.
  const std::uint64_t seed = SoakRandom(SoakRandom(base).next() + static_cast<std::uint64_t>(c.sampleRate) * 2 +
                                        static_cast<std::uint64_t>(c.sampleSize))
                                 .next();
  std::ostringstream trace;
  trace << "soak seed " << hex(seed) << "; replay with ASCENTRA_SOAK_SEED=" << hex(base)
        << " ASCENTRA_SOAK_SECONDS=" << seconds << " and this test's --gtest_filter";
  SCOPED_TRACE(trace.str());

  SoakRun run(c, seed);
  ASSERT_TRUE(run.setUp());
  // Stretches of about a minute at most, and at least six, each ended by a recovery.
  const int stretches = std::max(6, static_cast<int>(std::ceil(seconds / 60.0)));
  SoakRandom lengths(seed + 1);
  for (int k = 0; k < stretches; ++k) {
    ASSERT_TRUE(run.stretch(seconds / stretches * (0.5 + lengths.unit()), k % 2 == 0));
    ASSERT_TRUE(run.recover());
    ASSERT_TRUE(run.probe());
  }
  run.tearDown();

  const StateCounts& s = run.states();
  std::printf("soak %g Hz %d-bit: %.1f s of audio in %lld blocks, peak %.6f; blocks rising %lld, releasing %lld, "
              "fading %lld, ringing %lld, idle %lld\n",
              c.sampleRate, c.sampleSize == kSample32 ? 32 : 64, run.stretchSeconds(),
              static_cast<long long>(run.blocks()), run.peak(), static_cast<long long>(s.rising),
              static_cast<long long>(s.releasing), static_cast<long long>(s.fading),
              static_cast<long long>(s.ringing), static_cast<long long>(s.idle));
  // The run must have gone through every phrase state (a ringing tail follows only a normal
  // release run to its end) and driven the clipper hard, or it proved little.
  EXPECT_GT(s.rising, 0);
  EXPECT_GT(s.fading, 0);
  EXPECT_GT(s.ringing, 0);
  EXPECT_GT(s.idle, 0);
  EXPECT_GT(run.peak(), 0.9);
}

std::string caseName(const ::testing::TestParamInfo<SoakCase>& info) {
  return "Rate" + std::to_string(static_cast<long>(info.param.sampleRate)) +
         (info.param.sampleSize == kSample32 ? "Float" : "Double");
}

INSTANTIATE_TEST_SUITE_P(RatesAndSampleSizes, Soak, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace riser::test
