#pragma once
// The sounds the benchmarks time, as plain values over the defaults, and the block they share.

#include "params/param_ids.h"

namespace riser::bench {

/// 512-frame blocks at 48 kHz.
inline constexpr int kBlockFrames = 512;
inline constexpr double kBenchRate = 48000.0;

struct Setting {
  ParamId id;
  double plain;
};

/// The heaviest sound: a three-voice supersaw chord, the metallic texture and pink noise at full
/// level, the full gate sweep, full drive, echo and reverb, and four octaves of pitch rise.
inline constexpr Setting kHeaviest[] = {
    {kToneType, 2},   {kChord, 4},       {kToneLevel, 100},  {kFxType, 3},
    {kFxLevel, 100},  {kNoiseType, 1},   {kNoiseLevel, 100}, {kGateDepth, 100},
    {kGateStart, 0},  {kGateEnd, 4},     {kDrive, 24},       {kEchoMix, 70},
    {kReverbMix, 70}, {kPitchRange, 48},
};

}  // namespace riser::bench
