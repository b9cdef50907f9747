/*
 * Builds the constant table that the value mapping and the value texts read for ranges, defaults,
 * step counts, units and option texts. A row is found by position: a parameter's id is its index,
 * so the rows must stay in the order of ParamId. withListFlags goes over the written rows once and
 * adds the list flag, and constinit makes the compiler do that work, so the table is complete
 * before any dynamic initializer runs. The mapping divides by the range, and on logarithmic rows
 * by the minimum, so max must exceed min and a logarithmic min must be above zero.
 */
#include "params/parameter_table.h"

#include "params/options.h"

namespace riser {
namespace {

// A row written with this flag alone can still end up with the list bit, which withListFlags adds.
constexpr std::int32_t kAuto = kFlagCanAutomate;
// An empty span, so that options.empty() tells the code below and the text formatting that a row
// has no texts of its own.
constexpr std::span<const char* const> kNone{};

using ParameterRows = std::array<ParameterSpec, kParamCount>;

// A parameter whose values are a list of texts carries kFlagIsList, so that generic host
// editors offer the texts: every row with option texts, and kDirection, whose two texts
// value_text writes.
constexpr ParameterRows withListFlags(ParameterRows rows) {
  // The index stands in for the parameter id, which holds only while row n describes the ParamId
  // with value n; the comparison with kDirection depends on it.
  for (std::size_t id = 0; id < rows.size(); ++id) {
    // The OR keeps the flags already written: Timing goes from 1 to 1 | 8 = 9, while Transpose,
    // stepped but without texts, stays at 1. Direction needs the id test because its options span
    // is empty.
    if (!rows[id].options.empty() || id == kDirection) rows[id].flags |= kFlagIsList;
  }
  // The parameter is the function's own copy, so the flags are changed there and the finished rows
  // become the table's initial value.
  return rows;
}

}  // namespace

// clang-format off
constinit const std::array<ParameterSpec, kParamCount> kParameterSpecs = withListFlags({{
  //  name              units  min     max     default  log    steps flags                         options
  {"Timing",          "",    0,      1,      0,       false, 1,    kAuto,                        kTimingOptions},
  {"Duration",        "",    0,      7,      4,       false, 7,    kAuto,                        kDurationOptions},
  {"Free duration",   "s",   0.25,   60,     8,       true,  0,    kAuto,                        kNone},
  {"Motion curve",    "x",   0.25,   4,      1.5,     true,  0,    kAuto,                        kNone},
  {"Low level",       "dB",  -60,    0,      -42,     false, 0,    kAuto,                        kNone},
  {"MIDI mode",       "",    0,      1,      0,       false, 1,    kAuto,                        kMidiModeOptions},
  {"Ending",          "",    0,      1,      0,       false, 1,    kAuto,                        kEndingOptions},
  {"Release",         "s",   0.02,   8,      0.6,     true,  0,    kAuto,                        kNone},
  {"Noise type",      "",    0,      2,      0,       false, 2,    kAuto,                        kNoiseTypeOptions},
  {"Noise level",     "%",   0,      100,    75,      false, 0,    kAuto,                        kNone},
  {"Tone type",       "",    0,      4,      2,       false, 4,    kAuto,                        kToneTypeOptions},
  {"Tone level",      "%",   0,      100,    30,      false, 0,    kAuto,                        kNone},
  {"Chord",           "",    0,      5,      0,       false, 5,    kAuto,                        kChordOptions},
  {"FX type",         "",    0,      3,      0,       false, 3,    kAuto,                        kFxTypeOptions},
  {"FX level",        "%",   0,      100,    0,       false, 0,    kAuto,                        kNone},
  {"Transpose",       "st",  -24,    24,     0,       false, 48,   kAuto,                        kNone},
  {"Pitch range",     "st",  0,      48,     12,      false, 0,    kAuto,                        kNone},
  {"Filter start",    "Hz",  30,     18000,  250,     true,  0,    kAuto,                        kNone},
  {"Filter end",      "Hz",  30,     18000,  16000,   true,  0,    kAuto,                        kNone},
  {"Resonance",       "%",   0,      90,     15,      false, 0,    kAuto,                        kNone},
  {"Gate depth",      "%",   0,      100,    0,       false, 0,    kAuto,                        kNone},
  {"Gate start",      "",    0,      4,      0,       false, 4,    kAuto,                        kGateRateOptions},
  {"Gate end",        "",    0,      4,      3,       false, 4,    kAuto,                        kGateRateOptions},
  {"Drive",           "dB",  0,      24,     0,       false, 0,    kAuto,                        kNone},
  {"Stereo width",    "%",   0,      150,    100,     false, 0,    kAuto,                        kNone},
  {"Echo mix",        "%",   0,      70,     12,      false, 0,    kAuto,                        kNone},
  {"Reverb mix",      "%",   0,      70,     18,      false, 0,    kAuto,                        kNone},
  {"Output",          "dB",  -36,    0,      -9,      false, 0,    kAuto,                        kNone},
  {"Fallback tempo",  "BPM", 40,     240,    138,     false, 0,    kAuto,                        kNone},
  {"Trigger",         "",    0,      1,      0,       false, 1,    kAuto,                        kNone},
  {"Stop all",        "",    0,      1,      0,       false, 1,    kFlagHidden,                  kNone},
  {"Bypass",          "",    0,      1,      0,       false, 1,    kFlagCanAutomate | kFlagBypass, kNone},
  {"Phrase position", "%",   0,      100,    0,       false, 0,    kFlagReadOnly,                kNone},
  {"Direction",       "",    0,      1,      0,       false, 1,    kAuto,                        kNone},
}});
// clang-format on

}  // namespace riser
