/*
 * Supplies the constant table that places the editor's dials and choice boxes on the design
 * canvas, in units that are scaled to the window elsewhere. Rows for every page end above y 270
 * and rows tied to one page start at y 447, so switching tabs swaps only the lower area. A
 * parameter may have several rows: kPitchRange has one on page 0 and one on page 1, so a parameter
 * id does not identify a row. kEditorControlCount must change with the rows: an extra row fails to
 * compile, while a missing one leaves a zeroed Knob on page 0 with a null label.
 */
#include "editor/editor_layout.h"

namespace riser {
namespace {

// With this kind, x and y are the centre: kNoiseLevel at (180, 559) with radius 42 spans x 138 to
// 222 and y 517 to 601.
constexpr ControlKind kKnob = ControlKind::Knob;
// With this kind, x and y are the top-left corner: kDirection's box ends at y 112 + 25 = 137,
// where its menu hangs from x 490.
constexpr ControlKind kSelector = ControlKind::Selector;

}  // namespace

// clang-format off
const std::array<ControlSpec, kEditorControlCount> kEditorControls{{
  // paramId          x      y     w      h    label            kind       page
  {kDirection,      490,   112,  170,   25,  "",              kSelector, kAllPages},
  {kOutput,         971,    49,   21,    0,  "OUTPUT",        kKnob,     kAllPages},
  {kTiming,         710,   163,  138,   28,  "TIMING",        kSelector, kAllPages},
  {kDuration,       860,   163,  140,   28,  "LENGTH",        kSelector, kAllPages},
  {kFreeDuration,   755,   248,   21,    0,  "FREE TIME",     kKnob,     kAllPages},
  {kMotionCurve,    855,   248,   21,    0,  "CURVE",         kKnob,     kAllPages},
  {kFallbackTempo,  955,   248,   21,    0,  "FALLBACK BPM",  kKnob,     kAllPages},
  {kNoiseType,       42,   447,  278,   30,  "NOISE COLOUR",  kSelector, 0},
  {kNoiseLevel,     180,   559,   42,    0,  "NOISE LEVEL",   kKnob,     0},
  {kToneType,       378,   447,  278,   30,  "OSCILLATOR",    kSelector, 0},
  {kToneLevel,      435,   554,   29,    0,  "TONE LEVEL",    kKnob,     0},
  {kTranspose,      600,   554,   29,    0,  "TRANSPOSE",     kKnob,     0},
  {kChord,          378,   635,  278,   30,  "CHORD VOICING", kSelector, 0},
  {kFxType,         715,   447,  278,   30,  "TEXTURE",       kSelector, 0},
  {kFxLevel,        780,   559,   30,    0,  "FX LEVEL",      kKnob,     0},
  {kPitchRange,     938,   559,   30,    0,  "PITCH RANGE",   kKnob,     0},
  {kLowLevel,       105,   486,   30,    0,  "LOW LEVEL",     kKnob,     1},
  {kFilterStart,    270,   486,   30,    0,  "FILTER START",  kKnob,     1},
  {kFilterEnd,      435,   486,   30,    0,  "FILTER END",    kKnob,     1},
  {kResonance,      600,   486,   30,    0,  "RESONANCE",     kKnob,     1},
  {kPitchRange,     765,   486,   30,    0,  "PITCH RANGE",   kKnob,     1},
  {kGateDepth,      930,   486,   30,    0,  "GATE DEPTH",    kKnob,     1},
  {kGateStart,       42,   625,  146,   30,  "GATE START",    kSelector, 1},
  {kGateEnd,        210,   625,  146,   30,  "GATE END",      kSelector, 1},
  {kMidiMode,       378,   625,  170,   30,  "MIDI MODE",     kSelector, 1},
  {kEnding,         572,   625,  146,   30,  "ENDING",        kSelector, 1},
  {kRelease,        880,   625,   30,    0,  "RELEASE",       kKnob,     1},
  {kDrive,          160,   540,   42,    0,  "DRIVE",         kKnob,     2},
  {kStereoWidth,    395,   540,   42,    0,  "STEREO WIDTH",  kKnob,     2},
  {kEchoMix,        640,   540,   42,    0,  "ECHO MIX",      kKnob,     2},
  {kReverbMix,      880,   540,   42,    0,  "REVERB MIX",    kKnob,     2},
}};
// clang-format on

}  // namespace riser
