// The processor adds nothing to the sound: the engine driven directly, one frame at a time with
// each point and note applied just before its frame, gives the processor's output sample for
// sample, in 32- and 64-bit samples, whatever the block sizes and however the points and events
// fall.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/engine.h"
#include "params/value_mapping.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg::Vst;

struct Point {
  std::int32_t queue;
  std::int32_t offset;
  double value;
};

struct Note {
  std::int32_t offset;
  bool on;
  std::int16_t pitch;
};

/// One block of a random session: sizes from 1 to 700 frames, points in up to four queues with
/// offsets that may repeat, and notes in order.
struct RandomBlock {
  std::int32_t frames = 0;
  std::vector<ParamId> queueIds;
  std::vector<Point> points;  // in the order they go into their queues
  std::vector<Note> notes;
};

RandomBlock makeBlock(std::mt19937& rng) {
  // Parameters that change the sound audibly and at once, and the two that start and stop.
  constexpr ParamId kCandidates[] = {kTrigger, kStopAll,  kFilterStart, kFilterEnd, kNoiseLevel,
                                     kToneType, kDirection, kGateStart,   kOutput,    kEchoMix};
  RandomBlock b;
  b.frames = std::uniform_int_distribution<std::int32_t>(1, 700)(rng);
  const int queues = std::uniform_int_distribution<int>(0, 4)(rng);
  for (int q = 0; q < queues; ++q) {
    b.queueIds.push_back(kCandidates[std::uniform_int_distribution<std::size_t>(0, std::size(kCandidates) - 1)(rng)]);
    std::vector<std::int32_t> offsets(std::uniform_int_distribution<std::size_t>(1, 5)(rng));
    for (std::int32_t& o : offsets) o = std::uniform_int_distribution<std::int32_t>(0, b.frames - 1)(rng);
    std::sort(offsets.begin(), offsets.end());
    for (std::int32_t o : offsets) b.points.push_back({q, o, std::uniform_real_distribution<double>(0.0, 1.0)(rng)});
  }
  std::vector<std::int32_t> noteOffsets(std::uniform_int_distribution<std::size_t>(0, 3)(rng));
  for (std::int32_t& o : noteOffsets) o = std::uniform_int_distribution<std::int32_t>(0, b.frames - 1)(rng);
  std::sort(noteOffsets.begin(), noteOffsets.end());
  for (std::int32_t o : noteOffsets) {
    const auto pitch = static_cast<std::int16_t>(std::uniform_int_distribution<int>(48, 72)(rng));
    b.notes.push_back({o, std::bernoulli_distribution(0.6)(rng), pitch});
  }
  return b;
}

class EngineAlone : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(EngineAlone, RendersWhatTheProcessorRendersForRandomBlocks) {
  constexpr double kRate = 44100.0;
  const std::int32_t sampleSize = GetParam();
  // NOTE GATE, so note-offs release; a short phrase in seconds, so phrases end within the run.
  const std::initializer_list<PlainSetting> sound = {{kMidiMode, 1}, {kTiming, 1}, {kFreeDuration, 0.5}};
  ProcessorHarness harness(sound, kRate, sampleSize);
  ProcessBlock block(700, sampleSize);
  block.setTempo(132.0);
  block.setTimeSignature(3, 4);
  block.setPlaying(true);

  Engine engine;
  ASSERT_TRUE(engine.prepare(kRate));
  engine.loadValues(normalizedSettings(sound));
  engine.reset();

  // What the block holds of a frame the engine rendered.
  const auto sample = [&](double v) { return sampleSize == kSample32 ? static_cast<float>(v) : v; };
  std::mt19937 rng(20261222);
  std::int64_t framesCompared = 0;
  std::int64_t framesSounding = 0;
  for (int n = 0; n < 400; ++n) {
    const RandomBlock b = makeBlock(rng);
    block.clearChanges();
    block.setNumSamples(b.frames);
    std::vector<host::ParamValueQueue*> queues;
    for (ParamId id : b.queueIds) queues.push_back(block.inputChanges.addQueue(id));
    for (const Point& p : b.points) queues[static_cast<std::size_t>(p.queue)]->add(p.offset, p.value);
    for (const Note& note : b.notes) {
      block.events.add(note.on ? host::noteOnEvent(note.offset, note.pitch, 0.8f)
                               : host::noteOffEvent(note.offset, note.pitch));
    }
    ASSERT_EQ(harness.process(block), Steinberg::kResultOk);

    engine.setTransport({132.0, 3.0, true});
    for (std::int32_t s = 0; s < b.frames; ++s) {
      // Points queue by queue, then the notes: the order the processor promises at one frame.
      for (std::size_t q = 0; q < b.queueIds.size(); ++q) {
        for (const Point& p : b.points)
          if (p.queue == static_cast<std::int32_t>(q) && p.offset == s) engine.setParameter(b.queueIds[q], p.value);
      }
      for (const Note& note : b.notes) {
        if (note.offset != s) continue;
        if (note.on) {
          engine.noteOn(note.pitch, 0.8f, -1);
        } else {
          engine.noteOff(note.pitch, -1);
        }
      }
      const StereoFrame frame = engine.renderFrame();
      ASSERT_EQ(block.sample(0, s), sample(frame.left)) << "block " << n << " frame " << s;
      ASSERT_EQ(block.sample(1, s), sample(frame.right)) << "block " << n << " frame " << s;
      ++framesCompared;
      if (frame.left != 0.0) ++framesSounding;
    }
    const auto reported = block.reportedPhrasePosition();
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->value, engine.phrasePosition());
  }
  // The comparison means something only if much of the run was sound.
  EXPECT_GT(framesSounding, framesCompared / 4);
}

INSTANTIATE_TEST_SUITE_P(SampleSizes, EngineAlone, ::testing::Values(kSample32, kSample64), sampleSizeName);

}  // namespace
}  // namespace riser::test
