// Soak: one processor per sample rate and sample size, driven for a long stretch of audio by a
// careless random host (random_host.h), and judged by what a host sees of it: the output audio
// and the phrase position it reports. Every block is checked: every output sample finite and
// strictly inside +-0.98, no allocation in process, the phrase position a fraction at the
// block's last frame. After each stretch a kStopAll point must bring the processor back: its
// 12 ms fade ends in exact silence, which lasts through a second of blocks without events, the
// last position reported then is 0, and a note sounds again through every layer and stage, so
// that a NaN or infinity the stop left in one of them would silence it.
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
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "block_text.h"
#include "params/number_text.h"
#include "params/options.h"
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

// Fewer seconds at the higher rates: the cost is per frame. At 384 kHz ten seconds were too
// few for the loud stretches to reach the clipper at every seed.
const SoakCase kCases[] = {
    {8000.0, kSample32, 400.0}, {8000.0, kSample64, 400.0},  {44100.0, kSample32, 80.0},
    {44100.0, kSample64, 80.0}, {96000.0, kSample32, 40.0},  {96000.0, kSample64, 40.0},
    {384000.0, kSample32, 20.0}, {384000.0, kSample64, 20.0},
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

/// Stretch blocks by what the host sees at their end. The position tells a rising phrase from
/// the rest; after the rise it is 0 and only the audio is left, which cannot tell a release, a
/// stop's fade and a ringing tail apart, nor an idle engine from a tail that rings on silently
/// (a bypass, an output turned down). Blocks without frames, output bus or reported position
/// are not counted.
struct BlockCounts {
  std::int64_t rising = 0;    // position above 0
  std::int64_t sounding = 0;  // position 0, some sample not 0: a release, a fade or a tail
  std::int64_t silent = 0;    // position 0, every sample exactly 0
};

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
      countBlock();
      host.fillStretchBlock(block);
    }
    stretchFrames += frames;
    return ::testing::AssertionSuccess();
  }

  /// A kStopAll point, then a second of blocks without points or events: from the last frame
  /// of its 12 ms fade on the output must be exactly 0, and the last phrase position reported
  /// must be 0. That is all the host sees: it cannot tell an idle engine from one counting down
  /// a silent tail, nor hear in silence a value that is not finite left in a stage; the probe
  /// after the recovery plays through every stage to find that.
  ::testing::AssertionResult recover() {
    lastPosition = std::numeric_limits<double>::quiet_NaN();  // none reported yet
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
    if (lastPosition != 0.0) {
      return failure("recovery") << "phrase position " << lastPosition << " a second after stop all";
    }
    return ::testing::AssertionSuccess();
  }

  /// After a recovery a note must sound through every stage: one note per noise colour (pink
  /// reads its rows, air its highpass), each with every sound parameter set to a moderate, open
  /// mix of all three layers, the gate, echo and reverb; after 50 ms of each the output must be
  /// well above silence (the reverb has come back by then, the echo only at fast tempos). A
  /// value that is not finite left anywhere on the way reaches the output: as a sample that is
  /// not finite, or, as the output stage turns those into 0 and its DC blocker keeps them, as
  /// silence. A new phrase clears the echo and reverb lines and restarts the gate's and the
  /// phrase's clocks, so what a stop left there never reaches it.
  ::testing::AssertionResult probe() {
    for (const NoiseType colour : {kNoisePink, kNoiseAir}) {
      if (auto result = probeNote(colour); !result) return result;
    }
    return ::testing::AssertionSuccess();
  }

  double peak() const { return peakOutput; }
  double stretchSeconds() const { return static_cast<double>(stretchFrames) / rate; }
  std::int64_t blocks() const { return blockIndex; }
  const BlockCounts& counts() const { return blockCounts; }

 private:
  static constexpr std::int64_t kNoSilence = std::int64_t{1} << 40;

  ::testing::AssertionResult probeNote(NoiseType colour) {
    constexpr std::int32_t kProbeBlock = 256;
    RandomHost::resetShape(block);
    block.setNumSamples(kProbeBlock);
    // Tone and texture are not computed at an inaudible level, so both sound here: a supersaw
    // chord plays all nine of the tone's oscillators, the metallic texture its modulators too.
    const double noiseType = colour;
    const struct {
      ParamId id;
      double plain;
    } settings[] = {{kTiming, 1},               {kFreeDuration, 60},        {kMotionCurve, 1},
                    {kLowLevel, 0},             {kMidiMode, 0},             {kDirection, 0},
                    {kNoiseType, noiseType},    {kNoiseLevel, 50},          {kToneType, kToneSupersaw},
                    {kChord, kChordMinor},      {kToneLevel, 50},           {kFxType, kFxMetallic},
                    {kFxLevel, 50},             {kFilterStart, 18000},      {kFilterEnd, 18000},
                    {kResonance, 0},            {kGateDepth, 40},           {kDrive, 0},
                    {kStereoWidth, 100},        {kEchoMix, 30},             {kReverbMix, 30},
                    {kOutput, 0},               {kBypass, 0}};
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
    // Three layers at half level, the gate at least 60 % open, through an open filter and a
    // plain tanh, with the reverb's first returns: about 0.2 to 0.5 over many seeds.
    if (!(peak > 0.1)) {
      return failure("probe") << "a note after the recovery stays silent with " << kNoiseTypeOptions[colour]
                              << " noise (peak " << peak << ")";
    }
    return ::testing::AssertionSuccess();
  }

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
      lastPosition = position->value;
    }
    return ::testing::AssertionSuccess();
  }

  void countBlock() {
    const ProcessData& data = block.data();
    const bool writing = data.numOutputs >= 1 && data.outputs != nullptr;
    const std::optional<ReportedPoint> position = block.reportedPhrasePosition();
    if (data.numSamples < 1 || !writing || !position) return;
    if (position->value > 0.0) {
      ++blockCounts.rising;
      return;
    }
    bool sounding = false;
    for (std::int32_t i = 0; i < data.numSamples && !sounding; ++i) {
      sounding = block.sample(0, i) != 0.0 || block.sample(1, i) != 0.0;
    }
    ++(sounding ? blockCounts.sounding : blockCounts.silent);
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
  double lastPosition = 0.0;  // the last phrase position reported
  BlockCounts blockCounts;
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

  const BlockCounts& s = run.counts();
  std::printf("soak %g Hz %d-bit: %.1f s of audio in %lld blocks, peak %.6f; blocks rising %lld, sounding after "
              "a phrase %lld, silent %lld\n",
              c.sampleRate, c.sampleSize == kSample32 ? 32 : 64, run.stretchSeconds(),
              static_cast<long long>(run.blocks()), run.peak(), static_cast<long long>(s.rising),
              static_cast<long long>(s.sounding), static_cast<long long>(s.silent));
  // The run must have risen, sounded on after phrases and fallen silent, and driven the clipper
  // hard, or it proved little. The host's view cannot show which of a release, a fade or a tail
  // sounded, nor that the engine was idle rather than ringing on silently.
  EXPECT_GT(s.rising, 0);
  EXPECT_GT(s.sounding, 0);
  EXPECT_GT(s.silent, 0);
  EXPECT_GT(run.peak(), 0.9);
}

std::string caseName(const ::testing::TestParamInfo<SoakCase>& info) {
  return "Rate" + std::to_string(static_cast<long>(info.param.sampleRate)) +
         (info.param.sampleSize == kSample32 ? "Float" : "Double");
}

INSTANTIATE_TEST_SUITE_P(RatesAndSampleSizes, Soak, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace riser::test
