// The transport as the processor reads it from the host's process context, and what a stop of
// processing does to it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kRate = 48000.0;

TEST(ProcessorTransport, TheContextGivesTempoTimeSignatureAndPlayStateOnlyWhereValid) {
  struct Case {
    const char* name;
    std::uint32_t state;
    double tempo;
    std::int32_t numerator, denominator;
    Transport expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  constexpr std::uint32_t kTempo = ProcessContext::kTempoValid;
  constexpr std::uint32_t kSig = ProcessContext::kTimeSigValid;
  constexpr std::uint32_t kPlay = ProcessContext::kPlaying;
  const Case cases[] = {
      {"nothing valid, stopped", 0, 120.0, 3, 4, {0.0, 4.0, false}},
      {"tempo", kTempo, 120.0, 3, 4, {120.0, 4.0, false}},
      {"tempo NaN", kTempo, std::nan(""), 4, 4, {0.0, 4.0, false}},
      {"tempo infinite", kTempo, inf, 4, 4, {0.0, 4.0, false}},
      {"tempo 0", kTempo, 0.0, 4, 4, {0.0, 4.0, false}},
      {"tempo negative", kTempo, -120.0, 4, 4, {0.0, 4.0, false}},
      {"7/8", kSig, 0.0, 7, 8, {0.0, 3.5, false}},
      {"6/8", kSig, 0.0, 6, 8, {0.0, 3.0, false}},
      {"3/4, playing", kTempo | kSig | kPlay, 97.0, 3, 4, {97.0, 3.0, true}},
      {"numerator 0", kSig, 0.0, 0, 4, {0.0, 4.0, false}},
      {"denominator 0", kSig, 0.0, 4, 0, {0.0, 4.0, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessContext context{};
    context.state = c.state;
    context.tempo = c.tempo;
    context.timeSigNumerator = c.numerator;
    context.timeSigDenominator = c.denominator;
    const Transport t = transportFromContext(&context);
    EXPECT_EQ(t.tempo, c.expected.tempo);
    EXPECT_EQ(t.beatsPerBar, c.expected.beatsPerBar);
    EXPECT_EQ(t.playing, c.expected.playing);
  }
  const Transport none = transportFromContext(nullptr);
  EXPECT_EQ(none.tempo, 0.0);
  EXPECT_EQ(none.beatsPerBar, 4.0);
  EXPECT_EQ(none.playing, std::nullopt) << "without a context the play state stays as it was";
}

TEST(ProcessorTransport, FallbackTempoWhenTheBlockHasNoValidHostTempo) {
  struct Case {
    const char* name;
    bool context;
    std::uint32_t state;
    double tempo;
  };
  const Case cases[] = {
      {"no process context", false, 0, 0.0},
      {"tempo not flagged valid", true, 0, 120.0},
      {"tempo NaN", true, ProcessContext::kTempoValid, std::nan("")},
      {"tempo infinite", true, ProcessContext::kTempoValid, std::numeric_limits<double>::infinity()},
      {"tempo 0", true, ProcessContext::kTempoValid, 0.0},
      {"tempo negative", true, ProcessContext::kTempoValid, -120.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessorHarness h({{kDuration, 2}, {kFallbackTempo, 138}});  // 1 BAR
    ProcessBlock block(4800, kSample32);
    block.setContextPresent(c.context);
    block.context.state = c.state;
    block.context.tempo = c.tempo;
    h.trigger(block, 4800);
    // 4800 frames of 138 bpm in a bar of 4 beats: 4/4 without a time signature.
    EXPECT_NEAR(h.position(), 4800.0 * 138.0 / (60.0 * kRate) / 4.0, 1e-12);
  }
}

TEST(ProcessorTransport, TheTimeSignatureSetsTheBarOfASyncedPhrase) {
  ProcessorHarness h({{kDuration, 2}});  // 1 BAR
  ProcessBlock block(64, kSample32);
  block.setTempo(120.0);
  block.setTimeSignature(7, 8);
  h.trigger(block, 64);
  EXPECT_NEAR(h.position(), 64.0 * 120.0 / (60.0 * kRate) / 3.5, 1e-12) << "a bar of 3.5 beats";
}

TEST(ProcessorTransport, StoppingProcessingForgetsThatTheTransportPlayed) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  ProcessBlock block(256, kSample32);
  block.setPlaying(true);
  h.advance(block, 256);
  h.processor().setProcessing(false);
  h.processor().setProcessing(true);
  // Start a phrase in a block without context, then deliver a stopped transport: only a
  // transport remembered as playing would fade it.
  block.setContextPresent(false);
  h.advance(block, 1);  // the first block after the restart, whose trigger values are the host's
  h.trigger(block, 256);
  block.setContextPresent(true);
  block.setPlaying(false);
  h.advance(block, 256);
  EXPECT_NEAR(h.position(), 512.0 / kRate / 8.0, 1e-12);
}

TEST(ProcessorTransport, AStopOfThePlayingTransportFadesThePhrase) {
  ProcessorHarness h({{kTiming, 1}, {kFreeDuration, 8}});
  ProcessBlock block(256, kSample32);
  block.setPlaying(true);
  h.trigger(block, 256);
  // A block without a process context leaves the transport state as it was.
  block.setContextPresent(false);
  h.advance(block, 256);
  ASSERT_NEAR(h.position(), 512.0 / kRate / 8.0, 1e-12);
  block.setContextPresent(true);
  block.setPlaying(false);
  // 12 ms from the stop's frame: the fade reaches 0 on its 576th frame.
  const Frames out = h.render(block, 2048);
  EXPECT_FALSE(h.rising());
  EXPECT_EQ(soundingFrames(out), 575);
}

}  // namespace
}  // namespace riser::test
