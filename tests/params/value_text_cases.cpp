#include "value_text_cases.h"

#include <cmath>
#include <limits>

namespace riser::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
const std::optional<double> fails;

// clang-format off
const char* const kDefaultTexts[kParamCount] = {
  "TEMPO SYNC", "4 BARS", "8.00 s", "1.50 x", "-42.00 dB", "ONE SHOT", "CUT", "0.60 s",
  "WHITE", "75 %", "SUPERSAW", "30 %", "SINGLE", "SIREN", "0 %", "0 st", "12.00 st",
  "250 Hz", "16000 Hz", "15 %", "0 %", "1/4", "1/32", "0.00 dB", "100 %", "12 %", "18 %",
  "-9.00 dB", "138 BPM", "TRIGGER", "STOP", "0 ", "0 %", "UP",
};
// clang-format on

const FormatCase kFormatCases[] = {
    // Option lists, by rounded index.
    {kTiming, 1.0, "SECONDS"},
    {kDuration, 0.0, "1/4 BAR"},
    {kDuration, 1.0 / 14.0, "1/2 BAR"},  // 0.5 rounds up
    {kDuration, 4.0 / 7.0, "4 BARS"},
    {kDuration, 0.5, "4 BARS"},  // 3.5 rounds to 4
    {kDuration, 1.0, "32 BARS"},
    {kMidiMode, 1.0, "NOTE GATE"},
    {kEnding, 1.0, "TAIL"},
    {kNoiseType, 0.5, "PINK"},
    {kNoiseType, 0.7, "PINK"},
    {kNoiseType, 0.75, "AIR"},  // 1.5
    {kToneType, 0.25, "SAW"},
    {kToneType, 0.625, "SQUARE"},  // 2.5 rounds away from zero, not to the even 2
    {kToneType, 1.0, "ORGAN"},
    {kChord, 0.5, "FIFTH"},  // 2.5
    {kChord, 0.8, "OCTAVES"},
    {kChord, 1.0, "SUS 2"},
    {kFxType, 1.0 / 3.0, "FM LASER"},
    {kFxType, 2.0 / 3.0, "SHIMMER"},
    {kFxType, 1.0, "METALLIC"},
    {kGateStart, 0.25, "1/8"},
    {kGateStart, 0.5, "1/16"},
    {kGateEnd, 1.0, "1/64"},
    // Fixed texts.
    {kTrigger, 0.0, "TRIGGER"},
    {kTrigger, 1.0, "TRIGGER"},
    {kStopAll, 0.0, "STOP"},
    {kStopAll, 1.0, "STOP"},
    {kDirection, 0.0, "UP"},
    {kDirection, 0.4, "UP"},
    {kDirection, 0.49999999999999994, "UP"},
    {kDirection, 0.5, "REVERSE / DOWN"},
    {kDirection, 1.0, "REVERSE / DOWN"},
    // Whole numbers with units.
    {kBypass, 1.0, "1 "},
    {kBypass, 0.0, "0 "},
    {kTranspose, 0.0, "-24 st"},
    {kTranspose, 0.25, "-12 st"},
    {kTranspose, 31.0 / 48.0, "7 st"},
    {kTranspose, 1.0, "24 st"},
    {kTranspose, 13.0 / 32.0, "-5 st"},  // -4.5 rounds away from zero
    {kTranspose, 0.496, "0 st"},         // -0.19 rounds to zero, shown without a sign
    // Percentages.
    {kNoiseLevel, 0.0, "0 %"},
    {kNoiseLevel, 1.0, "100 %"},
    {kNoiseLevel, 0.126, "13 %"},
    {kResonance, 1.0, "90 %"},
    {kStereoWidth, 1.0, "150 %"},
    {kEchoMix, 1.0, "70 %"},
    {kPhrasePosition, 0.5, "50 %"},
    {kPhrasePosition, 0.123, "12 %"},
    // Tempo and frequencies.
    {kFallbackTempo, 0.49, "138 BPM"},
    {kFallbackTempo, 1.0, "240 BPM"},
    {kFilterStart, 0.0, "30 Hz"},
    {kFilterStart, 1.0, "18000 Hz"},
    {kFilterEnd, 0.5, "735 Hz"},  // 30 * sqrt(600) = 734.85
    // Two decimals.
    {kFreeDuration, 0.5, "3.87 s"},
    {kFreeDuration, 0.0, "0.25 s"},
    {kFreeDuration, 1.0, "60.00 s"},
    {kMotionCurve, 0.5, "1.00 x"},
    {kLowLevel, 0.0, "-60.00 dB"},
    {kLowLevel, 1.0, "0.00 dB"},
    {kRelease, 1.0, "8.00 s"},
    {kPitchRange, 1.0, "48.00 st"},
    {kDrive, 0.5, "12.00 dB"},
    {kOutput, 0.5, "-18.00 dB"},
    // Rounded as the binary value stands, exact halves to the even digit, the sign kept.
    {kDrive, 1.0 / 192.0, "0.12 dB"},        // 0.125
    {kPitchRange, 0.0078125, "0.38 st"},     // 0.375
    {kOutput, 35.875 / 36.0, "-0.12 dB"},    // -0.125
    {kOutput, 1.0 - 1e-6, "-0.00 dB"},       // -0.000036
    {kNoiseLevel, 0.125, "12 %"},            // 12.5
    {kNoiseLevel, 0.375, "38 %"},            // 37.5
    // Input outside 0..1: non-finite and negative count as 0, above 1 as 1.
    {kOutput, kInf, "-36.00 dB"},
    {kOutput, -kInf, "-36.00 dB"},
    {kOutput, kNaN, "-36.00 dB"},
    {kOutput, -0.5, "-36.00 dB"},
    {kOutput, 2.0, "0.00 dB"},
    {kChord, kNaN, "SINGLE"},
    {kChord, 5.0, "SUS 2"},
    {kTranspose, kInf, "-24 st"},
};

