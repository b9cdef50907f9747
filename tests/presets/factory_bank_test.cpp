// The factory bank: every stored value of every preset, and the comparisons that recognise a sound.

#include "presets/factory_bank.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "params/number_text.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"

namespace riser {
namespace {

/// One published row: the name and the 30 stored parameters as plain values or option texts,
/// in ascending id order (ids 0..28, then kDirection).
struct PublishedPreset {
  const char* name;
  // Cell c belongs to kSoundParams[c], so a row's order must follow that list. A row with fewer
  // than 30 texts would still compile and leave null pointers at its end, which strcmp and strlen
  // cannot take.
  std::array<const char*, 30> cells;
};

// clang-format off
const std::array<PublishedPreset, 20> kPublishedBank{{
    {"01 / White Horizon",
     {"TEMPO SYNC", "4 BARS", "8", "1.4", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "90",
      "SUPERSAW", "0", "SINGLE", "SIREN", "0", "0", "0", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "18", "-9", "138", "UP"}},
    {"02 / Warehouse Pressure",
     {"TEMPO SYNC", "8 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "PINK", "75",
      "SUPERSAW", "20", "SINGLE", "SIREN", "0", "0", "12", "250", "16000", "45",
      "35", "1/4", "1/32", "9", "100", "12", "18", "-9", "138", "UP"}},
    {"03 / Airlock",
     {"TEMPO SYNC", "2 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "AIR", "75",
      "SUPERSAW", "0", "SINGLE", "SIREN", "0", "0", "12", "1500", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "42", "-9", "138", "UP"}},
    {"04 / Mainstage Lift",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "45",
      "SUPERSAW", "75", "FIFTH", "SIREN", "0", "0", "24", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "18", "18", "-9", "138", "UP"}},
    {"05 / Minor Skyline",
     {"TEMPO SYNC", "8 BARS", "8", "1.5", "-42", "ONE SHOT", "TAIL", "0.6", "WHITE", "20",
      "SUPERSAW", "85", "MINOR", "SIREN", "0", "0", "0", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "38", "-9", "138", "UP"}},
    {"06 / Golden Chord",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "TAIL", "2", "WHITE", "10",
      "ORGAN", "85", "MAJOR", "SIREN", "0", "0", "0", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "18", "-9", "138", "UP"}},
    {"07 / Hypnotic Fifth",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "20",
      "SAW", "80", "FIFTH", "SIREN", "0", "0", "7", "250", "16000", "15",
      "45", "1/4", "1/32", "0", "100", "28", "18", "-9", "138", "UP"}},
    {"08 / Rave Siren",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "25",
      "SUPERSAW", "0", "SINGLE", "SIREN", "85", "0", "24", "250", "16000", "15",
      "0", "1/4", "1/32", "5", "100", "12", "18", "-9", "138", "UP"}},
    {"09 / Laser Spiral",
     {"TEMPO SYNC", "2 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "15",
      "SUPERSAW", "0", "SINGLE", "FM LASER", "85", "0", "36", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "18", "-9", "138", "UP"}},
    {"10 / Glass Ascent",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "TAIL", "0.6", "WHITE", "10",
      "SINE", "25", "SUS 2", "SHIMMER", "75", "0", "12", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "48", "-9", "138", "UP"}},
    {"11 / Steel Tension",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "PINK", "40",
      "SUPERSAW", "0", "SINGLE", "METALLIC", "80", "0", "12", "250", "16000", "55",
      "0", "1/4", "1/32", "12", "100", "12", "18", "-9", "138", "UP"}},
    {"12 / 303 Takeoff",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "5",
      "SAW", "85", "SINGLE", "SIREN", "0", "0", "12", "250", "16000", "80",
      "50", "1/4", "1/64", "12", "100", "12", "18", "-9", "138", "UP"}},
    {"13 / Hard Techno Alarm",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "35",
      "SQUARE", "55", "SINGLE", "SIREN", "55", "0", "24", "250", "16000", "15",
      "0", "1/4", "1/32", "18", "100", "12", "18", "-12", "138", "UP"}},
    {"14 / Accelerating Static",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "95",
      "SUPERSAW", "0", "SINGLE", "SIREN", "0", "0", "12", "250", "16000", "15",
      "100", "1/4", "1/64", "0", "100", "0", "8", "-9", "138", "UP"}},
    {"15 / Trance Bloom",
     {"TEMPO SYNC", "8 BARS", "8", "1.5", "-42", "ONE SHOT", "TAIL", "0.6", "WHITE", "25",
      "SUPERSAW", "80", "MINOR", "SIREN", "0", "0", "12", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "25", "40", "-9", "138", "UP"}},
    {"16 / Cinematic Lift",
     {"TEMPO SYNC", "16 BARS", "8", "1.5", "-42", "ONE SHOT", "TAIL", "0.6", "PINK", "75",
      "ORGAN", "65", "MINOR", "SHIMMER", "25", "0", "0", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "50", "-9", "138", "UP"}},
    {"17 / Short Transition",
     {"TEMPO SYNC", "1 BAR", "8", "0.6", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "95",
      "SUPERSAW", "0", "SINGLE", "SIREN", "0", "0", "12", "1200", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "8", "-9", "138", "UP"}},
    {"18 / Sub To Sky",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "CUT", "0.6", "WHITE", "10",
      "SINE", "90", "SINGLE", "SIREN", "15", "-24", "48", "80", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "12", "18", "-9", "138", "UP"}},
    {"19 / Suspended Keys",
     {"TEMPO SYNC", "4 BARS", "8", "1.5", "-42", "ONE SHOT", "TAIL", "3", "WHITE", "5",
      "ORGAN", "90", "SUS 2", "SIREN", "0", "0", "0", "250", "16000", "15",
      "0", "1/4", "1/32", "0", "100", "24", "45", "-9", "138", "UP"}},
    {"20 / Long Fuse",
     {"TEMPO SYNC", "32 BARS", "8", "2.8", "-42", "ONE SHOT", "CUT", "0.6", "PINK", "50",
      "SUPERSAW", "55", "OCTAVES", "SIREN", "0", "0", "36", "250", "16000", "15",
      "65", "1/4", "1/64", "0", "100", "12", "18", "-9", "138", "UP"}},
}};
// clang-format on

