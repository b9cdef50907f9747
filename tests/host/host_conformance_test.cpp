// What real hosts do with a loaded bundle, beyond the textbook lifecycle: flush parameters
// through process calls without buffers, hand over blocks larger than announced, switch the
// sample size between set-ups, restore state at any point of the lifecycle, activate over and
// over, round-trip the state through the controller, save the bypass, and pass the phrase
// position on to the controller. Every instance's reference counts must come back to zero. On
// Linux the drawing libraries the module loaded stay once it unloads.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bundle_fixture.h"
#include "host/component_handler.h"
#include "host/module.h"
#include "host/parameter_changes.h"
#include "host/process_context.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

namespace riser::hosttest {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const char* sampleSizeName(int32 size) { return size == kSample64 ? "64-bit" : "32-bit"; }

// The default phrase lasts 4 bars of 4/4 and every block carries a context at 120 BPM: 16 beats
// at 2 beats a second is 8 seconds, so the position grows by 1 / (8 * rate) a frame.
double positionAfter(double frames, double sampleRate) { return frames / (8.0 * sampleRate); }
// The processor sums the position frame by frame.
constexpr double kPositionTolerance = 1e-9;

// One plug-in instance as a host drives it: its own change lists and process context.
class Instance {
 public:
  explicit Instance(host::PluginPair* pair) : pair_(pair) {}
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance() {
    // The processor may hold the host's lists only during a process call.
    EXPECT_EQ(changes.maxRefCount(), 1);
    EXPECT_EQ(changes.minRefCount(), 1);
    EXPECT_EQ(reported.maxRefCount(), 1);
    EXPECT_EQ(reported.minRefCount(), 1);
  }

  host::PluginPair& pair() { return *pair_; }

  // setupProcessing and activation, with a fresh transport at the set-up's rate.
  void start(double sampleRate, int32 sampleSize, int32 maxSamplesPerBlock = 512) {
    setup(sampleRate, sampleSize, maxSamplesPerBlock);
    ASSERT_EQ(pair_->activate(), kResultOk);
  }
  void setup(double sampleRate, int32 sampleSize, int32 maxSamplesPerBlock = 512) {
    host::ProcessSettings settings;
    settings.sampleRate = sampleRate;
    settings.symbolicSampleSize = sampleSize;
    settings.maxSamplesPerBlock = maxSamplesPerBlock;
    ASSERT_EQ(pair_->setupProcessing(settings), kResultOk);
    rate_ = sampleRate;
    context_ = host::makeProcessContext(sampleRate, host::Transport{});
  }
  double rate() const { return rate_; }

  // Restores a saved processor state.
  tresult loadState(const std::vector<char>& bytes) { return pair_->setProcessorState(bytes); }

  // Queues a click of the trigger into the next block: pressed at `offset`, released a frame later.
  void trigger(int32 offset = 0) {
    ASSERT_TRUE(changes.addChange(kTriggerId, offset, 1.0));
    ASSERT_TRUE(changes.addChange(kTriggerId, offset + 1, 0.0));
  }

  // One block of `numSamples` through `block` (filled with NaN first, so that any sample left
  // unwritten shows), with the queued changes. Returns the reported phrase position.
  double process(HostBlock& block, int32 numSamples) {
    block.fill(kNaN);
    ProcessData& data = block.data(numSamples, &changes, &reported);
    return process(data);
  }

  // One block with process data shaped by the caller; the lists and the context are attached here.
  double process(ProcessData& data) {
    data.inputParameterChanges = &changes;
    data.outputParameterChanges = &reported;
    data.processContext = &context_;
    reported.clear();
    EXPECT_EQ(pair_->processor()->process(data), kResultOk);
    host::advanceProcessContext(context_, data.numSamples);
    changes.clear();
    int32 offset = -1;
    ParamValue position = -1.0;
    EXPECT_TRUE(reported.lastPoint(kPhrasePositionId, offset, position)) << "no phrase position reported";
    EXPECT_EQ(offset, std::max(data.numSamples - 1, 0)) << "the position belongs on the block's last sample";
    return position;
  }

  std::vector<double> savedValues() {
    std::vector<char> bytes;
    EXPECT_EQ(pair_->getProcessorState(bytes), kResultOk);
    const auto values = decodeComponentState(bytes);
    EXPECT_TRUE(values.has_value()) << "the processor wrote a malformed state of " << bytes.size() << " bytes";
    return values.value_or(std::vector<double>{});
  }

