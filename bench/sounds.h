#pragma once
// The sounds the benchmarks time, as plain parameter values on top of the defaults.

#include "params/param_ids.h"

namespace riser::bench {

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

/// The host the benchmarks play: 512-frame blocks at 48 kHz, 128 BPM in 4/4, transport playing.
inline constexpr int kBlockFrames = 512;
inline constexpr double kSampleRate = 48000.0;
inline constexpr double kTempo = 128.0;

}  // namespace riser::bench
