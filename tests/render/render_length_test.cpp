// When a render stops: a fixed length exactly; otherwise half a second of silence after the
// last phrase's end (seen as the reported position dropping to 0, or computed), at most the cap.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "render/render_length.h"

namespace {

using namespace riser::render;

constexpr std::int64_t kBlock = 100;
constexpr double kLoud = 0.25;

LengthRules rules() {
  LengthRules r;
  r.lastItemFrame = 0;
  r.lastStartFrame = 0;
  r.naturalEndFrame = 1000;
  r.capFrames = 100000;
  r.silenceFrames = 500;
  r.endCandidates = {1000};
  return r;
}

// Feeds blocks of kBlock frames until done: the sound is loud before loudUntil, silent after;
// the position is reported (when `reports`) as rising before positionUntil, 0 from then on.
std::int64_t run(LengthTracker& t, std::int64_t loudUntil, std::optional<std::int64_t> positionUntil,
                 std::int64_t maxBlocks = 5000) {
  std::int64_t start = 0;
  std::vector<double> peaks(kBlock);
  for (std::int64_t b = 0; b < maxBlocks && !t.done(); ++b) {
    for (std::int64_t i = 0; i < kBlock; ++i) peaks[i] = start + i < loudUntil ? kLoud : 0.0;
    std::optional<double> position;
    if (positionUntil) position = start + kBlock <= *positionUntil ? 0.5 : 0.0;
    t.addBlock(start, peaks, position);
    start += kBlock;
  }
  return t.done() ? t.totalFrames() : -1;
}

TEST(RenderLength, FixedLengthIsExactWhateverTheSound) {
  LengthRules r = rules();
  r.fixedFrames = 1234;
  LengthTracker t(r);
  EXPECT_EQ(run(t, 1000000, 500), 1234);
  EXPECT_EQ(t.maxFrames(), 1234);
}

TEST(RenderLength, StopsHalfASecondAfterTheLastSoundOnceThePhraseHasEnded) {
  // The position drops in the block 1000..1099; the sound rings on until 1730.
  LengthTracker t(rules());
  EXPECT_EQ(run(t, 1730, 1000), 1730 + 500);
  EXPECT_EQ(t.phraseEnds(), (std::vector<std::int64_t>{1000}));
}

TEST(RenderLength, SilenceBeforeThePhraseEndDoesNotCount) {
  // Silent from frame 200, yet the phrase only ends at 1000: half a second after that.
  LengthTracker t(rules());
  EXPECT_EQ(run(t, 200, 1000), 1000 + 500);
}

TEST(RenderLength, AnEarlyEndIsPlacedOnTheFirstCandidateInItsBlock) {
  LengthRules r = rules();
  r.endCandidates = {420, 1000};  // a note-off at 420
  LengthTracker t(r);
  EXPECT_EQ(run(t, 0, 400), 420 + 500);
  EXPECT_EQ(t.phraseEnds(), (std::vector<std::int64_t>{420}));

  LengthRules none = rules();
  none.endCandidates = {1000};  // nothing known inside 400..499: the block's start
  LengthTracker u(none);
  EXPECT_EQ(run(u, 0, 400), 400 + 500);
}

TEST(RenderLength, WithoutReportsTheComputedEndCounts) {
  LengthTracker t(rules());
  EXPECT_EQ(run(t, 1300, std::nullopt), 1300 + 500);
  EXPECT_EQ(t.phraseEnds(), (std::vector<std::int64_t>{1000}));
}

TEST(RenderLength, APositionStillRisingPastTheComputedEndIsWaitedFor) {
  LengthTracker t(rules());
  EXPECT_EQ(run(t, 0, 3000), 3000 + 500);
}

TEST(RenderLength, NeverSilentStopsAtTheCap) {
  LengthRules r = rules();
  r.capFrames = 7654;
  LengthTracker t(r);
  EXPECT_EQ(run(t, 1000000, 1000), 7654);
  EXPECT_EQ(t.maxFrames(), 7654);
}

TEST(RenderLength, WaitsForTheLastScheduledEvent) {
  LengthRules r = rules();
  r.lastItemFrame = 2600;
  LengthTracker t(r);
  EXPECT_EQ(run(t, 0, 1000), 2600 + 500);
}

TEST(RenderLength, AnEndBeforeTheLastStartIsNotTheEnd) {
  // The first phrase ends at 1000, the last one starts at 1500 and its position falls at 2500.
  LengthRules r = rules();
  r.lastStartFrame = 1500;
  r.naturalEndFrame = 2500;
  r.lastItemFrame = 1500;
  r.endCandidates = {1000, 2500};
  LengthTracker t(r);
  std::vector<double> silent(kBlock, 0.0);
  std::int64_t start = 0;
  while (!t.done() && start < 100000) {
    const bool rising = (start + kBlock <= 1000) || (start + kBlock > 1500 && start + kBlock <= 2500);
    t.addBlock(start, silent, rising ? 0.5 : 0.0);
    start += kBlock;
  }
  EXPECT_EQ(t.totalFrames(), 2500 + 500);
  EXPECT_EQ(t.phraseEnds(), (std::vector<std::int64_t>{1000, 2500}));
}

TEST(RenderLength, NotANumberCountsAsSound) {
  LengthTracker t(rules());
  std::vector<double> peaks(kBlock, 0.0);
  std::int64_t start = 0;
  while (!t.done() && start < 100000) {
    for (std::int64_t i = 0; i < kBlock; ++i) peaks[i] = start + i == 1300 ? std::nan("") : 0.0;
    t.addBlock(start, peaks, start + kBlock <= 1000 ? 0.5 : 0.0);
    start += kBlock;
  }
  EXPECT_EQ(t.totalFrames(), 1301 + 500);
}

TEST(RenderLength, RulesFromASchedule) {
  EventSchedule s;
  s.starts = {PhraseStart{0, 384000}};
  s.lastItemFrame = 0;
  s.maxReleaseSeconds = 0.6;
  const LengthRules r = lengthRules(s, 48000);
  EXPECT_EQ(r.silenceFrames, 24000);
  EXPECT_EQ(r.capFrames, 384000 + std::llround((0.6 + 12.0) * 48000));
  EXPECT_EQ(r.naturalEndFrame, 384000);
}

}  // namespace