  host::ParameterChanges changes;
  host::ParameterChanges reported;

 private:
  host::PluginPair* pair_;
  ProcessContext context_{};
  double rate_ = 48000.0;
};

class HostConformance : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    if (HasFatalFailure()) return;
    host::PluginPair* pair = makePair();
    ASSERT_NE(pair, nullptr);
    defaults_ = parameterDefaults(*pair);
    ASSERT_EQ(defaults_.size(), static_cast<std::size_t>(kParameterCount));
  }

  // A sound whose phrase runs without a sound: the three layers silent and the output bypassed.
  // (Levels glide after a load while processing; the bypass is a switch and holds at once.)
  std::vector<double> quietValues() const {
    std::vector<double> values = defaults_;
    values[kNoiseLevelId] = 0.0;
    values[kToneLevelId] = 0.0;
    values[kFxLevelId] = 0.0;
    values[kBypassId] = 1.0;
    return values;
  }

  std::vector<double> defaults_;
};

// Hosts flush parameter changes with process calls that carry no audio buffers; many send no
// frames, some send frames and no buffers. The changes must be applied all the same.
TEST_F(HostConformance, ProcessWithoutOutputBuffersAppliesItsChanges) {
  struct Shape {
    const char* name;
    int32 numOutputs;
    bool busGiven;
    int32 numChannels;
    int32 numSamples;
  };
  const Shape shapes[] = {
      {"no output bus, no frames", 0, false, 0, 0},
      {"bus of no channels, no frames", 1, true, 0, 0},
      {"null channel buffers, no frames", 1, true, 2, 0},
      {"no output bus, 64 frames", 0, false, 0, 64},
      {"null channel buffers, 64 frames", 1, true, 2, 64},
  };
  for (int32 sampleSize : {kSample32, kSample64}) {
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(shape.name) + ", " + sampleSizeName(sampleSize));
      Instance instance(makePair());
      ASSERT_NO_FATAL_FAILURE(instance.start(48000.0, sampleSize));

      ASSERT_TRUE(instance.changes.addChange(kNoiseLevelId, 0, 0.2));
      ASSERT_TRUE(instance.changes.addChange(kFilterEndId, 10, 0.4));
      instance.trigger(0);
      AudioBusBuffers bus{};
      float* noChannels32[2] = {nullptr, nullptr};
      double* noChannels64[2] = {nullptr, nullptr};
      bus.numChannels = shape.numChannels;
      if (shape.numChannels == 0) {
        bus.channelBuffers32 = nullptr;
      } else if (sampleSize == kSample64) {
        bus.channelBuffers64 = noChannels64;
      } else {
        bus.channelBuffers32 = noChannels32;
      }
      ProcessData data;
      data.symbolicSampleSize = sampleSize;
      data.numSamples = shape.numSamples;
      data.numOutputs = shape.numOutputs;
      data.outputs = shape.busGiven ? &bus : nullptr;
      EXPECT_NEAR(instance.process(data), positionAfter(shape.numSamples, 48000.0), kPositionTolerance);

      const std::vector<double> saved = instance.savedValues();
      ASSERT_EQ(saved.size(), static_cast<std::size_t>(kParameterCount));
      EXPECT_EQ(saved[kNoiseLevelId], 0.2);
      EXPECT_EQ(saved[kFilterEndId], 0.4);

      // The trigger of the flush started the phrase that the next full block plays on.
      HostBlock block(256, sampleSize);
      EXPECT_NEAR(instance.process(block, 256), positionAfter(shape.numSamples + 256, 48000.0), kPositionTolerance);
      const double peak = block.peak(256);
      EXPECT_GT(peak, 0.0);
      EXPECT_LE(peak, 1.0);
    }
  }
}

