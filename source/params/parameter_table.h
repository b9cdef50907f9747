#pragma once
// The static table of the 34 parameters: every fact of a parameter is a column of its row, and
// the sets of parameters the rest of the code needs (the transient ones, the stepped ones, those
// a preset stores) are derived from it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "params/options.h"
#include "params/param_ids.h"

namespace riser {

/// VST 3 parameter flags as the table gives them to the host.
enum ParameterFlags : std::int32_t {
  kFlagCanAutomate = 1,
  kFlagReadOnly = 2,
  kFlagIsList = 8,  // the values are a list of texts: hosts offer the texts, not numbers
  kFlagHidden = 16,
  kFlagBypass = 65536,
};

/// Where a parameter's value is kept besides the host's automation.
enum class ParamStorage : std::uint8_t {
  inPresets,    // the sound: in the saved state and in every preset
  projectOnly,  // in the saved state only: the project's, not the sound's (Bypass)
  notStored,    // transient: a momentary control or an output, never saved and never loaded
};

struct ParameterSpec {
  const char* name;    // title shown by hosts and the editor
  const char* units;   // unit text, "" for none, never null
  double minValue;
  double maxValue;
  double defaultValue;  // plain
  bool logarithmic;     // normalized value is logarithmic in the plain value
  std::int32_t stepCount;  // 0: continuous; N: N + 1 whole-number values
  std::int32_t flags;      // ParameterFlags given at registration (kFlagIsList is derived)
  std::span<const char* const> options;  // option texts indexed by plain value; empty if none
  ParamStorage storage;
};

namespace parameter_table_detail {

constexpr std::int32_t kAuto = kFlagCanAutomate;
constexpr std::span<const char* const> kNone{};
constexpr ParamStorage kInPresets = ParamStorage::inPresets;
constexpr ParamStorage kProjectOnly = ParamStorage::projectOnly;
constexpr ParamStorage kNotStored = ParamStorage::notStored;

using ParameterRows = std::array<ParameterSpec, kParamCount>;

// A parameter whose values are a list of texts carries kFlagIsList, so that generic host
// editors offer the texts: every row with option texts, and kDirection, whose two texts
// value_text writes.
constexpr ParameterRows withListFlags(ParameterRows rows) {
  for (std::size_t id = 0; id < rows.size(); ++id) {
    if (!rows[id].options.empty() || id == kDirection) rows[id].flags |= kFlagIsList;
  }
  return rows;
}

}  // namespace parameter_table_detail

// clang-format off
inline constexpr std::array<ParameterSpec, kParamCount> kParameterSpecs = [] {
  using namespace parameter_table_detail;
  return withListFlags({{
    //  name              units  min     max     default  log    steps flags                         options            storage
    {"Timing",          "",    0,      1,      0,       false, 1,    kAuto,                        kTimingOptions,    kInPresets},
    {"Duration",        "",    0,      7,      4,       false, 7,    kAuto,                        kDurationOptions,  kInPresets},
    {"Free duration",   "s",   0.25,   60,     8,       true,  0,    kAuto,                        kNone,             kInPresets},
    {"Motion curve",    "x",   0.25,   4,      1.5,     true,  0,    kAuto,                        kNone,             kInPresets},
    {"Low level",       "dB",  -60,    0,      -42,     false, 0,    kAuto,                        kNone,             kInPresets},
    {"MIDI mode",       "",    0,      1,      0,       false, 1,    kAuto,                        kMidiModeOptions,  kInPresets},
    {"Ending",          "",    0,      1,      0,       false, 1,    kAuto,                        kEndingOptions,    kInPresets},
    {"Release",         "s",   0.02,   8,      0.6,     true,  0,    kAuto,                        kNone,             kInPresets},
    {"Noise type",      "",    0,      2,      0,       false, 2,    kAuto,                        kNoiseTypeOptions, kInPresets},
    {"Noise level",     "%",   0,      100,    75,      false, 0,    kAuto,                        kNone,             kInPresets},
    {"Tone type",       "",    0,      4,      2,       false, 4,    kAuto,                        kToneTypeOptions,  kInPresets},
    {"Tone level",      "%",   0,      100,    30,      false, 0,    kAuto,                        kNone,             kInPresets},
    {"Chord",           "",    0,      5,      0,       false, 5,    kAuto,                        kChordOptions,     kInPresets},
    {"FX type",         "",    0,      3,      0,       false, 3,    kAuto,                        kFxTypeOptions,    kInPresets},
    {"FX level",        "%",   0,      100,    0,       false, 0,    kAuto,                        kNone,             kInPresets},
    {"Transpose",       "st",  -24,    24,     0,       false, 48,   kAuto,                        kNone,             kInPresets},
    {"Pitch range",     "st",  0,      48,     12,      false, 0,    kAuto,                        kNone,             kInPresets},
    {"Filter start",    "Hz",  30,     18000,  250,     true,  0,    kAuto,                        kNone,             kInPresets},
    {"Filter end",      "Hz",  30,     18000,  16000,   true,  0,    kAuto,                        kNone,             kInPresets},
    {"Resonance",       "%",   0,      90,     15,      false, 0,    kAuto,                        kNone,             kInPresets},
    {"Gate depth",      "%",   0,      100,    0,       false, 0,    kAuto,                        kNone,             kInPresets},
    {"Gate start",      "",    0,      4,      0,       false, 4,    kAuto,                        kGateRateOptions,  kInPresets},
    {"Gate end",        "",    0,      4,      3,       false, 4,    kAuto,                        kGateRateOptions,  kInPresets},
    {"Drive",           "dB",  0,      24,     0,       false, 0,    kAuto,                        kNone,             kInPresets},
    {"Stereo width",    "%",   0,      150,    100,     false, 0,    kAuto,                        kNone,             kInPresets},
    {"Echo mix",        "%",   0,      70,     12,      false, 0,    kAuto,                        kNone,             kInPresets},
    {"Reverb mix",      "%",   0,      70,     18,      false, 0,    kAuto,                        kNone,             kInPresets},
    {"Output",          "dB",  -36,    0,      -9,      false, 0,    kAuto,                        kNone,             kInPresets},
    {"Fallback tempo",  "BPM", 40,     240,    138,     false, 0,    kAuto,                        kNone,             kInPresets},
    {"Trigger",         "",    0,      1,      0,       false, 1,    kAuto,                        kNone,             kNotStored},
    {"Stop all",        "",    0,      1,      0,       false, 1,    kFlagHidden,                  kNone,             kNotStored},
    {"Bypass",          "",    0,      1,      0,       false, 1,    kFlagCanAutomate | kFlagBypass, kNone,             kProjectOnly},
    {"Phrase position", "%",   0,      100,    0,       false, 0,    kFlagReadOnly,                kNone,             kNotStored},
    {"Direction",       "",    0,      1,      0,       false, 1,    kAuto,                        kNone,             kInPresets},
  }});
}();
// clang-format on

/// Whether the value is never saved nor loaded: kTrigger, kStopAll and kPhrasePosition.
constexpr bool isTransientParam(std::uint32_t id) {
  return isParamId(id) && kParameterSpecs[id].storage == ParamStorage::notStored;
}

/// Whether a parameter takes whole-number steps, and so jumps where a continuous one glides.
constexpr bool isSteppedParam(std::uint32_t id) { return isParamId(id) && kParameterSpecs[id].stepCount != 0; }

/// The ids of the rows kept as `storage`, ascending.
template <ParamStorage storage>
constexpr auto paramsStored() {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const ParameterSpec& row : kParameterSpecs) n += row.storage == storage ? 1 : 0;
    return n;
  }();
  std::array<ParamId, count> ids{};
  std::size_t next = 0;
  for (std::size_t id = 0; id < kParameterSpecs.size(); ++id) {
    if (kParameterSpecs[id].storage == storage) ids[next++] = static_cast<ParamId>(id);
  }
  return ids;
}

/// The transient parameters, ascending.
inline constexpr auto kTransientParams = paramsStored<ParamStorage::notStored>();

}  // namespace riser
