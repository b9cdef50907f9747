// The whole engine: the sound against a plain reference implementation, echo and reverb over
// the dry signal, and the output's guarantees (silence, fades, ceiling, determinism, sample
// sizes, rates).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "dsp/engine.h"
#include "engine_harness.h"
#include "params/value_mapping.h"
#include "reference_engine.h"

namespace riser::test {
namespace {

/// The heaviest sound the parameters allow.
const std::vector<PlainSetting> kLoud = {
    {kTiming, 1},      {kFreeDuration, 8}, {kToneType, 2},  {kChord, 4},        {kToneLevel, 100},
    {kFxType, 3},      {kFxLevel, 100},    {kNoiseType, 1}, {kNoiseLevel, 100}, {kGateDepth, 100},
    {kGateStart, 0},   {kGateEnd, 4},      {kDrive, 24},    {kEchoMix, 70},     {kReverbMix, 70},
    {kPitchRange, 48}, {kOutput, 0},       {kLowLevel, 0},  {kResonance, 90},
};

// Overrides go at the end because normalizedSettings applies the list in order and the last entry
// for an id wins: kLoud sets kFreeDuration to 8, and an appended 0.25 replaces it. The base is
// taken by value, so kLoud itself stays as it is.
std::vector<PlainSetting> with(std::vector<PlainSetting> base, std::initializer_list<PlainSetting> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Takes the larger channel over the half-open range [from, to). The end is clamped to the frames
// there are, so the default covers the whole run, and an empty range gives 0.
double peakOf(const Frames& frames, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  double peak = 0.0;
  for (std::size_t n = from; n < std::min(to, frames.size()); ++n) {
    peak = std::max({peak, std::fabs(frames[n][0]), std::fabs(frames[n][1])});
  }
  return peak;
}

/// A phrase started by the trigger at frame 0, rendered for `frames` frames.
Frames triggered(EngineHarness& h, std::int64_t frames) {
  // Called without a frame count, the trigger renders nothing, so element 0 of the result is the
  // phrase's first frame.
  h.trigger();
  return h.render(frames);
}

// --- Against the reference -------------------------------------------------------------------

struct Change {
  // The change is made just before this frame is rendered, so this is the first frame that can
  // show it. Changes that share a frame are applied in list order.
  int frame;
  ParamId id;
  double plain;
};

struct SoundCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and use only
  // letters, digits and underscores.
  const char* name;
  double rate;
  double tempo;  // 0: no host tempo
  std::vector<PlainSetting> settings;
  std::vector<Change> changes;
  int frames;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

// The plain value after a round trip through the normalized one. The engine is given normalized
// values, so the reference must start from the same rounded result, or the mapping's own error
// would count as a difference in sound.
double mapped(ParamId id, double plain) { return normalizedToPlain(id, plainToNormalized(id, plain)); }

// Steps single frames so that a change can land on any frame. The trigger is pressed before frame
// 0 and ahead of that frame's changes, the same order runReference keeps.
Frames runEngine(const SoundCase& c) {
  EngineHarness h(c.settings, c.rate);
  h.setTransport(c.tempo);
  Frames out;
  for (int n = 0; n < c.frames; ++n) {
    if (n == 0) h.engine().setParameter(kTrigger, 1.0);
    for (const Change& change : c.changes) {
      if (change.frame == n) h.engine().setParameter(change.id, plainToNormalized(change.id, change.plain));
    }
    const StereoFrame f = h.engine().renderFrame();
    out.push_back({f.left, f.right});
  }
  return out;
}

Frames runReference(const SoundCase& c) {
  const std::array<double, kParamCount> normalized = normalizedSettings(c.settings);
  std::array<double, kParamCount> plain{};
  // Every parameter, defaults included, is mapped back from the normalized set the engine loads,
  // so both sides start from equal values.
  for (std::uint32_t id = 0; id < plain.size(); ++id) plain[id] = normalizedToPlain(id, normalized[id]);
  ReferenceEngine ref(plain, c.rate);
  // Four beats per bar is what setTransport assumes in runEngine, where only the tempo is passed.
  ref.setHost(c.tempo, 4.0);
  Frames out;
  for (int n = 0; n < c.frames; ++n) {
    if (n == 0) ref.trigger();
    for (const Change& change : c.changes) {
      if (change.frame == n) ref.setPlain(change.id, mapped(change.id, change.plain));
    }
    out.push_back(ref.frame());
  }
  return out;
}

class AgainstReference : public ::testing::TestWithParam<SoundCase> {};

TEST_P(AgainstReference, OutputMatchesThePlainFormulasUpToRounding) {
  const SoundCase& c = GetParam();
  const Frames engine = runEngine(c);
  const Frames reference = runReference(c);
  // The loop below indexes both runs by the engine's length, so a mismatch has to stop the test
  // here.
  ASSERT_EQ(engine.size(), reference.size());
  double worst = 0.0;
  std::size_t worstAt = 0;
  for (std::size_t n = 0; n < engine.size(); ++n) {
    for (int ch = 0; ch < 2; ++ch) {
      const double d = std::fabs(engine[n][ch] - reference[n][ch]);
      if (!(d <= worst)) {
        worst = d;
        worstAt = n;
      }
    }
  }
  EXPECT_LT(worst, 1e-9) << "largest difference at frame " << worstAt;
  // Two silent runs would agree perfectly, so the case must also prove that it is audible.
  EXPECT_GT(peakOf(reference), 0.01) << "the case should make sound";
}

// With kTiming at 1 the phrase lasts kFreeDuration seconds, which places the changes. In "Default"
// 0.5 s is 24000 frames, so the change at 36000 comes after the phrase; in "Loudest" 1.0 s is
// 48000 frames, so those at 28800 and 30000 fall inside it.
const SoundCase kSoundCases[] = {
    {"Default",
     48000.0,
     127.3,
     {{kTiming, 1}, {kFreeDuration, 0.5}, {kEnding, 1}, {kRelease, 0.2}},
     {{36000, kOutput, -3.0}},
     57600},
    {"Loudest",
     48000.0,
     127.3,
     with(kLoud, {{kFreeDuration, 1.0}, {kEnding, 0}, {kMotionCurve, 1.5}}),
     {{28800, kFilterEnd, 3000.0}, {30000, kResonance, 70.0}},
     62400},
    {"SquareChordSirenAirDownward",
     48000.0,
     111.7,
     {{kTiming, 1},      {kFreeDuration, 0.8}, {kEnding, 1},    {kRelease, 0.3},  {kToneType, 3},
      {kChord, 1},       {kToneLevel, 80},     {kFxType, 0},    {kFxLevel, 80},   {kNoiseType, 2},
      {kNoiseLevel, 60}, {kMotionCurve, 2.7},  {kDirection, 1}, {kResonance, 80}, {kFilterStart, 16000},
      {kFilterEnd, 250}, {kStereoWidth, 150},  {kOutput, -3},   {kGateDepth, 50}, {kGateStart, 1},
      {kGateEnd, 3}},
     {{28800, kChord, 5}, {28800, kToneType, 4}, {30000, kDrive, 12}, {31000, kFxType, 1}, {33600, kNoiseType, 1}},
     62400},
    {"SineShimmerAt8kHzFallbackTempo",
     8000.0,
     0.0,
     {{kTiming, 0},
      {kDuration, 2},
      {kFallbackTempo, 97},
      {kToneType, 0},
      {kChord, 5},
      {kToneLevel, 100},
      {kFxType, 2},
      {kFxLevel, 100},
      {kTranspose, 24},
      {kPitchRange, 48},
      {kMotionCurve, 0.5},
      {kEchoMix, 50}},
     {},
     9600},
    {"SawFifthLaserAt96kHz",
     96000.0,
     140.9,
     {{kTiming, 1},
      {kFreeDuration, 0.3},
      {kToneType, 1},
      {kChord, 3},
      {kFxType, 1},
      {kFxLevel, 60},
      {kMotionCurve, 1},
      {kGateDepth, 80},
      {kGateStart, 2},
      {kGateEnd, 4}},
     {},
     48000},
};

INSTANTIATE_TEST_SUITE_P(Sounds, AgainstReference, ::testing::ValuesIn(kSoundCases),
                         [](const ::testing::TestParamInfo<SoundCase>& sound) { return sound.param.name; });

// --- Echo and reverb over the dry signal -----------------------------------------------------

struct SpaceRun {
  Frames frames;
  // Both positions are read after the last frame; they show whether the delay lines ran even when
  // nothing of them is heard.
  std::size_t echoWriteIndex;
  std::size_t combPosition;
};

/// A phrase of noise at 120 BPM (an echo tap of exactly 18000 frames) with the given mixes, from
/// an engine with or without its delay lines.
SpaceRun spaceRun(bool prepared, double echoMix, double reverbMix, int frames) {
  // A bare Engine instead of the harness, whose constructor always calls prepare and so could not
  // give the run without delay lines.
  Engine engine;
  if (prepared) {
    EXPECT_TRUE(engine.prepare(48000.0));
  }
  engine.loadValues(normalizedSettings({{kTiming, 1}, {kFreeDuration, 2}, {kLowLevel, 0}, {kNoiseLevel, 100},
                                        {kToneLevel, 0}, {kFxLevel, 0}, {kEchoMix, echoMix},
                                        {kReverbMix, reverbMix}}));
  engine.reset();
  engine.setTransport({120.0, 4.0, true});
  engine.setParameter(kTrigger, 1.0);
  SpaceRun run{{}, 0, 0};
  for (int n = 0; n < frames; ++n) {
    const StereoFrame f = engine.renderFrame();
    run.frames.push_back({f.left, f.right});
  }
  run.echoWriteIndex = engine.echo().writeIndex();
  run.combPosition = engine.reverb().combPosition(0);
  return run;
}

/// The first frame from `from` on where the two runs differ, or -1.
int firstDifference(const Frames& a, const Frames& b, std::size_t from = 0) {
  // Compares exactly, without a tolerance, and only over the length both runs share, so -1 means
  // bit-for-bit equal values there.
  for (std::size_t n = from; n < std::min(a.size(), b.size()); ++n) {
    if (a[n][0] != b[n][0] || a[n][1] != b[n][1]) return static_cast<int>(n);
  }
  return -1;
}

TEST(EngineSpace, EchoAndReverbAddOnTopOfTheDryByTheirMix) {
  // Long enough to pass the echo tap at 18000 frames, which at 120 BPM (24000 frames a beat) is
  // three quarters of a beat.
  constexpr int kFrames = 20000;
  const SpaceRun dry = spaceRun(true, 0, 0, kFrames);
  EXPECT_GT(peakOf(dry.frames), 0.01) << "the noise sounds";
  // With both mixes at 0 the lines still run, but nothing of them is heard: the same as an
  // engine without lines, through which the dry signal passes alone whatever the mixes.
  EXPECT_EQ(dry.echoWriteIndex, static_cast<std::size_t>(kFrames));
  // The comb has wrapped 14 times by now: 20000 - 14 * 1426 = 36. The echo's write index above has
  // not wrapped yet.
  EXPECT_EQ(dry.combPosition, static_cast<std::size_t>(kFrames % 1426));
  const SpaceRun bare = spaceRun(false, 0, 0, kFrames);
  const SpaceRun bareMixed = spaceRun(false, 70, 70, kFrames);
  EXPECT_EQ(firstDifference(bare.frames, dry.frames), -1);
  EXPECT_EQ(firstDifference(bareMixed.frames, dry.frames), -1);
  EXPECT_EQ(bareMixed.echoWriteIndex, 0u) << "without lines nothing moves";
  EXPECT_EQ(bareMixed.combPosition, 0u);

  // The echo is heard from its tap on, the reverb from its shortest comb's length (1426 frames).
  const SpaceRun echo = spaceRun(true, 70, 0, kFrames);
  const int echoFrom = firstDifference(echo.frames, dry.frames);
  // A difference before frame 18000 would mean the echo sounds ahead of its tap; the upper bound
  // leaves ten frames for it to show in the output.
  EXPECT_GE(echoFrom, 18000);
  EXPECT_LT(echoFrom, 18010);
  const SpaceRun reverb = spaceRun(true, 0, 70, kFrames);
  const int reverbFrom = firstDifference(reverb.frames, dry.frames);
  EXPECT_GE(reverbFrom, 1426);
  EXPECT_LT(reverbFrom, 1436);
}

TEST(EngineSpace, ANewPhraseRestartsTheGateAndNeverHearsTheLastOnesEchoOrReverb) {
  EngineHarness h({{kTiming, 1}, {kFreeDuration, 4}, {kGateDepth, 100}, {kEchoMix, 70}, {kReverbMix, 70}});
  h.setTransport(120.0);
  h.trigger(30000);
  // These three make sure the state has moved, as zeros after the retrigger would otherwise prove
  // nothing. The comb is not back at its start by chance either: 30000 % 1426 is 54.
  ASSERT_NE(h.engine().echo().writeIndex(), 0u);
  ASSERT_NE(h.engine().reverb().combPosition(0), 0u);
  ASSERT_NE(h.engine().gate().phase(), 0.0);
  // A retrigger: the lines are silenced and written from their start, the gate's clock starts
  // again, before the new phrase's first frame.
  h.engine().noteOn(64, 1.0, -1);
  // No frame is rendered after noteOn, so these checks see what the call itself did. The first
  // phrase lasts 4 s, or 192000 frames, and is still running when the note arrives.
  EXPECT_EQ(h.engine().echo().writeIndex(), 0u);
  for (std::size_t k = 0; k < 8; ++k) EXPECT_EQ(h.engine().reverb().combPosition(k), 0u) << k;
  EXPECT_EQ(h.engine().gate().phase(), 0.0);
}

// --- Output guarantees -----------------------------------------------------------------------

TEST(EngineOutput, ZeroWidthGivesIdenticalChannels) {
  EngineHarness h(with(kLoud, {{kStereoWidth, 0}}));
  const Frames out = triggered(h, 48000);
  for (std::size_t n = 0; n < out.size(); ++n) ASSERT_EQ(out[n][0], out[n][1]) << n;
  // Two silent channels would be identical too, so the sound has to be loud as well.
  EXPECT_GT(peakOf(out), 0.1);

  // Full width keeps the layers' own stereo difference.
  EngineHarness wide(kLoud);
  const Frames stereo = triggered(wide, 4800);
  double difference = 0.0;
  for (const auto& f : stereo) difference = std::max(difference, std::fabs(f[0] - f[1]));
  EXPECT_GT(difference, 0.01);
}

TEST(EngineOutput, BypassSilencesTheOutputWhileTheEngineRuns) {
  EngineHarness h(with(kLoud, {{kBypass, 1}}));
  // Read before the trigger, to be compared with the state after the muted frames.
  const std::uint32_t rngBefore = h.engine().noise().generatorState();
  const Frames muted = triggered(h, 24000);
  EXPECT_EQ(peakOf(muted), 0.0);
  EXPECT_TRUE(h.engine().phrase().isActive());
  EXPECT_NEAR(h.engine().phrase().elapsed(), 24000.0 / 48000.0, 1e-9) << "the phrase clock runs";
  EXPECT_NE(h.engine().noise().generatorState(), rngBefore) << "the noise generator draws";
  EXPECT_NE(h.engine().echo().writeIndex(), 0u) << "the echo runs";

  // Bypass is stepped: switching it off is heard at once.
  h.setPlain(kBypass, 0);
  // setPlain renders no frames by default, so these 512 frames, under 11 ms, start right at the
  // switch.
  EXPECT_GT(peakOf(h.render(512)), 0.01);
}

TEST(EngineOutput, CutEndingReachesExactSilenceInFiveMillisecondsEchoAndReverbIncluded) {
  EngineHarness h(with(kLoud, {{kFreeDuration, 0.25}, {kEnding, 0}}));
  // Two more seconds follow the phrase, so that a late echo or a reverb tail would be caught.
  const Frames out = triggered(h, 12000 + 96000);
  // The phrase runs 12000 frames (0.25 s); the 240-frame fade follows.
  EXPECT_GT(peakOf(out, 11000, 12000), 0.05) << "loud up to the end";
  EXPECT_GT(peakOf(out, 12000, 12120), 0.0) << "a fade, not a jump";
  // 240 frames are 5 ms at 48 kHz. The check starts at 12241, one frame past 12000 + 240, and asks
  // for exact zeros, which a decaying tail from the mixes of 70 would not give.
  for (std::size_t n = 12001 + 240; n < out.size(); ++n) {
    ASSERT_EQ(out[n][0], 0.0) << n;
    ASSERT_EQ(out[n][1], 0.0) << n;
  }
}

TEST(EngineOutput, StopAllAndTransportStopFadeToExactSilenceInTwelveMilliseconds) {
  for (bool transport : {false, true}) {
    SCOPED_TRACE(transport ? "transport stop" : "stop all");
    EngineHarness h(kLoud);
    // Both passes start with a playing transport, so that the later call with false is a change
    // from playing to stopped. The tempo of 0 stands for no host tempo.
    h.setTransport(0.0, 4.0, true);
    // Half a second into a phrase of 8 s, so the stop meets full sound; the frames themselves are
    // not needed.
    triggered(h, 24000);
    if (transport) {
      h.setTransport(0.0, 4.0, false);
    } else {
      h.engine().setParameter(kStopAll, 1.0);
    }
    const Frames out = h.render(1 + 48000);
    EXPECT_GT(peakOf(out, 0, 100), 0.01) << "still sounding as the fade starts";
    // 576 frames at 48 kHz.
    for (std::size_t n = 576; n < out.size(); ++n) {
      ASSERT_EQ(out[n][0], 0.0) << n;
      ASSERT_EQ(out[n][1], 0.0) << n;
    }
  }
}

TEST(EngineOutput, NeverReachesTheCeilingAtFullDriveAndOutput) {
  for (double rate : {8000.0, 48000.0, 384000.0}) {
    SCOPED_TRACE(rate);
    EngineHarness h(kLoud, rate);
    // 2.5 seconds whatever the rate: 20000 frames at 8 kHz, 960000 at 384 kHz.
    const Frames out = triggered(h, static_cast<std::int64_t>(2.5 * rate));
    for (const auto& f : out) {
      ASSERT_TRUE(std::isfinite(f[0]) && std::isfinite(f[1]));
      ASSERT_LT(std::fabs(f[0]), 0.98);
      ASSERT_LT(std::fabs(f[1]), 0.98);
    }
    // Staying under 0.98 means little for a quiet signal, so the output must also come well up
    // towards it.
    EXPECT_GT(peakOf(out), 0.5) << "it is loud";
  }
}

TEST(EngineOutput, TwoInstancesTriggeredAlikeGiveIdenticalOutput) {
  EngineHarness first(kLoud);
  EngineHarness second(kLoud);
  first.trigger();
  second.trigger();
  // Neither block size divides 30000, so both runs end on a short call: 117 blocks of 256 leave 48
  // frames, and 42 blocks of 700 leave 600.
  const Frames a = first.renderInBlocks<double>(30000, 256);
  const Frames b = second.renderInBlocks<double>(30000, 700);  // other block sizes change nothing
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t n = 0; n < a.size(); ++n) ASSERT_EQ(a[n], b[n]) << n;
}

TEST(EngineOutput, ThirtyTwoBitOutputIsTheFloatOfTheSixtyFourBitOutput) {
  EngineHarness wide(kLoud);
  EngineHarness narrow(kLoud);
  wide.trigger();
  narrow.trigger();
  const Frames d = wide.renderInBlocks<double>(20000, 512);
  const Frames f = narrow.renderInBlocks<float>(20000, 512);
  for (std::size_t n = 0; n < d.size(); ++n) {
    // renderInBlocks returns doubles for both sample types. Widening a float to double is exact,
    // so the cast back recovers the very sample the engine wrote, and the comparison needs no
    // tolerance.
    ASSERT_EQ(static_cast<float>(d[n][0]), static_cast<float>(f[n][0])) << n;
    ASSERT_EQ(static_cast<float>(d[n][1]), static_cast<float>(f[n][1])) << n;
  }
}

}  // namespace
}  // namespace riser::test
