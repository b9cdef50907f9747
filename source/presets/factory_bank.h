#pragma once
// The twenty built-in sounds, and the pure comparisons that recognise them.

#include <array>
#include <cstddef>
#include <string>

#include "presets/preset_data.h"

namespace riser {

/// Two normalized values are the same setting when they differ by at most this much.
inline constexpr double kPresetTolerance = 1e-5;

inline constexpr std::size_t kFactoryPresetCount = 20;

/// What the editor shows when the sound is neither the active user preset nor a factory preset.
inline constexpr const char* kCustomSoundName = "CUSTOM / MODIFIED";
/// Appended to a user preset's name once its sound has been edited.
inline constexpr const char* kModifiedMarker = " *";

struct FactoryPreset {
  const char* name;  // static ASCII text
  SoundSettings values;
};

using FactoryBank = std::array<FactoryPreset, kFactoryPresetCount>;

/// The bank in its fixed order, built on the first call and kept until the module unloads.
const FactoryBank& kFactoryPresets();

/// The bank as a program list: program i is row i, and the program-change parameter names it
/// with the normalized value i / 19.
constexpr double factoryProgramValue(int index) {
  return static_cast<double>(index) / static_cast<double>(kFactoryPresetCount - 1);
}
/// The row a program-change value names: the nearest step, halves up; anything not finite or
/// below 0 names row 0, anything above 1 the last row.
int factoryProgramIndex(double normalized);

/// True when every kSoundParams entry of a and b differs by at most kPresetTolerance.
/// A NaN on either side never matches.
bool sameSound(const SoundSettings& a, const SoundSettings& b);

/// Index of the first bank row with the same sound as `values`, or -1.
int findFactoryPresetIndex(const SoundSettings& values);

/// The preset text for the editor: the active user preset's name (with the modified marker
/// when `sound` has moved away from it), else the matching factory preset's name, else
/// kCustomSoundName.
std::string presetDisplayText(const PresetData& activeUserPreset, const SoundSettings& sound);

}  // namespace riser