// Some hosts announce one block size and then deliver longer blocks (offline bounces, changed
// buffer sizes). Every frame must be rendered, and exactly as in announced-size blocks.
TEST_F(HostConformance, BlocksLargerThanAnnouncedAreRenderedLikeSmallOnes) {
  constexpr int32 kAnnounced = 64;
  constexpr int32 kLarge = 1024;
  constexpr int32 kLargeBlocks = 4;
  for (int32 sampleSize : {kSample32, kSample64}) {
    SCOPED_TRACE(sampleSizeName(sampleSize));
    Instance large(makePair());
    Instance small(makePair());
    ASSERT_NO_FATAL_FAILURE(large.start(48000.0, sampleSize, kAnnounced));
    ASSERT_NO_FATAL_FAILURE(small.start(48000.0, sampleSize, kAnnounced));

    HostBlock largeBlock(kLarge, sampleSize);
    HostBlock smallBlock(kAnnounced, sampleSize);
    for (int32 b = 0; b < kLargeBlocks; ++b) {
      // The same changes at the same frames: a trigger, and a level change inside the block.
      if (b == 0) large.trigger(0);
      if (b == 1) {
        ASSERT_TRUE(large.changes.addChange(kNoiseLevelId, 700, 0.3));
      }
      EXPECT_NEAR(large.process(largeBlock, kLarge), positionAfter((b + 1) * kLarge, 48000.0), kPositionTolerance);

      for (int32 part = 0; part < kLarge / kAnnounced; ++part) {
        if (b == 0 && part == 0) small.trigger(0);
        if (b == 1 && part == 700 / kAnnounced) {
          ASSERT_TRUE(small.changes.addChange(kNoiseLevelId, 700 % kAnnounced, 0.3));
        }
        small.process(smallBlock, kAnnounced);
        for (int32 s = 0; s < kAnnounced; ++s) {
          const int32 at = part * kAnnounced + s;
          for (int channel = 0; channel < 2; ++channel) {
            const double expected = smallBlock.sample(channel, s);
            const double got = largeBlock.sample(channel, at);
            ASSERT_TRUE(std::isfinite(got)) << "frame " << b * kLarge + at << " was not written";
            ASSERT_EQ(got, expected) << "frame " << b * kLarge + at << ", channel " << channel;
          }
        }
      }
    }
    EXPECT_GT(largeBlock.peak(kLarge), 0.0);
  }
}

// Hosts switch between 32- and 64-bit processing (and the rate) with a new set-up. Each set-up
// must write the buffers of its own sample size and sound as if the plug-in had always run at
// it: compared with an instance that went through the same set-ups in 64 bits only.
TEST_F(HostConformance, SetupsSwitchBetween32And64BitSamples) {
  struct Segment {
    int32 sampleSize;
    double rate;
  };
  const Segment segments[] = {{kSample32, 48000.0}, {kSample64, 48000.0}, {kSample32, 44100.0},
                              {kSample64, 96000.0}, {kSample32, 48000.0}};
  constexpr int32 kBlock = 512;
  Instance switching(makePair());
  Instance reference(makePair());
  HostBlock reference64(kBlock, kSample64);
  HostBlock block32(kBlock, kSample32);
  HostBlock block64(kBlock, kSample64);

  for (const Segment& segment : segments) {
    SCOPED_TRACE(std::string(sampleSizeName(segment.sampleSize)) + " at " + std::to_string(segment.rate));
    ASSERT_NO_FATAL_FAILURE(switching.start(segment.rate, segment.sampleSize));
    ASSERT_NO_FATAL_FAILURE(reference.start(segment.rate, kSample64));
    HostBlock& block = segment.sampleSize == kSample64 ? block64 : block32;
    for (int32 b = 0; b < 3; ++b) {
      if (b == 0) {
        switching.trigger(0);
        reference.trigger(0);
      }
      const double expectedPosition = positionAfter((b + 1) * kBlock, segment.rate);
      EXPECT_NEAR(switching.process(block, kBlock), expectedPosition, kPositionTolerance);
      EXPECT_NEAR(reference.process(reference64, kBlock), expectedPosition, kPositionTolerance);
      for (int32 s = 0; s < kBlock; ++s) {
        for (int channel = 0; channel < 2; ++channel) {
          const double full = reference64.sample(channel, s);
          const double expected =
              segment.sampleSize == kSample64 ? full : static_cast<double>(static_cast<float>(full));
          ASSERT_EQ(block.sample(channel, s), expected) << "block " << b << ", frame " << s << ", channel " << channel;
        }
      }
    }
    EXPECT_GT(block.peak(kBlock), 0.0);
  }
}

