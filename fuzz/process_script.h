/*
 * Models a session as nested structs, with tables of ordinary and extreme values for their fields
 * and transfer() overloads that move them through an Io object. Control runs from the script to
 * its steps, and from a block to its queues, points and events. Reading and writing stay in step
 * because both make the same calls in the same order, so a branch may depend only on fields
 * already transferred. Two values are carried along: the block size in force, which shapes the
 * frame counts, and each block's frame count, which shapes its offsets. Reordering calls or
 * renumbering an enum changes what existing inputs mean.
 */
#pragma once
// What the process fuzzer does with one input: a host's session with the processor, written
// as plain structs. transfer() is the one description of the input format: the fuzzer reads a
// script with a FuzzReader, make_corpus writes the seeds' scripts with a FuzzWriter.

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "fuzz_io.h"
#include "params/param_ids.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace riser::fuzz {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();

/// Most steps one input can take, and the largest block set-up the fuzzer picks.
inline constexpr std::size_t kMaxSteps = 48;
// Frame counts are drawn up to twice the block size, so a block can ask for 16384 frames at this
// limit.
inline constexpr std::int32_t kMaxBlockLimit = 8192;
inline constexpr std::uint32_t kMaxQueues = 40;  // more than the 34 a block may carry
inline constexpr std::uint32_t kMaxPoints = 64;  // ProcessBlock::kPointCapacity
inline constexpr std::uint32_t kMaxEvents = 64;  // ProcessBlock::kEventCapacity
// Leaves room for a whole state stream and some trailing bytes: 34 values after a 12-byte header
// take 12 + 8 * 34 = 284.
inline constexpr std::size_t kMaxRawState = 320;

struct SetupSpec {
  double sampleRate = 48000.0;
  std::int32_t sampleSize = Steinberg::Vst::kSample32;
  std::int32_t maxBlock = 512;
};

struct PointSpec {
  std::int32_t offset = 0;
  double value = 0.0;
};

// kQueueFaultCount is the bound handed to choose(), so new faults go before it.
enum QueueFault : std::uint32_t { kNoFault, kFailGetPointFrom, kReportPointCount, kQueueFaultCount };

// When missing is set, transfer() stops after that flag and the other fields keep their defaults.
struct QueueSpec {
  bool missing = false;  // getParameterData gives null for this slot
  std::uint32_t id = 0;
  std::vector<PointSpec> points;
  std::uint32_t fault = kNoFault;
  // Transferred only when fault is not kNoFault.
  std::int32_t faultArgument = 0;
};

struct EventSpec {
  std::int32_t type = Steinberg::Vst::Event::kNoteOnEvent;  // stored as the event's 16-bit type
  std::int32_t bus = 0;
  std::int32_t offset = 0;
  std::int32_t channel = 0;  // 16 bits in the event
  std::int32_t pitch = 60;   // 16 bits in the event
  double velocity = 1.0;     // a float in the event
  std::int32_t noteId = -1;
};

// present comes first, so ContextSpec{false} describes a block without a context; the other fields
// are then not transferred.
struct ContextSpec {
  bool present = true;
  std::uint32_t state = 0;
  double tempo = 120.0;
  std::int32_t numerator = 4;
  std::int32_t denominator = 4;
};

enum OutputLayout : std::uint32_t {
  kStereo,
  kNoOutputBus,
  kBusWithoutBuffers,  // numOutputs 1, outputs null
  kMono,
  kNoChannels,
  kFourChannels,
  kLeftMissing,
  kRightMissing,
  kOutputLayoutCount
};

// The defaults describe a block with stereo output and no failing calls, so a seed sets only what
// it wants to differ.
struct BlockSpec {
  std::int32_t numSamples = 0;
  std::vector<QueueSpec> queues;
  std::vector<EventSpec> events;
  std::int32_t eventFailFrom = -1;  // getEvent fails from this index on; -1: never
  ContextSpec context;
  std::uint32_t output = kStereo;
  bool inputChanges = true;
  bool inputEvents = true;
  bool outputChanges = true;
  bool refuseOutputQueue = false;
};

struct StateSpec {
  bool raw = false;                  // raw bytes, or the values through our stream writer
  std::vector<std::uint8_t> bytes;   // raw
  std::array<double, kParamCount> values{};
};

