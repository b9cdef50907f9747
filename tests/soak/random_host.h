#pragma once
// A careless host for the soak runs: fills a ProcessBlock with random block sizes (empty, single
// frames, the announced maximum and more, even negative counts), parameter points with wild
// values at wild offsets, MIDI with bad buses, pitches, velocities and unknown types, tempo and
// time signatures that make no sense, transport starts and stops, and missing pieces of the
// process data. Every draw comes from one seeded generator, so a seed replays a run exactly.

#include <array>
#include <cstdint>

#include "soak_random.h"
#include "support/process_block.h"

namespace riser::test {

class RandomHost {
 public:
  /// The maxSamplesPerBlock announced in the set-up.
  static constexpr std::int32_t kMaxSamplesPerBlock = 8192;
  /// The block capacity: some blocks are larger than announced.
  static constexpr std::int32_t kLargestBlock = 16384;

  explicit RandomHost(std::uint64_t seed) : rng(seed) {}

  SoakRandom& random() { return rng; }

  /// Clears the block's points, events and output changes and gives it back every piece of
  /// process data (output bus, both parameter lists, events); size and context stay.
  static void resetShape(ProcessBlock& block);

  /// Draws how busy the next stretch is: calm stretches let phrases end and tails ring, busy
  /// ones retrigger, automate and stop all the time. A loud stretch keeps the levels near the
  /// top, to press the output against its ceiling.
  void beginStretch(bool loudStretch);
  /// The next block of a stretch: size, points, events, process context and missing pieces.
  void fillStretchBlock(ProcessBlock& block);
  /// A block with points for every parameter at once, stop and trigger included, among
  /// queues for ids that do not exist.
  void fillSceneBlock(ProcessBlock& block);
  /// A block of random size whose only content is a stop at an offset inside it: a point of Stop
  /// all (any value) or a press of the STOP button (its release, then its press). The process
  /// context is left as it was, so the transport does not change. Returns the stop's offset.
  std::int32_t fillStopBlock(ProcessBlock& block);
  /// A block of random size with no points and no events. Tempo and time signature may change;
  /// the transport, and whether the block has a process context at all, only when
  /// `transportMayChange`.
  void fillQuietBlock(ProcessBlock& block, bool transportMayChange);

 private:
  std::int32_t drawBlockSize();
  double drawValue();
  double drawValueFor(std::uint32_t id);
  std::int32_t drawWildOffset(std::int32_t frames);
  void addQueue(ProcessBlock& block, std::uint32_t id, std::int32_t frames, std::int32_t maxPoints);
  void addAutomation(ProcessBlock& block, std::int32_t frames);
  void addCommands(ProcessBlock& block, std::int32_t frames);
  void addEvents(ProcessBlock& block, std::int32_t frames);
  void updateContext(ProcessBlock& block, bool transportMayChange);
  void writeContextState(ProcessBlock& block) const;
  void drawShape(ProcessBlock& block);

  SoakRandom rng;
  double automationChance = 0.3;
  double eventChance = 0.1;
  double commandChance = 0.01;
  std::int32_t maxQueues = 6;
  bool loud = false;
  std::array<std::int16_t, 4> recentPitches{60, 60, 60, 60};
  bool contextPresent = true;
  bool tempoValid = true;
  bool timeSigValid = true;
  bool playing = false;
  std::uint32_t extraStateBits = 0;
};

}  // namespace riser::test