// Hosts restore a project's state before the set-up, between set-up and activation, while
// processing, or while deactivated. Wherever it comes, the loaded sound is the one heard, and a
// load while a phrase sounds silences it at the next block.
TEST_F(HostConformance, StateIsTakenWhereverTheLifecycleStands) {
  enum class Moment { beforeSetup, afterSetup, whileProcessing, whileDeactivated };
  const struct {
    Moment moment;
    const char* name;
  } moments[] = {{Moment::beforeSetup, "before the set-up"},
                 {Moment::afterSetup, "between set-up and activation"},
                 {Moment::whileProcessing, "while processing"},
                 {Moment::whileDeactivated, "while deactivated"}};
  const std::vector<char> quiet = componentState(quietValues());
  std::vector<double> loudValues = quietValues();
  loudValues[kNoiseLevelId] = 0.5;
  loudValues[kBypassId] = 0.0;
  const std::vector<char> loud = componentState(loudValues);
  constexpr int32 kBlock = 256;

  for (const auto& [moment, name] : moments) {
    SCOPED_TRACE(name);
    Instance instance(makePair());
    HostBlock block(kBlock, kSample32);
    if (moment == Moment::beforeSetup) {
      ASSERT_EQ(instance.loadState(quiet), kResultOk);
    }
    ASSERT_NO_FATAL_FAILURE(instance.setup(48000.0, kSample32));
    if (moment == Moment::afterSetup) {
      ASSERT_EQ(instance.loadState(quiet), kResultOk);
    }
    ASSERT_EQ(instance.pair().activate(), kResultOk);

    if (moment == Moment::whileProcessing || moment == Moment::whileDeactivated) {
      // A sounding phrase of the default sound first.
      instance.trigger(0);
      instance.process(block, kBlock);
      ASSERT_GT(block.peak(kBlock), 0.0);
      if (moment == Moment::whileDeactivated) {
        ASSERT_EQ(instance.pair().stopProcessing(), kResultOk);
        ASSERT_EQ(instance.loadState(quiet), kResultOk);
        ASSERT_EQ(instance.pair().activate(), kResultOk);
      } else {
        ASSERT_EQ(instance.loadState(quiet), kResultOk);
      }
      EXPECT_EQ(instance.process(block, kBlock), 0.0) << "the phrase should have been stopped";
      EXPECT_EQ(block.peak(kBlock), 0.0) << "the first block after the load should be silent";
    }
    EXPECT_EQ(instance.savedValues(), quietValues());

    // The quiet sound is the one that plays: the phrase runs, without a sound.
    instance.trigger(0);
    EXPECT_NEAR(instance.process(block, kBlock), positionAfter(kBlock, 48000.0), kPositionTolerance);
    EXPECT_NEAR(instance.process(block, kBlock), positionAfter(2 * kBlock, 48000.0), kPositionTolerance);
    EXPECT_EQ(block.peak(kBlock), 0.0);

    // A later load while processing silences the phrase, and its sound is heard from the next one.
    ASSERT_EQ(instance.loadState(loud), kResultOk);
    EXPECT_EQ(instance.process(block, kBlock), 0.0);
    EXPECT_EQ(block.peak(kBlock), 0.0);
    instance.trigger(0);
    instance.process(block, kBlock);
    instance.process(block, kBlock);
    EXPECT_GT(block.peak(kBlock), 0.0);
    EXPECT_EQ(instance.savedValues(), loudValues);
  }
}

// Hosts deactivate and reactivate, with and without a new set-up, and pause processing. Each
// start begins in silence and the instance plays at whatever rate the last set-up gave.
TEST_F(HostConformance, RepeatedActivationStartsCleanEveryTime) {
  const struct {
    double rate;
    bool newSetup;
  } cycles[] = {{48000.0, true}, {48000.0, false}, {96000.0, true}, {44100.0, true}, {44100.0, false}};
  constexpr int32 kBlock = 256;
  Instance instance(makePair());
  HostBlock block(kBlock, kSample32);
  double rate = 0.0;
  for (const auto& cycle : cycles) {
    SCOPED_TRACE(std::to_string(cycle.rate) + (cycle.newSetup ? " with a new set-up" : " reactivated"));
    if (cycle.newSetup) {
      ASSERT_NO_FATAL_FAILURE(instance.setup(cycle.rate, kSample32));
      rate = cycle.rate;
    }
    ASSERT_EQ(instance.pair().activate(), kResultOk);
    EXPECT_EQ(instance.process(block, kBlock), 0.0) << "the last cycle's phrase should be gone";
    EXPECT_EQ(block.peak(kBlock), 0.0);

    instance.trigger(0);
    EXPECT_NEAR(instance.process(block, kBlock), positionAfter(kBlock, rate), kPositionTolerance);
    EXPECT_NEAR(instance.process(block, kBlock), positionAfter(2 * kBlock, rate), kPositionTolerance);
    EXPECT_GT(block.peak(kBlock), 0.0);

    // Pausing processing without deactivating silences as well.
    ASSERT_EQ(instance.pair().processor()->setProcessing(false), kResultOk);
    ASSERT_EQ(instance.pair().processor()->setProcessing(true), kResultOk);
    EXPECT_EQ(instance.process(block, kBlock), 0.0);
    EXPECT_EQ(block.peak(kBlock), 0.0);

    // Leave a phrase sounding for the next activation to stop.
    instance.trigger(0);
    instance.process(block, kBlock);
    EXPECT_GT(block.peak(kBlock), 0.0);
    ASSERT_EQ(instance.pair().stopProcessing(), kResultOk);
  }
}