// choose() works below kStepKindCount, which is 8. Values 1 to 3 have no name of their own, so
// code that handles steps must treat them like kProcessBlock; a test for equality with
// kProcessBlock would miss them.
enum StepKind : std::uint32_t {
  kProcessBlock,
  kSetState = 4,  // 0..3 all process a block: most steps do
  kGetState,
  kRestartProcessing,  // setProcessing off and on, and with `reactivate` setActive too
  kNewSetup,           // stop, set up again, start
  kStepKindCount
};

// Has room for every kind's data, but transfer() moves only the part that belongs to kind.
struct Step {
  std::uint32_t kind = kProcessBlock;
  BlockSpec block;
  StateSpec state;
  bool reactivate = false;
  SetupSpec setup;
};

struct Script {
  bool stateBeforeSetup = false;
  StateSpec initialState;
  SetupSpec setup;
  std::vector<Step> steps;
};

// ---- value tables ---------------------------------------------------------------------------

inline constexpr std::array<double, 17> kValueTable{0.0, 1.0, 0.5, -0.0, kNaN, kInf, -kInf, 1.0000000000000002,
                                                    -1e-300, 1e300, -1.0, 2.0, 4.9e-324, 0.25, 0.75, 0.999, 0.001};
// The range covers the normalized values, and the table adds its ends and what lies just beyond
// them, such as 1.0000000000000002, the next double above 1.
inline constexpr Choices<double> kNormalized{kValueTable, 0.0, 1.0};

inline constexpr std::array<double, 12> kRateTable{48000.0, 44100.0, 8000.0, 384000.0, 96000.0, 22050.0,
                                                   192000.0, 7999.999, 384000.5, 0.0, kNaN, kInf};
// 8000 and 384000 are the limits validSetup() accepts; 7999.999 and 384000.5 fall just outside
// them.
inline constexpr Choices<double> kRates{kRateTable, 8000.0, 384000.0};

inline constexpr std::array<std::int32_t, 4> kSampleSizeTable{Steinberg::Vst::kSample32, Steinberg::Vst::kSample64,
                                                              2, -1};
inline constexpr Choices<std::int32_t> kSampleSizes{kSampleSizeTable, 0, 1};

inline constexpr std::array<std::int32_t, 9> kMaxBlockTable{512, 1, 16, 64, 256, 1024, 4096, 8192, 0};
// The 0 in the table is below the range. validSetup() does not look at the block size, so such a
// set-up still counts as valid and usableMaxBlock() turns the 0 into 1.
inline constexpr Choices<std::int32_t> kMaxBlocks{kMaxBlockTable, 1, kMaxBlockLimit};

inline constexpr std::array<std::uint32_t, 8> kIdTable{kTrigger, kStopAll, kPhrasePosition, kBypass,
                                                       34, 35, 0x7FFFFFFFu, 0xFFFFFFFFu};
inline constexpr Choices<std::uint32_t> kIds{kIdTable, 0, kParamCount - 1};

inline constexpr std::array<std::int32_t, 9> kEventTypeTable{
    Steinberg::Vst::Event::kNoteOnEvent,      Steinberg::Vst::Event::kNoteOffEvent,
    Steinberg::Vst::Event::kDataEvent,        Steinberg::Vst::Event::kPolyPressureEvent,
    Steinberg::Vst::Event::kNoteExpressionValueEvent, Steinberg::Vst::Event::kChordEvent,
    Steinberg::Vst::Event::kScaleEvent,       Steinberg::Vst::Event::kLegacyMIDICCOutEvent,
    999};
inline constexpr Choices<std::int32_t> kEventTypes{kEventTypeTable, 0, 1};

inline constexpr std::array<std::int32_t, 4> kBusTable{0, 1, -1, kInt32Max};
inline constexpr Choices<std::int32_t> kBuses{kBusTable, 0, 0};

inline constexpr std::array<std::int32_t, 7> kPitchTable{60, 0, 127, -1, 128, 32767, -32768};
// The table ends with the largest and smallest 16-bit values, so each pitch in it fits the event's
// field.
inline constexpr Choices<std::int32_t> kPitches{kPitchTable, 0, 127};

inline constexpr std::array<double, 10> kVelocityTable{1.0, 0.0, 0.5, -0.0, -1.0, kNaN, kInf, 2.0, 1e-9, -kInf};
inline constexpr Choices<double> kVelocities{kVelocityTable, 0.0, 1.0};

