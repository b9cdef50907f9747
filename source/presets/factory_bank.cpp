/*
 * Holds the built-in sounds as short rows of plain values and expands them once into full sets of
 * normalized values. The first call of kFactoryPresets builds the bank, and later lookups share
 * that constant copy. Comparisons work on normalized values with a small tolerance, so a sound is
 * recognised by its settings and not by a stored preset number. presetDisplayText combines them
 * into the text shown, asking the active user preset first and the bank second.
 */
#include "presets/factory_bank.h"

#include <cmath>

#include "params/value_mapping.h"

namespace riser {
namespace {

/// One plain value of a factory row; an entry left at its default id is unused.
struct PlainSetting {
  // kParamCount marks an unused entry because 0 is a real parameter, kTiming: with a zero default,
  // the unused entries of short rows would overwrite it.
  ParamId id = kParamCount;
  double plain = 0.0;
};

/// The longest row below sets ten values.
constexpr std::size_t kMaxRowSettings = 10;

/// A factory preset as written: its name and the plain values that differ from the defaults.
struct FactoryPresetRow {
  const char* name;
  std::array<PlainSetting, kMaxRowSettings> settings;
};

// Option values by index: kDuration 2 = 1 BAR, 3 = 2 BARS, 5 = 8 BARS, 6 = 16 BARS, 7 = 32 BARS;
// kNoiseType 1 = PINK, 2 = AIR; kToneType 0 = SINE, 1 = SAW, 3 = SQUARE, 4 = ORGAN;
// kChord 1 = MINOR, 2 = MAJOR, 3 = FIFTH, 4 = OCTAVES, 5 = SUS 2;
// kFxType 1 = FM LASER, 2 = SHIMMER, 3 = METALLIC; kEnding 1 = TAIL; kGateEnd 4 = 1/64.
// clang-format off
constexpr std::array<FactoryPresetRow, kFactoryPresetCount> kFactoryRows{{
  {"01 / White Horizon",
   {{{kMotionCurve, 1.4}, {kNoiseLevel, 90}, {kToneLevel, 0}, {kPitchRange, 0}}}},
  {"02 / Warehouse Pressure",
   {{{kDuration, 5}, {kNoiseType, 1}, {kToneLevel, 20}, {kResonance, 45}, {kGateDepth, 35}, {kDrive, 9}}}},
  {"03 / Airlock",
   {{{kDuration, 3}, {kNoiseType, 2}, {kToneLevel, 0}, {kFilterStart, 1500}, {kReverbMix, 42}}}},
  {"04 / Mainstage Lift",
   {{{kNoiseLevel, 45}, {kToneLevel, 75}, {kChord, 3}, {kPitchRange, 24}, {kEchoMix, 18}}}},
  {"05 / Minor Skyline",
   {{{kDuration, 5}, {kEnding, 1}, {kNoiseLevel, 20}, {kToneLevel, 85}, {kChord, 1}, {kPitchRange, 0},
     {kReverbMix, 38}}}},
  {"06 / Golden Chord",
   {{{kEnding, 1}, {kRelease, 2}, {kNoiseLevel, 10}, {kToneType, 4}, {kToneLevel, 85}, {kChord, 2},
     {kPitchRange, 0}}}},
  {"07 / Hypnotic Fifth",
   {{{kNoiseLevel, 20}, {kToneType, 1}, {kToneLevel, 80}, {kChord, 3}, {kPitchRange, 7}, {kGateDepth, 45},
     {kEchoMix, 28}}}},
  {"08 / Rave Siren",
   {{{kNoiseLevel, 25}, {kToneLevel, 0}, {kFxLevel, 85}, {kPitchRange, 24}, {kDrive, 5}}}},
  {"09 / Laser Spiral",
   {{{kDuration, 3}, {kNoiseLevel, 15}, {kToneLevel, 0}, {kFxType, 1}, {kFxLevel, 85}, {kPitchRange, 36}}}},
  {"10 / Glass Ascent",
   {{{kEnding, 1}, {kNoiseLevel, 10}, {kToneType, 0}, {kToneLevel, 25}, {kChord, 5}, {kFxType, 2},
     {kFxLevel, 75}, {kReverbMix, 48}}}},
  {"11 / Steel Tension",
   {{{kNoiseType, 1}, {kNoiseLevel, 40}, {kToneLevel, 0}, {kFxType, 3}, {kFxLevel, 80}, {kResonance, 55},
     {kDrive, 12}}}},
  {"12 / 303 Takeoff",
   {{{kNoiseLevel, 5}, {kToneType, 1}, {kToneLevel, 85}, {kResonance, 80}, {kGateDepth, 50}, {kGateEnd, 4},
     {kDrive, 12}}}},
  {"13 / Hard Techno Alarm",
   {{{kNoiseLevel, 35}, {kToneType, 3}, {kToneLevel, 55}, {kFxLevel, 55}, {kPitchRange, 24}, {kDrive, 18},
     {kOutput, -12}}}},
  {"14 / Accelerating Static",
   {{{kNoiseLevel, 95}, {kToneLevel, 0}, {kGateDepth, 100}, {kGateEnd, 4}, {kEchoMix, 0}, {kReverbMix, 8}}}},
  {"15 / Trance Bloom",
   {{{kDuration, 5}, {kEnding, 1}, {kNoiseLevel, 25}, {kToneLevel, 80}, {kChord, 1}, {kEchoMix, 25},
     {kReverbMix, 40}}}},
  {"16 / Cinematic Lift",
   {{{kDuration, 6}, {kEnding, 1}, {kNoiseType, 1}, {kToneType, 4}, {kToneLevel, 65}, {kChord, 1},
     {kFxType, 2}, {kFxLevel, 25}, {kPitchRange, 0}, {kReverbMix, 50}}}},
  {"17 / Short Transition",
   {{{kDuration, 2}, {kMotionCurve, 0.6}, {kNoiseLevel, 95}, {kToneLevel, 0}, {kFilterStart, 1200},
     {kReverbMix, 8}}}},
  {"18 / Sub To Sky",
   {{{kNoiseLevel, 10}, {kToneType, 0}, {kToneLevel, 90}, {kFxLevel, 15}, {kTranspose, -24},
     {kPitchRange, 48}, {kFilterStart, 80}}}},
  {"19 / Suspended Keys",
   {{{kEnding, 1}, {kRelease, 3}, {kNoiseLevel, 5}, {kToneType, 4}, {kToneLevel, 90}, {kChord, 5},
     {kPitchRange, 0}, {kEchoMix, 24}, {kReverbMix, 45}}}},
  {"20 / Long Fuse",
   {{{kDuration, 7}, {kMotionCurve, 2.8}, {kNoiseType, 1}, {kNoiseLevel, 50}, {kToneLevel, 55}, {kChord, 4},
     {kPitchRange, 36}, {kGateDepth, 65}, {kGateEnd, 4}}}},
}};
// clang-format on

FactoryBank buildBank() {
  FactoryBank bank{};
  for (std::size_t i = 0; i < kFactoryRows.size(); ++i) {
    const FactoryPresetRow& row = kFactoryRows[i];
    bank[i].name = row.name;
    // The defaults must go in before the row's own values, since this assignment replaces the
    // whole set.
    bank[i].values = defaultSoundSettings();
    for (const PlainSetting& setting : row.settings) {
      if (setting.id == kParamCount) continue;
      // Rows are in plain units while the bank is normalized: kPitchRange 24 in 0..48 becomes 0.5,
      // and kDuration 5 in 0..7 becomes 5/7, about 0.714. A plain value outside its parameter's
      // range would be clamped without notice.
      bank[i].values[static_cast<std::size_t>(setting.id)] = plainToNormalized(setting.id, setting.plain);
    }
  }
  return bank;
}

}  // namespace

const FactoryBank& kFactoryPresets() {
  // A function-local static: built once, and safe when two threads arrive first together.
  static const FactoryBank bank = buildBank();
  return bank;
}

int factoryProgramIndex(double normalized) {
  // The negated test also catches NaN, which fails the comparison, before it could reach the cast
  // to int.
  if (!(normalized > 0.0)) return 0;
  if (normalized >= 1.0) return static_cast<int>(kFactoryPresetCount) - 1;
  // Adding 0.5 before the floor rounds halves up: 0.5 * 19 = 9.5 names row 10. The returns above
  // keep the result within 0..19.
  return static_cast<int>(std::floor(normalized * static_cast<double>(kFactoryPresetCount - 1) + 0.5));
}

bool sameSound(const SoundSettings& a, const SoundSettings& b) {
  // Entries outside kSoundParams are ignored, so a difference there does not make two sounds
  // differ.
  for (const ParamId id : kSoundParams) {
    const std::size_t i = static_cast<std::size_t>(id);
    // Written so that a NaN difference counts as a mismatch.
    if (!(std::fabs(a[i] - b[i]) <= kPresetTolerance)) return false;
  }
  return true;
}

int findFactoryPresetIndex(const SoundSettings& values) {
  const FactoryBank& bank = kFactoryPresets();
  // A sound within tolerance of two rows gets the lower index, so the order of the rows decides.
  for (std::size_t i = 0; i < bank.size(); ++i)
    if (sameSound(bank[i].values, values)) return static_cast<int>(i);
  return -1;
}

std::string presetDisplayText(const PresetData& activeUserPreset, const SoundSettings& sound) {
  // An empty name means that no user preset is active. An active one takes precedence even when
  // the edited sound happens to equal a factory row: the text is then the user preset's name with
  // the marker, not the factory name.
  if (!activeUserPreset.name.empty()) {
    if (sameSound(sound, activeUserPreset.values)) return activeUserPreset.name;
    return activeUserPreset.name + kModifiedMarker;
  }
  const int index = findFactoryPresetIndex(sound);
  // The sign is tested before the cast, which would turn -1 into a huge index. A factory sound
  // edited past the tolerance gets no marker: unless it lands on another row, it falls through to
  // kCustomSoundName.
  if (index >= 0) return kFactoryPresets()[static_cast<std::size_t>(index)].name;
  return kCustomSoundName;
}

}  // namespace riser
