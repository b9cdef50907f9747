// The host's main thread saves and restores the processor's state while its audio thread
// processes. Built a second time with ThreadSanitizer, this is the race check of that hand-over;
// in every build it checks that no saved value is torn or stale and that the first block after
// each restore starts in silence.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bundle_fixture.h"
#include "host/parameter_changes.h"

namespace riser::hosttest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Clock = std::chrono::steady_clock;

constexpr int32 kBlock = 128;
// Restores that must come between two blocks and be seen to silence the second.
constexpr long kCheckedRestores = 20;
// The audio thread automates these with one of two values a block, so that its writes of the
// saved values meet the main thread's reads.
constexpr ParamID kAutomated[] = {kFilterEndId, kResonanceId, kStereoWidthId};
constexpr double kAutomatedValues[2] = {0.6, 0.7};

bool isAutomated(ParamID id) {
  return std::find(std::begin(kAutomated), std::end(kAutomated), id) != std::end(kAutomated);
}

// Two sounds with every value different between them, both playing long phrases (counted in
// seconds, over two minutes, cut at the end, not released by notes) with the bypass off.
std::vector<double> soundingState(const std::vector<double>& defaults, int which) {
  std::vector<double> values;
  for (double d : defaults) values.push_back(std::clamp(d + (which == 0 ? 0.011 : -0.007), 0.001, 0.999));
  const struct {
    ParamID id;
    double values[2];
  } fixed[] = {
      {kTimingId, {0.9, 0.8}},    {kFreeDurationId, {0.95, 0.9}}, {kMidiModeId, {0.1, 0.2}},
      {kEndingId, {0.1, 0.2}},    {kNoiseLevelId, {0.8, 0.7}},    {kBypassId, {0.1, 0.2}},
      {kDirectionId, {0.3, 0.7}},
  };
  for (const auto& f : fixed) values[f.id] = f.values[which];
  for (ParamID id : {kTriggerId, kStopAllId, kPhrasePositionId}) values[id] = 0.0;
  return values;
}

// What the audio thread saw; checked on the main thread after it has stopped.
struct AudioRecord {
  long blocks = 0;
  long silencedAfterLoad = 0;  // blocks that had to start silent, and did
  std::vector<std::string> faults;
};

struct Shared {
  std::atomic<int> loadsBegun{0};
  std::atomic<int> loadsDone{0};
  // Set by the audio thread between two blocks to ask for a restore there; cleared by the main
  // thread once that restore is done.
  std::atomic<bool> gapOpen{false};
  std::atomic<long> silencedAfterLoad{0};
  std::atomic<long> blocks{0};  // processed so far
  std::atomic<bool> stop{false};
};

// Blocks start a phrase when none sounds and otherwise play it on. A block that plays on must be
// silent exactly when a restore came since the block before: always when one began after that
// block and ended before this one, never when none overlapped the two. A block that starts a
// phrase sounds unless a restore overlapped the two (the block that takes a restore adopts its
// trigger values as the host's). Restores come at any moment, and after every third sounding
// block the audio thread waits for one before the next.
AudioRecord runAudio(host::PluginPair& pair, Shared& shared) {
  AudioRecord record;
  host::ParameterChanges changes;
  bool sounding = false;
  long soundingBlocks = 0;
  int previousBegunAfter = shared.loadsBegun.load();
  int previousDoneBefore = shared.loadsDone.load();
  // The host's first block, which takes the state loaded before the start.
  if (pair.process(kBlock, &changes, nullptr, nullptr) != kResultOk) record.faults.push_back("process failed");
  while (!shared.stop.load()) {
    const bool playOn = sounding;
    changes.clear();
    for (ParamID id : kAutomated) changes.addChange(id, 0, kAutomatedValues[record.blocks % 2]);
    if (!playOn) {
      changes.addChange(kTriggerId, 0, 1.0);
      changes.addChange(kTriggerId, 1, 0.0);
    }
    const int doneBefore = shared.loadsDone.load();
    if (pair.process(kBlock, &changes, nullptr, nullptr) != kResultOk) {
      record.faults.push_back("process failed");
      break;
    }
    const int begunAfter = shared.loadsBegun.load();

    bool silent = true;
    for (int channel = 0; channel < 2; ++channel) {
      for (int32 s = 0; s < kBlock; ++s) silent = silent && pair.buffers().outputSample(0, channel, s) == 0.0;
    }
    const std::string at = "block " + std::to_string(record.blocks) + ": ";
    if (playOn) {
      const bool mustBeSilent = doneBefore > previousBegunAfter;
      const bool mayBeSilent = begunAfter > previousDoneBefore;
      if (mustBeSilent && !silent) record.faults.push_back(at + "a restore ended before it and it still sounded");
      if (silent && !mayBeSilent) record.faults.push_back(at + "silent with no restore near it");
      if (mustBeSilent && silent) {
        ++record.silencedAfterLoad;
        shared.silencedAfterLoad.fetch_add(1);
      }
    } else if (silent && begunAfter <= previousDoneBefore) {
      record.faults.push_back(at + "a new phrase made no sound with no restore near it");
    }
    sounding = !silent;
    previousBegunAfter = begunAfter;
    previousDoneBefore = doneBefore;
    ++record.blocks;
    shared.blocks.fetch_add(1);
    if (record.faults.size() > 20) break;

    if (sounding && ++soundingBlocks % 3 == 0) {
      shared.gapOpen.store(true);
      const auto giveUp = Clock::now() + std::chrono::milliseconds(50);
      while (shared.gapOpen.load() && !shared.stop.load() && Clock::now() < giveUp) std::this_thread::yield();
    }
  }
  return record;
}