// What a host saves from the processor goes to the controller, and what the controller then
// shows, sent back as automation, or the saved bytes themselves, rebuild the same processor state.
TEST_F(HostConformance, StateRoundTripsFromProcessorThroughControllerToProcessor) {
  struct Point {
    ParamID id;
    int32 offset;
    double value;
    double saved;  // what the state must hold for it
  };
  const Point points[] = {
      {kTimingId, 0, 1.0, 1.0},           {kFreeDurationId, 3, 0.61, 0.61},  {kNoiseLevelId, 10, 0.3, 0.3},
      {kChordId, 20, 0.4, 0.4},           {kFilterEndId, 30, 1.7, 1.0},      {kOutputId, 40, -0.2, 0.0},
      {kToneTypeId, 50, kNaN, 0.0},       {kDirectionId, 60, 1.0, 1.0},      {kBypassId, 70, 1.0, 1.0},
      {kTriggerId, 80, 1.0, 0.0},         {kStopAllId, 90, 1.0, 0.0},        {kPhrasePositionId, 100, 0.7, 0.0},
  };
  std::vector<double> expected = defaults_;
  for (const Point& p : points) expected[p.id] = p.saved;

  Instance first(makePair());
  ASSERT_NO_FATAL_FAILURE(first.start(48000.0, kSample32));
  for (const Point& p : points) ASSERT_TRUE(first.changes.addChange(p.id, p.offset, p.value));
  HostBlock block(256, kSample32);
  first.process(block, 256);
  std::vector<char> saved;
  ASSERT_EQ(first.pair().getProcessorState(saved), kResultOk);
  ASSERT_EQ(decodeComponentState(saved), expected);

  // The controller follows the saved state.
  ASSERT_EQ(first.pair().setControllerComponentState(saved), kResultOk);
  std::vector<double> shown;
  for (int32 id = 0; id < kParameterCount; ++id) {
    shown.push_back(first.pair().controller()->getParamNormalized(static_cast<ParamID>(id)));
  }
  EXPECT_EQ(shown, expected);

  // What the controller shows, played into a new processor as one flush, saves the same bytes.
  Instance second(makePair());
  ASSERT_NO_FATAL_FAILURE(second.start(48000.0, kSample32));
  for (int32 id = 0; id < kParameterCount; ++id) {
    ASSERT_TRUE(second.changes.addChange(static_cast<ParamID>(id), 0, shown[static_cast<std::size_t>(id)]));
  }
  ProcessData flush;
  second.process(flush);
  std::vector<char> resaved;
  ASSERT_EQ(second.pair().getProcessorState(resaved), kResultOk);
  EXPECT_EQ(resaved, saved);

  // The saved bytes restore a third processor exactly, and its controller, and the controller's
  // own state travels with them.
  Instance third(makePair());
  ASSERT_EQ(third.loadState(saved), kResultOk);
  ASSERT_NO_FATAL_FAILURE(third.start(48000.0, kSample32));
  third.process(block, 256);
  std::vector<char> restored;
  ASSERT_EQ(third.pair().getProcessorState(restored), kResultOk);
  EXPECT_EQ(restored, saved);
  ASSERT_EQ(third.pair().transferProcessorStateToController(), kResultOk);
  for (int32 id = 0; id < kParameterCount; ++id) {
    EXPECT_EQ(third.pair().controller()->getParamNormalized(static_cast<ParamID>(id)),
              expected[static_cast<std::size_t>(id)])
        << "id " << id;
  }
  std::vector<char> controllerState;
  ASSERT_EQ(first.pair().getControllerState(controllerState), kResultOk);
  ASSERT_EQ(third.pair().setControllerState(controllerState), kResultOk);
  std::vector<char> controllerStateAgain;
  ASSERT_EQ(third.pair().getControllerState(controllerStateAgain), kResultOk);
  EXPECT_EQ(controllerStateAgain, controllerState);
}

