#pragma once
// The option lists of the list parameters, one table each: the index of every option by name,
// which the engine switches on, and its text, which hosts and the editor show. An option's
// index is its parameter's plain value.

#include <array>

namespace riser {

enum TimingOption : int { kTimingTempoSync, kTimingSeconds, kTimingOptionCount };
inline constexpr std::array<const char*, kTimingOptionCount> kTimingOptions{"TEMPO SYNC", "SECONDS"};

/// 2^index quarter bars.
inline constexpr std::array<const char*, 8> kDurationOptions{"1/4 BAR", "1/2 BAR", "1 BAR",   "2 BARS",
                                                             "4 BARS",  "8 BARS",  "16 BARS", "32 BARS"};

enum MidiModeOption : int { kMidiOneShot, kMidiNoteGate, kMidiModeOptionCount };
inline constexpr std::array<const char*, kMidiModeOptionCount> kMidiModeOptions{"ONE SHOT", "NOTE GATE"};

enum EndingOption : int { kEndingCut, kEndingTail, kEndingOptionCount };
inline constexpr std::array<const char*, kEndingOptionCount> kEndingOptions{"CUT", "TAIL"};

enum NoiseType : int { kNoiseWhite, kNoisePink, kNoiseAir, kNoiseTypeCount };
inline constexpr std::array<const char*, kNoiseTypeCount> kNoiseTypeOptions{"WHITE", "PINK", "AIR"};

enum ToneType : int { kToneSine, kToneSaw, kToneSupersaw, kToneSquare, kToneOrgan, kToneTypeCount };
inline constexpr std::array<const char*, kToneTypeCount> kToneTypeOptions{"SINE", "SAW", "SUPERSAW", "SQUARE",
                                                                          "ORGAN"};

enum ChordOption : int { kChordSingle, kChordMinor, kChordMajor, kChordFifth, kChordOctaves, kChordSus2, kChordCount };
inline constexpr std::array<const char*, kChordCount> kChordOptions{"SINGLE", "MINOR",   "MAJOR",
                                                                    "FIFTH",  "OCTAVES", "SUS 2"};

enum FxType : int { kFxSiren, kFxLaser, kFxShimmer, kFxMetallic, kFxTypeCount };
inline constexpr std::array<const char*, kFxTypeCount> kFxTypeOptions{"SIREN", "FM LASER", "SHIMMER", "METALLIC"};

/// The gate's note values, shared by Gate start and Gate end: 2^(index + 2) notes a whole note.
inline constexpr std::array<const char*, 5> kGateRateOptions{"1/4", "1/8", "1/16", "1/32", "1/64"};

/// Direction's texts, which the value texts write (its row carries no option list).
enum DirectionOption : int { kDirectionUp, kDirectionDown, kDirectionOptionCount };
inline constexpr std::array<const char*, kDirectionOptionCount> kDirectionTexts{"UP", "REVERSE / DOWN"};

}  // namespace riser