/// The option texts of the list parameters, in index order.
const std::vector<const char*>* publishedOptions(ParamId id) {
  // The position in each list is the plain value, so the order is part of the expected data:
  // swapping two texts would change what the bank is compared with. The lists are static because
  // the function hands out pointers to them.
  static const std::vector<const char*> timing{"TEMPO SYNC", "SECONDS"};
  // "4 BARS" is found at index 4 but "32 BARS" at index 7; the leading number is not the value.
  static const std::vector<const char*> duration{"1/4 BAR", "1/2 BAR", "1 BAR",   "2 BARS",
                                                 "4 BARS",  "8 BARS",  "16 BARS", "32 BARS"};
  static const std::vector<const char*> midiMode{"ONE SHOT", "NOTE GATE"};
  static const std::vector<const char*> ending{"CUT", "TAIL"};
  static const std::vector<const char*> noiseType{"WHITE", "PINK", "AIR"};
  static const std::vector<const char*> toneType{"SINE", "SAW", "SUPERSAW", "SQUARE", "ORGAN"};
  static const std::vector<const char*> chord{"SINGLE", "MINOR", "MAJOR", "FIFTH", "OCTAVES", "SUS 2"};
  static const std::vector<const char*> fxType{"SIREN", "FM LASER", "SHIMMER", "METALLIC"};
  static const std::vector<const char*> gateRate{"1/4", "1/8", "1/16", "1/32", "1/64"};
  static const std::vector<const char*> direction{"UP", "REVERSE / DOWN"};
  switch (id) {
    case kTiming: return &timing;
    case kDuration: return &duration;
    case kMidiMode: return &midiMode;
    case kEnding: return &ending;
    case kNoiseType: return &noiseType;
    case kToneType: return &toneType;
    case kChord: return &chord;
    case kFxType: return &fxType;
    case kGateStart:
    case kGateEnd: return &gateRate;
    case kDirection: return &direction;
    // A null result tells publishedPlain to read the cell as a number.
    default: return nullptr;
  }
}

/// A published cell as a plain value: an option's index, or the number. NaN when unreadable.
double publishedPlain(ParamId id, const char* cell) {
  // The list is tried first because option texts such as "1/4" and "8 BARS" start with digits. The
  // leading number of "8 BARS" is 8, while its plain value is index 5.
  if (const std::vector<const char*>* options = publishedOptions(id)) {
    for (std::size_t i = 0; i < options->size(); ++i)
      if (std::strcmp((*options)[i], cell) == 0) return static_cast<double>(i);
    // A text missing from its list must not fall through to the number branch, where a typing slip
    // could pass as a value.
    return std::numeric_limits<double>::quiet_NaN();
  }
  const NumberPrefix number = parseLeadingNumber(cell);
  // The number has to use up the whole cell, so trailing text makes it unreadable. The test for
  // length 0 is needed as well: an empty cell has length 0 on both sides and would otherwise count
  // as read.
  return number.length != 0 && number.length == std::strlen(cell) ? number.value
                                                                  : std::numeric_limits<double>::quiet_NaN();
}