const ParseCase kParseCases[] = {
    // Display texts of steps, matched exactly.
    {kToneType, "SQUARE", 0.75},
    {kToneType, "SINE", 0.0},
    {kToneType, "square", fails},   // case-sensitive, and not a number
    {kToneType, "SQUARE ", fails},  // byte for byte
    {kDuration, "2 BARS", 3.0 / 7.0},
    {kDuration, "32 BARS", 1.0},
    {kDuration, "1/4 BAR", 0.0},  // the text, not the number 1 it starts with
    {kDuration, "1/2 BAR", 1.0 / 7.0},
    {kGateEnd, "1/32", 0.75},
    {kGateStart, "1/8", 0.25},
    {kTranspose, "-5 st", 19.0 / 48.0},
    {kTranspose, "0 st", 0.5},
    {kDirection, "REVERSE / DOWN", 1.0},
    {kDirection, "UP", 0.0},
    {kTrigger, "TRIGGER", 0.0},  // both steps read "TRIGGER": the first one wins
    {kStopAll, "STOP", 0.0},
    {kBypass, "1 ", 1.0},
    {kNoiseType, "PINK", 0.5},
    // Numbers in plain units.
    {kDuration, "2", 2.0 / 7.0},  // plain 2 ("1 BAR"), not the option "2 BARS"
    {kNoiseType, "1.4", 0.7},     // not snapped to a step
    {kTranspose, "7", 31.0 / 48.0},
    {kBypass, "1", 1.0},
    {kTrigger, "1", 1.0},
    {kOutput, "-6 dB", 30.0 / 36.0},
    {kOutput, "   -6", 30.0 / 36.0},  // leading white space
    {kOutput, "-50", 0.0},            // clamped to -36
    {kOutput, "12", 1.0},             // clamped to 0
    {kOutput, "-9.00 dB", 0.75},
    {kFilterStart, "1000", std::log(100.0 / 3.0) / std::log(600.0)},
    {kFilterStart, "10", 0.0},
    {kFilterStart, "0", 0.0},  // logarithmic row: clamped before the logarithm
    {kFilterEnd, "20000 Hz", 1.0},
    {kFreeDuration, "8.00 s", std::log(32.0) / std::log(240.0)},
    {kNoiseLevel, "75 %", 0.75},
    {kNoiseLevel, "+30", 0.3},
    {kNoiseLevel, "2.5e1", 0.25},
    {kFallbackTempo, "138 BPM", 0.49},
    {kFallbackTempo, "138.5 BPM", 0.4925},
    {kMotionCurve, "1.5", std::log(6.0) / std::log(16.0)},
    {kOutput, "-4,5 dB", 32.0 / 36.0},  // a comma ends the number
    {kDrive, "0x1.8p3", 0.5},           // hexadecimal 12
    {kOutput, "-1e-400", 1.0},          // too small: -0
    // Nothing readable, or not finite.
    {kOutput, "loud", fails},
    {kOutput, "", fails},
    {kOutput, "dB -6", fails},
    {kOutput, "inf", fails},
    {kOutput, "-infinity", fails},
    {kOutput, "nan", fails},
    {kOutput, "1e999", fails},  // overflows to infinity
    {kChord, "MAJOR CHORD", fails},
};

}  // namespace

std::span<const char* const> defaultTexts() { return kDefaultTexts; }
std::span<const FormatCase> formatCases() { return kFormatCases; }
std::span<const ParseCase> parseCases() { return kParseCases; }

}  // namespace riser::test
