/*
 * Turns draws from a seeded generator into process blocks that mix ordinary host input with
 * extreme and invalid input. Each fill method restores the block through resetShape, then draws a
 * size, and chooses the offsets of points and events from that size. What beginStretch draws sets
 * how busy the stretch blocks are, and its loud flag also steers parameter values in scene blocks.
 * Transport, validity flags and recent pitches live in the host, while tempo and time signature
 * values stay in the block's own context. Adding, removing or reordering a draw changes what a
 * seed plays from there on.
 */
#include "random_host.h"

#include <algorithm>
#include <limits>

#include "params/command_params.h"
#include "params/param_ids.h"
#include "pluginterfaces/vst/ivstevents.h"

namespace riser::test {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Normalized values no host should send, and the edges a host may well send.
constexpr std::array<double, 15> kWildValues{
    kNaN, kInf, -kInf, -0.0, -kDenormal, kDenormal, -1e-300, -0.5,
    -1e300, 1.0 + 0x1p-52, 1.5, 1e300, 0x1.fffffffffffffp-1, 0.5, 1e-9};

constexpr float kFloatNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFloatInf = std::numeric_limits<float>::infinity();
constexpr std::array<float, 10> kWildVelocities{
    0.0f, -0.0f, -0.5f, 1.5f, 1e30f, kFloatNaN, kFloatInf, -kFloatInf, std::numeric_limits<float>::denorm_min(),
    0x1p-24f};

// Each of these lies outside the MIDI range 0 to 127.
constexpr std::array<std::int16_t, 6> kWildPitches{-1, 128, 200, -32768, 32767, 1000};
// The usual "no id" value -1 is missing here because addEvents draws it separately, for half of
// the events.
constexpr std::array<std::int32_t, 5> kWildNoteIds{-2, -100, kIntMax, kIntMin, 1 << 20};
// Bus 0 is left out, as addEvents uses it for the ordinary 88% of events.
constexpr std::array<std::int32_t, 6> kWildBuses{1, -1, 2, 15, kIntMax, kIntMin};
// Event types the processor does not play: the SDK's other kinds and numbers it never defined.
constexpr std::array<std::uint16_t, 10> kOtherEventTypes{Event::kDataEvent,
                                                         Event::kPolyPressureEvent,
                                                         Event::kNoteExpressionValueEvent,
                                                         Event::kNoteExpressionTextEvent,
                                                         Event::kChordEvent,
                                                         Event::kScaleEvent,
                                                         Event::kLegacyMIDICCOutEvent,
                                                         8,
                                                         999,
                                                         40000};
// 34 and 35 are the program change and the STOP button; 36 is the first id that names nothing.
constexpr std::array<std::uint32_t, 5> kBadParamIds{36, 100, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

constexpr std::array<double, 11> kSillyTempos{0.0,  -120.0, kNaN, kInf, -kInf, 1e-300, 0.5, 2000.0, 1e308,
                                              kDenormal, 1.0};
// Keeps both numbers together so that a sensible signature is drawn as a pair; the silly ones are
// drawn number by number.
struct TimeSignature {
  std::int32_t numerator;
  std::int32_t denominator;
};
constexpr std::array<TimeSignature, 7> kTimeSignatures{{{4, 4}, {3, 4}, {6, 8}, {7, 8}, {5, 4}, {12, 8}, {2, 2}}};
constexpr std::array<std::int32_t, 9> kSillyNumerators{0, -1, -7, 1, 64, 1000, kIntMax, kIntMin, 3};
constexpr std::array<std::int32_t, 9> kSillyDenominators{0, -4, 1, 3, 4, 1000, kIntMax, kIntMin, 7};
// Tempo, time signature and playing bits are absent because writeContextState sets those from
// their own members.
constexpr std::array<std::uint32_t, 6> kOtherStateBits{ProcessContext::kRecording,      ProcessContext::kCycleActive,
                                                       ProcessContext::kSystemTimeValid, ProcessContext::kCycleValid,
                                                       ProcessContext::kBarPositionValid, ProcessContext::kSmpteValid};

}  // namespace

// The four settings are drawn independently, so a stretch can automate in 95% of its blocks and
// still send events in only 0.5% of them. They hold until the next call.
void RandomHost::beginStretch(bool loudStretch) {
  constexpr std::array<double, 4> kAutomation{0.02, 0.1, 0.4, 0.95};
  constexpr std::array<double, 4> kEvents{0.005, 0.02, 0.08, 0.5};
  constexpr std::array<double, 4> kCommands{0.002, 0.01, 0.03, 0.06};
  constexpr std::array<std::int32_t, 4> kQueues{2, 6, 16, 40};
  automationChance = rng.pick(kAutomation);
  eventChance = rng.pick(kEvents);
  commandChance = rng.pick(kCommands);
  maxQueues = rng.pick(kQueues);
  loud = loudStretch;
}

// One draw is compared with rising limits, so each case gets the gap to the limit before it: 5%
// empty, 5% single frames, 4% the announced maximum, 2% above it, 0.5% negative, then 23.5%, 40%
// and 20% for small, medium and large blocks. A draw of 0.15, for example, gives a block larger
// than 8192. A new case must keep the limits in ascending order.
std::int32_t RandomHost::drawBlockSize() {
  const double u = rng.unit();
  if (u < 0.05) return 0;
  if (u < 0.10) return 1;
  if (u < 0.14) return kMaxSamplesPerBlock;
  if (u < 0.16) return static_cast<std::int32_t>(rng.between(kMaxSamplesPerBlock + 1, kLargestBlock));
  if (u < 0.165) {
    // Not a valid block; the processor must survive it.
    constexpr std::array<std::int32_t, 3> kNegative{-1, -512, kIntMin};
    return rng.pick(kNegative);
  }
  if (u < 0.40) return static_cast<std::int32_t>(rng.between(2, 64));
  if (u < 0.80) return static_cast<std::int32_t>(rng.between(65, 1024));
  return static_cast<std::int32_t>(rng.between(1025, kMaxSamplesPerBlock - 1));
}

// Gives 45% plain values, 15% exact zeros, 15% exact ones and 25% from the wild list.
double RandomHost::drawValue() {
  const double u = rng.unit();
  if (u < 0.45) return rng.unit();
  if (u < 0.60) return 0.0;
  if (u < 0.75) return 1.0;
  return rng.pick(kWildValues);
}

double RandomHost::drawValueFor(std::uint32_t id) {
  // The bypass is mostly off: a run that is muted half the time stresses little.
  if (id == kBypass && (loud || rng.chance(0.85))) return 0.0;
  // Loud stretches push every level, the filter, the mixes, the width and the resonance to the
  // top (or beyond it), and keep the drive (whose make-up gain lowers the level) and the gate
  // low, to drive the clipper as hard as the parameters allow.
  constexpr std::array<std::uint32_t, 11> kTopParams{kLowLevel,    kNoiseLevel, kToneLevel, kFxLevel,
                                                     kFilterStart, kFilterEnd,  kResonance, kStereoWidth,
                                                     kEchoMix,     kReverbMix,  kOutput};
  // The remaining 5% fall through to drawValue, as do parameters in neither group, so a loud
  // stretch still sees some ordinary and wild values.
  if (loud && rng.chance(0.95)) {
    constexpr std::array<double, 4> kTop{1.0, 1.0, 1.5, 1e300};
    constexpr std::array<double, 4> kBottom{0.0, 0.0, -1.0, 0.1};
    if (std::find(kTopParams.begin(), kTopParams.end(), id) != kTopParams.end()) return rng.pick(kTop);
    if (id == kDrive || id == kGateDepth) return rng.pick(kBottom);
  }
  return drawValue();
}

// Mostly offsets outside the block, with frames itself as the first one past the end. For 512
// frames the choices are -1, -1000, 512, 517, the two integer limits and 256, which is inside.
// Block sizes stop at 16384, so the addition cannot overflow.
std::int32_t RandomHost::drawWildOffset(std::int32_t frames) {
  const std::array<std::int32_t, 7> offsets{-1, -1000, frames, frames + 5, kIntMax, kIntMin, frames / 2};
  return rng.pick(offsets);
}

// Adds one queue with 1 to maxPoints points for the id. maxPoints must not exceed kPointCapacity,
// the size of the local offset array. When the block hands out no queue, nothing is drawn or
// added.
void RandomHost::addQueue(ProcessBlock& block, std::uint32_t id, std::int32_t frames, std::int32_t maxPoints) {
  host::ParamValueQueue* queue = block.inputChanges.addQueue(id);
  if (queue == nullptr) return;
  const auto count = static_cast<std::int32_t>(rng.between(1, maxPoints));
  std::array<std::int32_t, ProcessBlock::kPointCapacity> offsets{};
  // An empty or negative block counts as one frame here, which keeps the range valid: ordinary
  // offsets are then 0.
  const std::int32_t last = std::max(frames, 1) - 1;
  for (std::int32_t i = 0; i < count; ++i) {
    offsets[static_cast<std::size_t>(i)] =
        rng.chance(0.05) ? drawWildOffset(frames) : static_cast<std::int32_t>(rng.between(0, last));
  }
  // Hosts send points in order; a few queues come out of order.
  if (!rng.chance(0.1)) std::sort(offsets.begin(), offsets.begin() + count);
  // Values are drawn after the sorting, so the order of the offsets has no bearing on them.
  for (std::int32_t i = 0; i < count; ++i) queue->add(offsets[static_cast<std::size_t>(i)], drawValueFor(id));
}

// Of the queues drawn, 2% are missing ones, 3% carry an id that names nothing and the rest belong
// to real parameters.
void RandomHost::addAutomation(ProcessBlock& block, std::int32_t frames) {
  const auto queues = rng.between(1, maxQueues);
  for (std::int64_t q = 0; q < queues; ++q) {
    const double u = rng.unit();
    if (u < 0.02) {
      block.inputChanges.addMissingQueue();
    } else if (u < 0.05) {
      addQueue(block, rng.pick(kBadParamIds), frames, 4);
    } else {
      // Trigger and stop all come with the commands, at their own rate.
      auto id = static_cast<std::uint32_t>(rng.between(0, kParamCount - 1));
      // The draw is redirected rather than repeated, so the phrase position also takes the share
      // of these two ids.
      if (id == kTrigger || id == kStopAll) id = kPhrasePosition;
      addQueue(block, id, frames, rng.chance(0.05) ? ProcessBlock::kPointCapacity : 8);
    }
  }
}

// The three draws are independent: a block may get a trigger and both kinds of stop, or none of
// them, which happens in 0.3 * 0.6 * 0.8, about 14% of calls.
void RandomHost::addCommands(ProcessBlock& block, std::int32_t frames) {
  if (rng.chance(0.7)) addQueue(block, kTrigger, frames, 3);
  if (rng.chance(0.4)) addQueue(block, kStopAll, frames, 2);
  if (rng.chance(0.2)) addQueue(block, kStopButtonParamId, frames, 2);
}

// Usually adds one to three events, and in 5% of calls a burst of at least ten, up to the capacity
// that also sizes the offset array.
void RandomHost::addEvents(ProcessBlock& block, std::int32_t frames) {
  const auto count = static_cast<std::int32_t>(rng.chance(0.05) ? rng.between(10, ProcessBlock::kEventCapacity)
                                                                : rng.between(1, 3));
  std::array<std::int32_t, ProcessBlock::kEventCapacity> offsets{};
  const std::int32_t last = std::max(frames, 1) - 1;
  for (std::int32_t i = 0; i < count; ++i) {
    offsets[static_cast<std::size_t>(i)] =
        rng.chance(0.05) ? drawWildOffset(frames) : static_cast<std::int32_t>(rng.between(0, last));
  }
  if (!rng.chance(0.1)) std::sort(offsets.begin(), offsets.begin() + count);

  for (std::int32_t i = 0; i < count; ++i) {
    Event e{};
    e.sampleOffset = offsets[static_cast<std::size_t>(i)];
    e.busIndex = rng.chance(0.88) ? 0 : rng.pick(kWildBuses);
    e.ppqPosition = rng.unit() * 1000.0;
    e.flags = static_cast<std::uint16_t>(rng.between(0, 1));
    const double kind = rng.unit();
    if (kind < 0.45) {
      e.type = Event::kNoteOnEvent;
    } else if (kind < 0.8) {
      e.type = Event::kNoteOffEvent;
    } else {
      e.type = rng.pick(kOtherEventTypes);
    }

    const double p = rng.unit();
    std::int16_t pitch = 0;
    if (p < 0.5) {
      // Reusing the pitches of earlier note-ons lets note-offs and repeated notes meet notes that
      // were really started; purely random pitches would seldom match.
      pitch = rng.pick(recentPitches);
    } else if (p < 0.9) {
      pitch = static_cast<std::int16_t>(rng.between(0, 127));
    } else {
      pitch = rng.pick(kWildPitches);
    }
    const float velocity = rng.chance(0.6) ? static_cast<float>(1.0 - rng.unit()) : rng.pick(kWildVelocities);
    const double n = rng.unit();
    // Half the events carry no id, 30% draw from a small range so that note-ons and note-offs
    // often share one, and 20% are wild.
    const std::int32_t noteId = n < 0.5   ? -1
                                : n < 0.8 ? static_cast<std::int32_t>(rng.between(0, 7))
                                          : rng.pick(kWildNoteIds);

    // Note-on and note-off share their first fields; other types get the same bytes as junk.
    e.noteOn.channel = static_cast<std::int16_t>(rng.between(-1, 16));
    e.noteOn.pitch = pitch;
    e.noteOn.tuning = static_cast<float>(rng.unit() * 200.0 - 100.0);
    e.noteOn.velocity = velocity;
    e.noteOn.length = static_cast<std::int32_t>(rng.between(-1, 100000));
    e.noteOn.noteId = noteId;
    // The two structures share only channel and pitch. After those, a note-off has its velocity
    // where a note-on has its tuning, so without these writes it would read a tuning between -100
    // and 100 as its velocity.
    if (e.type == Event::kNoteOffEvent) {
      e.noteOff.velocity = velocity;
      e.noteOff.noteId = noteId;
      e.noteOff.tuning = 0.0f;
    }
    // Overwrites a random one of the four slots, wild pitches included, so that later events can
    // refer to those too.
    if (e.type == Event::kNoteOnEvent) recentPitches[static_cast<std::size_t>(rng.between(0, 3))] = pitch;
    block.events.add(e);
  }
}

// Builds the state anew from the members, so a flag that was dropped does not linger from the
// previous block. Clearing a validity flag leaves the number it covers in place.
void RandomHost::writeContextState(ProcessBlock& block) const {
  block.context.state = extraStateBits;
  if (tempoValid) block.context.state |= ProcessContext::kTempoValid;
  if (timeSigValid) block.context.state |= ProcessContext::kTimeSigValid;
  if (playing) block.context.state |= ProcessContext::kPlaying;
  block.setContextPresent(contextPresent);
}

// Most blocks keep the earlier tempo, signature and flags, since each is redrawn only with a small
// chance.
void RandomHost::updateContext(ProcessBlock& block, bool transportMayChange) {
  // While the transport holds still the context stays as it is too: one coming back could show
  // a stop that happened while it was away. The draws are made all the same, so that a seed
  // plays the same blocks.
  if (rng.chance(0.03)) {
    const bool present = rng.chance(0.8);
    if (transportMayChange) contextPresent = present;
  }
  if (rng.chance(0.08)) {
    // The tempo field keeps its value when the flag is off: it must not be read then.
    tempoValid = rng.chance(0.85);
    // The ordinary case spans 40 to 240 beats per minute.
    block.context.tempo = rng.chance(0.7) ? 40.0 + rng.unit() * 200.0 : rng.pick(kSillyTempos);
  }
  if (rng.chance(0.05)) {
    timeSigValid = rng.chance(0.85);
    if (rng.chance(0.7)) {
      const TimeSignature sig = rng.pick(kTimeSignatures);
      block.context.timeSigNumerator = sig.numerator;
      block.context.timeSigDenominator = sig.denominator;
    } else {
      // Drawn separately, so any mix can occur, such as 0 over 7.
      block.context.timeSigNumerator = rng.pick(kSillyNumerators);
      block.context.timeSigDenominator = rng.pick(kSillyDenominators);
    }
  }
  if (rng.chance(0.02)) extraStateBits = rng.chance(0.5) ? 0u : rng.pick(kOtherStateBits);
  if (transportMayChange && rng.chance(0.03)) playing = !playing;
  block.context.projectTimeSamples += 1024;
  // Has to follow the draws above, because it copies the members they change into the block.
  writeContextState(block);
}

// Undoes what drawShape removed from the previous block; a list pointer set to null there would
// otherwise stay null.
void RandomHost::resetShape(ProcessBlock& block) {
  block.clearChanges();
  block.setOutputBusPresent(true);
  Steinberg::Vst::ProcessData& data = block.data();
  data.inputParameterChanges = &block.inputChanges;
  data.outputParameterChanges = &block.outputChanges;
  data.inputEvents = &block.events;
}

// Runs after the block is filled and takes away only the pointers: points and events already added
// remain in the block's lists but are not reachable through the process data. The four draws are
// independent, so several pieces can be missing at once.
void RandomHost::drawShape(ProcessBlock& block) {
  // A host flushing parameters without buffers, or leaving out a list.
  Steinberg::Vst::ProcessData& data = block.data();
  if (rng.chance(0.02)) block.setOutputBusPresent(false);
  if (rng.chance(0.01)) data.inputParameterChanges = nullptr;
  if (rng.chance(0.01)) data.inputEvents = nullptr;
  if (rng.chance(0.02)) data.outputParameterChanges = nullptr;
}

// The size comes first because the offsets depend on it, and drawShape comes last so that it can
// hide lists that have content.
void RandomHost::fillStretchBlock(ProcessBlock& block) {
  resetShape(block);
  block.setNumSamples(drawBlockSize());
  const std::int32_t frames = block.data().numSamples;
  if (rng.chance(automationChance)) addAutomation(block, frames);
  if (rng.chance(commandChance)) addCommands(block, frames);
  if (rng.chance(eventChance)) addEvents(block, frames);
  updateContext(block, true);
  drawShape(block);
}

// Does not call drawShape, so the parameter list is always attached and its points can reach the
// processor.
void RandomHost::fillSceneBlock(ProcessBlock& block) {
  resetShape(block);
  block.setNumSamples(drawBlockSize());
  const std::int32_t frames = block.data().numSamples;
  std::array<std::uint32_t, kParamCount> ids{};
  for (std::uint32_t id = 0; id < ids.size(); ++id) ids[id] = id;
  // A random order: the host's order is the order of application at equal offsets.
  for (std::size_t i = ids.size() - 1; i > 0; --i) {
    std::swap(ids[i], ids[static_cast<std::size_t>(rng.between(0, static_cast<std::int64_t>(i)))]);
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // Places a queue with an unknown id ahead of about one in ten parameters, so that real queues
    // follow invalid ones.
    if (rng.chance(0.1)) addQueue(block, rng.pick(kBadParamIds), frames, 2);
    addQueue(block, ids[i], frames, 3);
  }
  updateContext(block, true);
}

// Calls neither updateContext nor drawShape: the stop must arrive, and nothing else in the block
// may account for its effect.
std::int32_t RandomHost::fillStopBlock(ProcessBlock& block) {
  resetShape(block);
  block.setNumSamples(drawBlockSize());
  const std::int32_t frames = block.data().numSamples;
  // In an empty block every point is taken, whatever its offset.
  const std::int32_t offset = frames >= 1 ? static_cast<std::int32_t>(rng.between(0, frames - 1))
                                          : drawWildOffset(frames);
  if (rng.chance(0.5)) {
    block.inputChanges.addQueue(kStopAll)->add(offset, drawValue());
  } else {
    // The release at the same offset makes the press a change from 0 to 1 even if the button was
    // last left at 1.
    block.inputChanges.addQueue(kStopButtonParamId)->add(offset, 0.0).add(offset, 1.0);
  }
  return offset;
}

// The lists are empty but normally still attached; drawShape may also take them or the output bus
// away.
void RandomHost::fillQuietBlock(ProcessBlock& block, bool transportMayChange) {
  resetShape(block);
  block.setNumSamples(drawBlockSize());
  updateContext(block, transportMayChange);
  drawShape(block);
}

}  // namespace riser::test