// Walks the bank and the published table side by side. Published cells are plain values while the
// bank holds normalized ones, so each cell goes through publishedPlain and plainToNormalized
// before it is compared.
TEST(FactoryBank, HoldsThePublishedPresetsInOrder) {
  const FactoryBank& bank = kFactoryPresets();
  // ASSERT, not EXPECT: the loop indexes the 20-row table with the bank's positions, and a longer
  // bank would read past its end.
  ASSERT_EQ(bank.size(), 20u);
  for (std::size_t p = 0; p < bank.size(); ++p) {
    const PublishedPreset& published = kPublishedBank[p];
    EXPECT_STREQ(bank[p].name, published.name) << "preset " << p;
    for (std::size_t c = 0; c < kSoundParams.size(); ++c) {
      // Cells are found by position but stored values by id, and the two part at the end: cell 29
      // belongs to kDirection, whose value sits at index 33.
      const ParamId id = kSoundParams[c];
      const double plain = publishedPlain(id, published.cells[c]);
      // Stops at a cell that cannot be read and names its text. Going on would compare against
      // NaN, which fails without showing that the table is the cause.
      ASSERT_FALSE(std::isnan(plain)) << published.name << ": unreadable cell " << published.cells[c];
      const double expected = plainToNormalized(id, plain);
      const double stored = bank[p].values[static_cast<std::size_t>(id)];
      if (kParameterSpecs[static_cast<std::size_t>(id)].stepCount != 0) {
        // A stepped value is exactly the normalized value of its whole-number plain value.
        EXPECT_EQ(stored, expected) << published.name << ", " << kParameterSpecs[static_cast<std::size_t>(id)].name;
      } else {
        // Continuous values may carry rounding from the conversion, so a difference up to 1e-12
        // passes.
        EXPECT_NEAR(stored, expected, 1e-12) << published.name << ", "
                                              << kParameterSpecs[static_cast<std::size_t>(id)].name;
      }
    }
    // kSoundParams leaves these four out, so the loop above does not look at them. They have to be
    // exactly zero in each preset.
    for (const ParamId id : {kTrigger, kStopAll, kBypass, kPhrasePosition})
      EXPECT_EQ(bank[p].values[static_cast<std::size_t>(id)], 0.0) << published.name << " id " << id;
  }
}

TEST(FactoryBank, EveryPresetIsADistinctSoundAndNoneIsTheDefault) {
  const FactoryBank& bank = kFactoryPresets();
  const SoundSettings defaults = defaultSoundSettings();
  EXPECT_EQ(findFactoryPresetIndex(defaults), -1);
  for (std::size_t i = 0; i < bank.size(); ++i) {
    EXPECT_FALSE(sameSound(bank[i].values, defaults)) << bank[i].name;
    // Looking up a preset's own values must give back its own position, so no other preset may be
    // close enough to be taken for it.
    EXPECT_EQ(findFactoryPresetIndex(bank[i].values), static_cast<int>(i)) << bank[i].name;
    // Starting at i + 1 visits each pair once, 190 for 20 presets. One direction is enough here
    // because the next test checks sameSound both ways round.
    for (std::size_t j = i + 1; j < bank.size(); ++j)
      EXPECT_FALSE(sameSound(bank[i].values, bank[j].values)) << bank[i].name << " / " << bank[j].name;
  }
}

// Shifts one value of a preset at a time and asks sameSound and findFactoryPresetIndex about the
// result. The deltas pin the tolerance between 0.000005, which must still match, and 0.00002,
// which must not. Parameters that are not stored may differ by as much as 1.0 and still count as
// the same sound.
TEST(FactoryBank, SameSoundAllowsTheToleranceOnStoredParametersOnly) {
  struct Case {
    ParamId id;
    double delta;
    bool same;
  };
  // NaN needs its own case because an ordered comparison with it is false: a check written as
  // "difference > tolerance" would take NaN for a match.
  const Case cases[] = {
      {kReverbMix, 0.000005, true},        {kReverbMix, -0.000005, true},
      {kReverbMix, 0.00002, false},        {kReverbMix, -0.00002, false},
      {kTiming, 0.00002, false},           {kFallbackTempo, -0.00002, false},
      {kDirection, 0.00002, false},        {kTrigger, 1.0, true},
      {kStopAll, 1.0, true},               {kBypass, 1.0, true},
      {kPhrasePosition, 0.5, true},
      {kNoiseLevel, std::numeric_limits<double>::quiet_NaN(), false},
      {kOutput, std::numeric_limits<double>::infinity(), false},
  };
  const SoundSettings base = kFactoryPresets()[6].values;
  for (const Case& c : cases) {
    SoundSettings changed = base;
    // Adding NaN or infinity to the finite base makes the value itself NaN or infinite, so those
    // rows test whole bad values rather than small offsets.
    changed[static_cast<std::size_t>(c.id)] += c.delta;
    EXPECT_EQ(sameSound(base, changed), c.same) << "id " << c.id << " delta " << c.delta;
    // The swapped call puts the changed value on the other side, which would expose a check that
    // looks for bad values in one argument alone.
    EXPECT_EQ(sameSound(changed, base), c.same) << "id " << c.id << " delta " << c.delta << " (swapped)";
    // The lookup has to agree with sameSound: a tolerated shift still finds preset 6, the other
    // shifts yield -1 rather than a neighbour.
    EXPECT_EQ(findFactoryPresetIndex(changed), c.same ? 6 : -1) << "id " << c.id << " delta " << c.delta;
  }
}

}  // namespace
}  // namespace riser