inline constexpr std::array<std::int32_t, 5> kNoteIdTable{-1, 0, 1, kInt32Max, kInt32Min};
inline constexpr Choices<std::int32_t> kNoteIds{kNoteIdTable, 0, 16};

inline constexpr std::array<std::int32_t, 4> kChannelTable{0, 1, 15, -1};
inline constexpr Choices<std::int32_t> kChannels{kChannelTable, 0, 15};

// Includes the time signature flag too, although the name mentions only the tempo.
inline constexpr std::uint32_t kPlayingWithTempo = Steinberg::Vst::ProcessContext::kPlaying |
                                                   Steinberg::Vst::ProcessContext::kTempoValid |
                                                   Steinberg::Vst::ProcessContext::kTimeSigValid;
inline constexpr std::array<std::uint32_t, 6> kContextStateTable{
    kPlayingWithTempo, kPlayingWithTempo & ~std::uint32_t{Steinberg::Vst::ProcessContext::kPlaying}, 0,
    Steinberg::Vst::ProcessContext::kPlaying, Steinberg::Vst::ProcessContext::kTempoValid, 0xFFFFFFFFu};
inline constexpr Choices<std::uint32_t> kContextStates{kContextStateTable, 0, 0xFFFF};

inline constexpr std::array<double, 11> kTempoTable{120.0, 0.0, -120.0, kNaN, kInf, -kInf, 1e-300, 1e300,
                                                    20.0, 999.0, 0.001};
inline constexpr Choices<double> kTempos{kTempoTable, 1.0, 999.0};

inline constexpr std::array<std::int32_t, 12> kTimeSigTable{4, 3, 6, 7, 8, 16, 1, 0, -1, kInt32Min, kInt32Max, 2};
inline constexpr Choices<std::int32_t> kTimeSigs{kTimeSigTable, 1, 64};

inline constexpr std::array<std::int32_t, 6> kIndexTable{0, 1, -1, 64, kInt32Max, kInt32Min};
// Reaches past 64, the most points or events a list can hold, so an index can also lie beyond a
// full list.
inline constexpr Choices<std::int32_t> kIndices{kIndexTable, 0, 70};

// ---- the format -------------------------------------------------------------------------------

/// A list of at most `maxCount` entries, each transferred by `each`.
template <typename Io, typename T, typename Each>
void transferList(Io& io, std::vector<T>& list, std::uint32_t maxCount, Each&& each) {
  auto count = static_cast<std::uint32_t>(list.size());
  // The bound is exclusive, hence the + 1: with kMaxQueues the count runs from 0 to 40. A writer
  // passes in the size of its list, and a reader has count replaced.
  io.choose(maxCount + 1, count);
  // Only a reader resizes, and it must do so before the loop, which then fills the new default
  // entries in place.
  if constexpr (!Io::kWriting) list.resize(count);
  for (T& item : list) each(item);
}

/// Sample offsets and counts around a block of `frames` frames.
inline std::array<std::int32_t, 7> offsetTable(std::int32_t frames) {
  // For 512 frames the table is 0, 511, 512, 513, -1 and the two int32 extremes. The conditions
  // keep the - 1 and + 1 from overflowing at those extremes, which can themselves be frame counts.
  const std::int32_t last = frames > 0 ? frames - 1 : 0;
  const std::int32_t next = frames < 0 ? 1 : (frames < kInt32Max ? frames + 1 : frames);
  return {0, last, frames, next, -1, kInt32Min, kInt32Max};
}

template <typename Io>
void transferOffset(Io& io, std::int32_t frames, std::int32_t& offset) {
  const auto table = offsetTable(frames);
  io.pick(Choices<std::int32_t>{table, 0, frames > 0 ? frames - 1 : 0}, offset);
}

template <typename Io>
void transfer(Io& io, SetupSpec& s) {
  io.pick(kRates, s.sampleRate);
  io.pick(kSampleSizes, s.sampleSize);
  io.pick(kMaxBlocks, s.maxBlock);
}

template <typename Io>
void transfer(Io& io, StateSpec& s) {
  io.flag(s.raw);
  if (s.raw) {
    io.bytes(kMaxRawState, s.bytes);
  } else {
    // No count is transferred, because there is one value for each parameter.
    for (double& v : s.values) io.pick(kNormalized, v);
  }
}

