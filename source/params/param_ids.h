#pragma once
// The 34 parameter identifiers. The same number is the VST 3 parameter ID, the index of every
// per-parameter array, the position in the component state stream and the preset setting id.

#include <array>
#include <cstdint>

namespace riser {

enum ParamId : std::int32_t {
  kTiming = 0,
  kDuration,
  kFreeDuration,
  kMotionCurve,
  kLowLevel,
  kMidiMode,
  kEnding,
  kRelease,
  kNoiseType,
  kNoiseLevel,
  kToneType,
  kToneLevel,
  kChord,
  kFxType,
  kFxLevel,
  kTranspose,
  kPitchRange,
  kFilterStart,
  kFilterEnd,
  kResonance,
  kGateDepth,
  kGateStart,
  kGateEnd,
  kDrive,
  kStereoWidth,
  kEchoMix,
  kReverbMix,
  kOutput,
  kFallbackTempo,
  kTrigger,
  kStopAll,
  kBypass,
  kPhrasePosition,
  kDirection,
  kParamCount
};

static_assert(kParamCount == 34);

/// True for 0..33: a number the host may send that names one of our parameters.
constexpr bool isParamId(std::uint32_t id) { return id < static_cast<std::uint32_t>(kParamCount); }

}  // namespace riser