// The host's bypass is saved with the project and restored with it, wherever the restore
// comes: a bypassed instance plays its phrase without a sound until the bypass is lifted.
TEST_F(HostConformance, BypassIsSavedAndRestored) {
  constexpr int32 kBlock = 256;
  Instance bypassed(makePair());
  ASSERT_NO_FATAL_FAILURE(bypassed.start(48000.0, kSample32));
  HostBlock block(kBlock, kSample32);
  ASSERT_TRUE(bypassed.changes.addChange(kBypassId, 0, 1.0));
  bypassed.trigger(0);
  EXPECT_NEAR(bypassed.process(block, kBlock), positionAfter(kBlock, 48000.0), kPositionTolerance);
  EXPECT_EQ(block.peak(kBlock), 0.0) << "a bypassed instance is silent";
  std::vector<char> saved;
  ASSERT_EQ(bypassed.pair().getProcessorState(saved), kResultOk);
  const auto savedValues = decodeComponentState(saved);
  ASSERT_TRUE(savedValues.has_value());
  EXPECT_EQ((*savedValues)[kBypassId], 1.0);

  ASSERT_EQ(bypassed.pair().setControllerComponentState(saved), kResultOk);
  EXPECT_EQ(bypassed.pair().controller()->getParamNormalized(kBypassId), 1.0);

  for (bool whileProcessing : {false, true}) {
    SCOPED_TRACE(whileProcessing ? "restored while processing" : "restored before activation");
    Instance restored(makePair());
    if (!whileProcessing) {
      ASSERT_EQ(restored.loadState(saved), kResultOk);
    }
    ASSERT_NO_FATAL_FAILURE(restored.start(48000.0, kSample32));
    if (whileProcessing) {
      restored.trigger(0);
      restored.process(block, kBlock);
      ASSERT_GT(block.peak(kBlock), 0.0) << "not bypassed before the restore";
      ASSERT_EQ(restored.loadState(saved), kResultOk);
    }
    restored.trigger(0);
    EXPECT_NEAR(restored.process(block, kBlock), positionAfter(kBlock, 48000.0), kPositionTolerance);
    EXPECT_EQ(block.peak(kBlock), 0.0) << "the restored bypass should hold";
    EXPECT_EQ(restored.savedValues()[kBypassId], 1.0);

    ASSERT_TRUE(restored.changes.addChange(kBypassId, 0, 0.0));
    restored.process(block, kBlock);
    EXPECT_GT(block.peak(kBlock), 0.0) << "lifting the bypass brings the phrase back";
    EXPECT_EQ(restored.savedValues()[kBypassId], 0.0);
  }
}