/// `maxBlock` is the block size of the current set-up, from which the frame counts are drawn.
template <typename Io>
void transfer(Io& io, BlockSpec& b, std::int32_t maxBlock) {
  // Keeps max - 1 and the range from going below zero. For 512 the table holds 512, 0, 1, 511,
  // 513, 1024, -1 and the int32 minimum, with a range of 0 to 1024.
  const std::int32_t max = maxBlock > 0 ? maxBlock : 1;
  const std::array<std::int32_t, 8> frameTable{max, 0, 1, max - 1, max + 1, 2 * max, -1, kInt32Min};
  io.pick(Choices<std::int32_t>{frameTable, 0, 2 * max}, b.numSamples);

  transferList(io, b.queues, kMaxQueues, [&](QueueSpec& q) {
    io.flag(q.missing);
    if (q.missing) return;
    io.pick(kIds, q.id);
    transferList(io, q.points, kMaxPoints, [&](PointSpec& p) {
      // Needs numSamples, which is why the frame count is transferred before the queues and
      // events.
      transferOffset(io, b.numSamples, p.offset);
      io.pick(kNormalized, p.value);
    });
    io.choose(kQueueFaultCount, q.fault);
    if (q.fault != kNoFault) io.pick(kIndices, q.faultArgument);
  });

  transferList(io, b.events, kMaxEvents, [&](EventSpec& e) {
    io.pick(kEventTypes, e.type);
    io.pick(kBuses, e.bus);
    transferOffset(io, b.numSamples, e.offset);
    io.pick(kChannels, e.channel);
    io.pick(kPitches, e.pitch);
    io.pick(kVelocities, e.velocity);
    io.pick(kNoteIds, e.noteId);
  });
  io.pick(kIndices, b.eventFailFrom);

  io.flag(b.context.present);
  if (b.context.present) {
    io.pick(kContextStates, b.context.state);
    io.pick(kTempos, b.context.tempo);
    io.pick(kTimeSigs, b.context.numerator);
    io.pick(kTimeSigs, b.context.denominator);
  }
  io.choose(kOutputLayoutCount, b.output);
  io.flag(b.inputChanges);
  io.flag(b.inputEvents);
  io.flag(b.outputChanges);
  io.flag(b.refuseOutputQueue);
}

/// The set-up's block size as the fuzzer uses it for buffers: 1 .. kMaxBlockLimit.
inline std::int32_t usableMaxBlock(std::int32_t maxBlock) {
  // For example, 0 becomes 1 and 9000 becomes 8192.
  return maxBlock < 1 ? 1 : (maxBlock > kMaxBlockLimit ? kMaxBlockLimit : maxBlock);
}

/// True when a set-up with these values must succeed.
inline bool validSetup(const SetupSpec& s) {
  // A NaN rate fails both comparisons and so counts as invalid.
  return s.sampleRate >= 8000.0 && s.sampleRate <= 384000.0 &&
         (s.sampleSize == Steinberg::Vst::kSample32 || s.sampleSize == Steinberg::Vst::kSample64);
}

// A reader must start with empty steps, because it appends an entry and then fills the one at
// index i. If the first set-up is invalid, blocks are drawn for 512 frames until a valid one
// follows.
template <typename Io>
void transfer(Io& io, Script& script) {
  io.flag(script.stateBeforeSetup);
  if (script.stateBeforeSetup) transfer(io, script.initialState);
  transfer(io, script.setup);

  // Blocks are drawn for the block size in force: the last set-up that succeeded.
  std::int32_t maxBlock = validSetup(script.setup) ? usableMaxBlock(script.setup.maxBlock) : 512;
  for (std::size_t i = 0; i < kMaxSteps && io.more(i, script.steps.size()); ++i) {
    if constexpr (!Io::kWriting) script.steps.emplace_back();
    // Taken after emplace_back(), which may move the steps and would leave an earlier reference
    // dangling.
    Step& step = script.steps[i];
    io.choose(kStepKindCount, step.kind);
    switch (step.kind) {
      case kSetState:
        transfer(io, step.state);
        break;
      case kGetState:
        break;
      case kRestartProcessing:
        io.flag(step.reactivate);
        break;
      case kNewSetup:
        transfer(io, step.setup);
        // A set-up that must not succeed leaves the earlier block size in force for the steps
        // after it.
        if (validSetup(step.setup)) maxBlock = usableMaxBlock(step.setup.maxBlock);
        break;
      default:
        // Reached by kinds 0 to 3, four of the eight values.
        transfer(io, step.block, maxBlock);
        break;
    }
  }
}

}  // namespace riser::fuzz
