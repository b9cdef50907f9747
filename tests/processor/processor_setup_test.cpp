// Set-up, buses, sample sizes and the interfaces the host asks the processor for.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "processor/processor.h"
#include "sdk/class_ids.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "processor_harness.h"

namespace riser::test {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Stops at the terminator or after 128 characters, so a name that fills the whole array is still
// read within its bounds.
std::u16string toU16(const String128 text) {
  std::u16string out;
  for (int i = 0; i < 128 && text[i] != 0; ++i) out.push_back(static_cast<char16_t>(text[i]));
  return out;
}

// A set-up a host could send, with blocks of up to 512 frames. Tests pass a bad rate or a bad
// sample size and leave the rest valid, so the refusal has a single cause.
ProcessSetup setupAt(double rate, int32 sampleSize = kSample32) { return {kRealtime, sampleSize, 512, rate}; }

// Seconds timing with an 8 s phrase: the reported position counts the frames at the set-up rate.
constexpr PlainSetting kSecondsSound[] = {{kTiming, 1}, {kFreeDuration, 8}};
// Must stay equal to the kFreeDuration above. The tests divide by it: 512 frames at 48 kHz are 512
// / 48000 / 8, about 0.00133 of the phrase.
constexpr double kPhraseSeconds = 8.0;

/// The position a phrase reports after one triggered block of `frames`.
double positionAfterTrigger(ProcessorHarness& h, std::int32_t frames, std::int32_t sampleSize = kSample32) {
  ProcessBlock block(frames, sampleSize);
  // The block holds exactly the frames asked for, and the press is at offset 0, so the phrase has
  // rendered all of them when the position is reported.
  h.trigger(block, frames);
  return h.position();
}

TEST(ProcessorSetup, TheEngineRunsAtTheSetUpRate) {
  // The lowest and highest accepted rates with a common one between them. At 8 kHz 512 frames are
  // 0.008 of the phrase, at 384 kHz 48 times less, so an engine left at another rate would miss
  // the tolerance.
  for (double rate : {8000.0, 44100.0, 384000.0}) {
    SCOPED_TRACE(rate);
    ProcessorHarness h(kSecondsSound, rate);
    EXPECT_NEAR(positionAfterTrigger(h, 512), 512.0 / rate / kPhraseSeconds, 1e-12);
  }
}

TEST(ProcessorSetup, RejectsRatesOutsideTheRangeAndChangesNothing) {
  ProcessorHarness h(kSecondsSound);  // set up at 48 kHz
  const double inf = std::numeric_limits<double>::infinity();
  // One value just beyond each end of the range, then zero, a negative rate and the values that
  // are not finite. NaN needs its own case because every ordered comparison with it is false.
  for (double rate : {7999.0, 384000.5, 0.0, -48000.0, std::nan(""), inf, -inf}) {
    SCOPED_TRACE(rate);
    ProcessSetup bad = setupAt(rate);
    EXPECT_EQ(h.processor().setupProcessing(bad), kInvalidArgument);
    // 24 s at 48 kHz. The tail follows the set-up rate, so it would show a refused rate that had
    // been stored anyway.
    EXPECT_EQ(h.processor().getTailSamples(), 1152000u);
  }
  EXPECT_NEAR(positionAfterTrigger(h, 512), 512.0 / 48000.0 / kPhraseSeconds, 1e-12) << "still at 48 kHz";
}

TEST(ProcessorSetup, RefusedSetUpLeavesARunningPhraseAlone) {
  ProcessorHarness h;
  ProcessBlock block(64, kSample32);
  h.trigger(block, 64);
  ProcessSetup badRate = setupAt(7999.0);
  // The rate is good here; 2 is neither kSample32 (0) nor kSample64 (1). A bad size answers
  // kResultFalse, a bad rate kInvalidArgument.
  ProcessSetup badSize = setupAt(48000.0, 2);
  EXPECT_EQ(h.processor().setupProcessing(badRate), kInvalidArgument);
  EXPECT_EQ(h.processor().setupProcessing(badSize), kResultFalse);
  // The harness keeps this from the trigger block, so the refused calls in between cannot have
  // altered it.
  const double before = h.position();
  ASSERT_GT(before, 0.0);
  h.advance(block, 64);
  // Another 64 frames at the same rate double the position. An engine that had been reset would
  // report 0.
  EXPECT_NEAR(h.position(), 2.0 * before, 1e-12) << "the phrase runs on";
}

// Runs each host call in the middle of a phrase and looks at the next block. The engine falls
// silent on a new set-up, on activation and when processing stops; deactivation and the start of
// processing leave the phrase running.
TEST(ProcessorLifecycle, SetUpActivationAndStoppingSilenceTheEngine) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each gets its
    // processor from the loop.
    tresult (*call)(Processor&);
    bool silences;
  };
  const Case cases[] = {
      {"setupProcessing", [](Processor& p) { ProcessSetup s = setupAt(44100.0); return p.setupProcessing(s); }, true},
      {"setActive(true)", [](Processor& p) { return p.setActive(true); }, true},
      {"setProcessing(false)", [](Processor& p) { return p.setProcessing(false); }, true},
      {"setActive(false)", [](Processor& p) { return p.setActive(false); }, false},
      {"setProcessing(true)", [](Processor& p) { return p.setProcessing(true); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness for each case, so a call that silences the engine cannot affect the case
    // after it.
    ProcessorHarness h;
    ProcessBlock block(64, kSample32);
    h.trigger(block, 64);
    // Without a rising phrase beforehand, the silent cases would pass whatever the call did.
    ASSERT_TRUE(h.rising());
    EXPECT_EQ(c.call(h.processor()), kResultOk);
    // A host that calls these between blocks may go on processing straight away.
    const Frames after = h.render(block, 64);
    EXPECT_EQ(h.rising(), !c.silences);
    if (c.silences) {
      EXPECT_EQ(soundingFrames(after), 0) << "not a frame of the phrase";
    } else {
      // The count runs up to the last frame that is not silent, so 64 means the phrase still
      // sounds at the end of the block.
      EXPECT_EQ(soundingFrames(after), 64);
    }
  }
}

TEST(ProcessorSetup, AcceptsThirtyTwoAndSixtyFourBitSamplesOnly) {
  ProcessorHarness h(kSecondsSound, 48000.0, kSample64);
  Processor& p = h.processor();
  EXPECT_EQ(p.canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(p.canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(p.canProcessSampleSize(2), kResultFalse);
  EXPECT_EQ(p.canProcessSampleSize(-1), kResultFalse);

  // The rate is valid and differs from the one in force, so only the size can cause the refusal.
  // Had the rate been taken all the same, the tail would be 192000.
  ProcessSetup bad = setupAt(8000.0, 2);
  EXPECT_EQ(p.setupProcessing(bad), kResultFalse);
  EXPECT_EQ(p.getTailSamples(), 1152000u) << "a refused set-up must keep the old one";
  EXPECT_NEAR(positionAfterTrigger(h, 512, kSample64), 512.0 / 48000.0 / kPhraseSeconds, 1e-12);
}

TEST(ProcessorSetup, TailIsTwentyFourSeconds) {
  IPtr<Processor> p = owned(new Processor());
  EXPECT_EQ(p->getTailSamples(), 1152000u) << "48 kHz before any set-up";
  // Each tail is 24 times its rate, for example 24 * 44100 = 1058400. One processor takes all
  // three in turn, so the tail must follow every new set-up.
  for (auto [rate, tail] : {std::pair{44100.0, 1058400u}, std::pair{8000.0, 192000u}, std::pair{384000.0, 9216000u}}) {
    ProcessSetup setup = setupAt(rate);
    ASSERT_EQ(p->setupProcessing(setup), kResultOk);
    EXPECT_EQ(p->getTailSamples(), tail) << rate;
  }
}

TEST(ProcessorBuses, InitializeAddsMidiInputAndStereoOutput) {
  // The SDK's host application counts no references: it lives on the stack, before the processor.
  HostApplication host;
  IPtr<Processor> p = owned(new Processor());
  ASSERT_EQ(p->initialize(&host), kResultOk);

  EXPECT_EQ(p->getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(p->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(p->getBusCount(kAudio, kInput), 0);
  EXPECT_EQ(p->getBusCount(kEvent, kOutput), 0);

  BusInfo midi{};
  ASSERT_EQ(p->getBusInfo(kEvent, kInput, 0, midi), kResultTrue);
  EXPECT_EQ(toU16(midi.name), u"MIDI In");
  EXPECT_EQ(midi.channelCount, 1);
  EXPECT_EQ(midi.busType, kMain);
  EXPECT_EQ(midi.flags, static_cast<uint32>(BusInfo::kDefaultActive));

  BusInfo out{};
  ASSERT_EQ(p->getBusInfo(kAudio, kOutput, 0, out), kResultTrue);
  EXPECT_EQ(toU16(out.name), u"Stereo Out");
  EXPECT_EQ(out.channelCount, 2);
  EXPECT_EQ(out.busType, kMain);
  EXPECT_EQ(out.flags, static_cast<uint32>(BusInfo::kDefaultActive));

  SpeakerArrangement arr = 0;
  EXPECT_EQ(p->getBusArrangement(kOutput, 0, arr), kResultTrue);
  EXPECT_EQ(arr, SpeakerArr::kStereo);
  // There is one output and no audio input, so output 1 and input 0 are both out of range.
  EXPECT_EQ(p->getBusArrangement(kOutput, 1, arr), kInvalidArgument);
  EXPECT_EQ(p->getBusArrangement(kInput, 0, arr), kInvalidArgument);

  // A second initialize fails in the base and adds no buses.
  EXPECT_NE(p->initialize(&host), kResultOk);
  EXPECT_EQ(p->getBusCount(kEvent, kInput), 1);
  EXPECT_EQ(p->getBusCount(kAudio, kOutput), 1);
}

TEST(ProcessorBuses, AcceptsOnlyOneStereoOutputAndNeverChangesTheBuses) {
  IPtr<Processor> p = owned(new Processor());
  ASSERT_EQ(p->initialize(nullptr), kResultOk);
  // Two entries, so that the case with two outputs passes a full array and is refused for its
  // count alone.
  SpeakerArrangement stereo[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  SpeakerArrangement mono[1] = {SpeakerArr::kMono};
  SpeakerArrangement surround[1] = {SpeakerArr::k51};
  struct Case {
    const char* name;
    SpeakerArrangement* ins;
    int32 numIns;
    SpeakerArrangement* outs;
    int32 numOuts;
    tresult expected;
  };
  const Case cases[] = {
      {"stereo out", nullptr, 0, stereo, 1, kResultTrue},
      {"mono out", nullptr, 0, mono, 1, kResultFalse},
      {"5.1 out", nullptr, 0, surround, 1, kResultFalse},
      {"stereo in and out", stereo, 1, stereo, 1, kResultFalse},
      {"two outputs", nullptr, 0, stereo, 2, kResultFalse},
      {"no outputs", nullptr, 0, nullptr, 0, kResultFalse},
      {"missing output array", nullptr, 0, nullptr, 1, kResultFalse},
  };
  // All cases go to the same processor, and the buses are checked after each one, so a refused
  // arrangement that still changed something shows up under its own name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p->setBusArrangements(c.ins, c.numIns, c.outs, c.numOuts), c.expected);
    SpeakerArrangement arr = 0;
    EXPECT_EQ(p->getBusArrangement(kOutput, 0, arr), kResultTrue);
    EXPECT_EQ(arr, SpeakerArr::kStereo);
    EXPECT_EQ(p->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(p->getBusCount(kAudio, kInput), 0);
  }
}

// A successful queryInterface hands out a reference, so each interface is released once its checks
// are done; the IPtr holds the processor itself.
TEST(ProcessorInterfaces, AnswersProcessorAndContextRequirementQueries) {
  IPtr<Processor> p = owned(new Processor());

  IProcessContextRequirements* requirements = nullptr;
  ASSERT_EQ(p->queryInterface(IProcessContextRequirements::iid, reinterpret_cast<void**>(&requirements)),
            kResultOk);
  ASSERT_NE(requirements, nullptr);
  // Tempo, time signature and transport state.
  EXPECT_EQ(requirements->getProcessContextRequirements(), 0x4C0u);
  requirements->release();

  IAudioProcessor* audio = nullptr;
  ASSERT_EQ(p->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&audio)), kResultOk);
  EXPECT_EQ(audio->canProcessSampleSize(kSample64), kResultTrue) << "the same object behind the interface";
  audio->release();

  IComponent* component = nullptr;
  ASSERT_EQ(p->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component)), kResultOk);
  TUID controller{};
  EXPECT_EQ(component->getControllerClassId(controller), kResultTrue);
  EXPECT_TRUE(FUID::fromTUID(controller) == kControllerUID);
  component->release();

  // Starts as a non-null value, so the last check proves that a refused query clears the pointer
  // and does not merely leave it alone.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(p->queryInterface(IEditController::iid, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace riser::test