// The phrase position is an output: the processor reports it, the host hands it to the
// controller, and nothing ever turns it into an edit, an input or a MIDI target.
TEST_F(HostConformance, PhrasePositionReachesTheControllerOnlyAsAnOutput) {
  Instance instance(makePair());
  host::PluginPair& pair = instance.pair();
  IEditController& controller = *pair.controller();

  ParameterInfo info{};
  ASSERT_EQ(controller.getParameterInfo(kPhrasePositionId, info), kResultOk);
  EXPECT_NE(info.flags & ParameterInfo::kIsReadOnly, 0);
  EXPECT_EQ(info.flags & ParameterInfo::kCanAutomate, 0) << "a host could record it as automation";

  IMidiMapping* mapping = nullptr;
  ASSERT_EQ(controller.queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping)), kResultOk);
  for (int16 channel = 0; channel < 16; ++channel) {
    for (int16 number = 0; number < kCountCtrlNumber; ++number) {
      ParamID id = 0;
      if (mapping->getMidiControllerAssignment(0, channel, number, id) == kResultOk) {
        EXPECT_NE(id, kPhrasePositionId) << "controller " << number << " on channel " << channel;
      }
    }
  }
  mapping->release();

  ASSERT_NO_FATAL_FAILURE(instance.start(48000.0, kSample32));
  ASSERT_EQ(pair.transferProcessorStateToController(), kResultOk);
  pair.handler().clear();
  HostBlock block(512, kSample32);
  instance.trigger(0);
  double last = -1.0;
  for (int32 b = 0; b < 12; ++b) {
    // A host echoing the position back as an input changes nothing.
    if (b == 5) {
      ASSERT_TRUE(instance.changes.addChange(kPhrasePositionId, 0, 0.9));
    }
    const double position = instance.process(block, 512);
    EXPECT_NEAR(position, positionAfter((b + 1) * 512, 48000.0), kPositionTolerance);
    EXPECT_GT(position, last);
    last = position;
    // The position is the only output, and the host passes it on as it comes.
    ASSERT_EQ(instance.reported.getParameterCount(), 1);
    EXPECT_EQ(instance.reported.getParameterData(0)->getParameterId(), kPhrasePositionId);
    ASSERT_EQ(controller.setParamNormalized(kPhrasePositionId, position), kResultOk);
    EXPECT_EQ(controller.getParamNormalized(kPhrasePositionId), position);
  }
  ASSERT_EQ(pair.transferProcessorStateToController(), kResultOk);
  EXPECT_EQ(controller.getParamNormalized(kPhrasePositionId), 0.0) << "a saved state never carries it";
  for (const host::HandlerCall& call : pair.handler().calls()) {
    const bool edit = call.kind == host::HandlerCallKind::beginEdit ||
                      call.kind == host::HandlerCallKind::performEdit || call.kind == host::HandlerCallKind::endEdit;
    EXPECT_FALSE(edit && call.id == kPhrasePositionId) << "the controller edited the phrase position";
  }
  EXPECT_EQ(instance.savedValues()[kPhrasePositionId], 0.0);
}

// Most hosts connect the two halves to each other; some disconnect them before terminating,
// some leave that to terminate. Either way both must let go of each other.
TEST_F(HostConformance, ConnectedHalvesReleaseEachOther) {
  for (bool disconnect : {true, false}) {
    SCOPED_TRACE(disconnect ? "disconnected by the host" : "left connected until terminate");
    Instance instance(makePair());
    IConnectionPoint* processorPoint = nullptr;
    IConnectionPoint* controllerPoint = nullptr;
    ASSERT_EQ(instance.pair().component()->queryInterface(IConnectionPoint::iid,
                                                          reinterpret_cast<void**>(&processorPoint)),
              kResultOk);
    ASSERT_EQ(instance.pair().controller()->queryInterface(IConnectionPoint::iid,
                                                           reinterpret_cast<void**>(&controllerPoint)),
              kResultOk);
    ASSERT_EQ(processorPoint->connect(controllerPoint), kResultOk);
    ASSERT_EQ(controllerPoint->connect(processorPoint), kResultOk);

    ASSERT_NO_FATAL_FAILURE(instance.start(48000.0, kSample32));
    ASSERT_EQ(instance.pair().transferProcessorStateToController(), kResultOk);
    HostBlock block(256, kSample32);
    instance.trigger(0);
    instance.process(block, 256);
    EXPECT_GT(block.peak(256), 0.0);
    ASSERT_EQ(instance.pair().stopProcessing(), kResultOk);

    if (disconnect) {
      EXPECT_EQ(processorPoint->disconnect(controllerPoint), kResultOk);
      EXPECT_EQ(controllerPoint->disconnect(processorPoint), kResultOk);
    }
    processorPoint->release();
    controllerPoint->release();
    // The fixture's teardown of the pair checks that every reference is gone.
  }
}

#ifndef _WIN32
// This program links no drawing library of its own: only the module loads cairo and pixman.
TEST(ModuleLibraries, CairoAndWhatItLoadedStayInTheProcessOnceTheModuleUnloads) {
  for (int round = 0; round < 2; ++round) {
    std::string error;
    std::unique_ptr<host::Module> module = host::Module::load(bundlePath(), error);
    ASSERT_NE(module, nullptr) << error;
    EXPECT_EQ(module->releaseFactory(), 0u);
    ASSERT_TRUE(module->unload(error)) << error;
    for (const char* library : {"libcairo.so.2", "libpixman-1.so.0"}) {
      void* loaded = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
      EXPECT_NE(loaded, nullptr) << library << " went with the module";
      if (loaded != nullptr) dlclose(loaded);
    }
  }
}
#endif

}  // namespace
}  // namespace riser::hosttest