class StateThreads : public BundleTest {};

TEST_F(StateThreads, SavingAndRestoringDuringProcessingKeepEveryValueWhole) {
  host::PluginPair* pair = makePair();
  ASSERT_NE(pair, nullptr);
  const std::vector<double> defaults = parameterDefaults(*pair);
  const std::vector<double> sounds[2] = {soundingState(defaults, 0), soundingState(defaults, 1)};
  for (int32 id = 0; id < kParameterCount; ++id) {
    if (!isTransient(static_cast<ParamID>(id))) {
      ASSERT_NE(sounds[0][id], sounds[1][id]) << "id " << id;
    }
  }
  const std::vector<char> states[2] = {componentState(sounds[0]), componentState(sounds[1])};
  ASSERT_EQ(pair->setProcessorState(states[0]), kResultOk);
  host::ProcessSettings settings;
  settings.maxSamplesPerBlock = kBlock;
  ASSERT_EQ(pair->startProcessing(settings), kResultOk);

  Shared shared;
  AudioRecord record;
  std::thread audio([&] { record = runAudio(*pair, shared); });

  // Each saved value is one the main thread loaded last or one the audio thread automated.
  std::vector<std::string> faults;
  auto checkSaved = [&](int loaded) {
    std::vector<char> bytes;
    if (pair->getProcessorState(bytes) != kResultOk) return faults.push_back("getState failed");
    const auto values = decodeComponentState(bytes);
    if (!values || values->size() != static_cast<std::size_t>(kParameterCount))
      return faults.push_back("malformed state of " + std::to_string(bytes.size()) + " bytes");
    for (int32 id = 0; id < kParameterCount; ++id) {
      const double v = (*values)[static_cast<std::size_t>(id)];
      const auto p = static_cast<ParamID>(id);
      const bool whole = isTransient(p) ? v == 0.0
                         : isAutomated(p) ? v == sounds[0][id] || v == sounds[1][id] || v == kAutomatedValues[0] ||
                                                v == kAutomatedValues[1]
                                          : v == sounds[loaded][id];
      if (!whole) faults.push_back("id " + std::to_string(id) + " saved as " + std::to_string(v));
    }
  };

  // At least a second, longer on a slow machine until enough restores were checked, never long.
  const auto begin = Clock::now();
  const auto enough = [&] {
    const auto now = Clock::now();
    return now > begin + std::chrono::seconds(8) ||
           (now > begin + std::chrono::seconds(1) && shared.silencedAfterLoad.load() >= kCheckedRestores);
  };
  int loads = 0;
  int loaded = 0;
  // Restores between the requested ones come at irregular moments, a few blocks apart however
  // slowly the blocks come (under ThreadSanitizer): a block that takes a restore starts no
  // phrase, and restores in every block would leave none sounding.
  unsigned jitter = 12345u;
  auto nextRestore = Clock::now();
  long restoredAtBlock = -2;
  while (!enough() && faults.size() < 20) {
    const bool gap = shared.gapOpen.load();
    if (gap || (Clock::now() >= nextRestore && shared.blocks.load() >= restoredAtBlock + 2)) {
      jitter = jitter * 1103515245u + 12345u;
      nextRestore = Clock::now() + std::chrono::microseconds((jitter >> 16) % 500);
      restoredAtBlock = shared.blocks.load();
      loaded = loads % 2;
      shared.loadsBegun.fetch_add(1);
      if (pair->setProcessorState(states[loaded]) != kResultOk) faults.push_back("setState failed");
      shared.loadsDone.fetch_add(1);
      ++loads;
      if (gap) shared.gapOpen.store(false);
    }
    checkSaved(loaded);
  }
  shared.stop.store(true);
  audio.join();

  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
  EXPECT_TRUE(record.faults.empty()) << record.faults.size() << " faults, first: " << record.faults.front();
  EXPECT_GE(loads, kCheckedRestores);
  EXPECT_GE(record.silencedAfterLoad, kCheckedRestores) << "too few restores fell between blocks to check";
  RecordProperty("loads", loads);
  RecordProperty("blocks", static_cast<int>(record.blocks));
  RecordProperty("checkedSilences", static_cast<int>(record.silencedAfterLoad));
}

}  // namespace
}  // namespace riser::hosttest
