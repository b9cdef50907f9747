/*
 * Turns normalized values into display texts and typed texts back into normalized values.
 * Formatting maps the value to plain units without rounding, then branches on the row's step
 * count. Parsing has two stages: for a stepped row it formats each step and compares the texts, so
 * both directions share one set of wordings, and failing that it reads a leading number in plain
 * units.
 */
#include "params/value_text.h"

#include <cmath>
#include <cstring>

#include "params/number_text.h"
#include "params/options.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"

namespace riser {
namespace {

// Longest text the host can hand us: a 128-unit buffer minus its terminator.
constexpr std::size_t kMaxParsedText = 127;

// The space is added even when units is empty, so Bypass switched on reads "1 " with a trailing
// space.
std::string numberWithUnits(double value, int decimals, const char* units) {
  return formatFixed(value, decimals) + " " + units;
}

std::string formatStepped(std::uint32_t id, const ParameterSpec& spec, double plain) {
  const double rounded = roundHalfAway(plain);
  const int index = static_cast<int>(rounded);
  // The whole number is printed from the integer, so a value just below zero reads "0", not "-0".
  const double whole = static_cast<double>(index);

  switch (id) {
    case kTrigger:
      return "TRIGGER";
    case kStopAll:
      return "STOP";
    case kDirection:
      return kDirectionTexts[index == kDirectionUp ? kDirectionUp : kDirectionDown];
    default:
      break;
  }
  if (!spec.options.empty() && index >= 0 &&
      static_cast<std::size_t>(index) < spec.options.size()) {
    return spec.options[static_cast<std::size_t>(index)];
  }
  // kTranspose, kBypass, and any option index outside its list.
  return numberWithUnits(whole, 0, spec.units);
}

std::string formatContinuous(std::uint32_t id, const ParameterSpec& spec, double plain) {
  // Percentages, the tempo and the filter frequencies in whole numbers, the rest to hundredths.
  const bool whole = std::strcmp(spec.units, "%") == 0 || id == kFallbackTempo ||
                     id == kFilterStart || id == kFilterEnd;
  return numberWithUnits(plain, whole ? 0 : 2, spec.units);
}

// Indexes the table unchecked, so callers must have passed id through isParamId.
std::string formatText(std::uint32_t id, double normalized) {
  const ParameterSpec& spec = kParameterSpecs[id];
  const double plain = normalizedToPlainUnrounded(id, normalized);
  return spec.stepCount != 0 ? formatStepped(id, spec, plain) : formatContinuous(id, spec, plain);
}

std::optional<double> matchStepText(std::uint32_t id, const ParameterSpec& spec,
                                    std::string_view text) {
  for (std::int32_t i = 0; i <= spec.stepCount; ++i) {
    // For Transpose, step 27 is plain 3, normalized 27 / 48 = 0.5625, and its text is "3 st".
    const double candidate = plainToNormalized(id, spec.minValue + static_cast<double>(i));
    if (text == formatText(id, candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::string formatParameterValue(std::uint32_t id, double normalized) {
  if (!isParamId(id)) return {};
  return formatText(id, normalized);
}

std::optional<double> parseParameterText(std::uint32_t id, std::string_view text) {
  if (!isParamId(id)) return std::nullopt;
  const ParameterSpec& spec = kParameterSpecs[id];

  // Texts go before numbers: "1/16" for Gate start is step 2, normalized 0.5, but read as a number
  // it would give 1, the index of "1/8".
  if (spec.stepCount > 0) {
    if (auto match = matchStepText(id, spec, text)) return match;
  }

  const NumberPrefix number = parseLeadingNumber(text.substr(0, kMaxParsedText));
  if (number.length == 0 || !std::isfinite(number.value)) return std::nullopt;
  const double plain = number.value;

  double clamped = plain < spec.minValue ? spec.minValue : plain;
  clamped = clamped > spec.maxValue ? spec.maxValue : clamped;
  // A typed number is not rounded to a step: 2.4 for Transpose gives 26.4 / 48 = 0.55, which
  // displays as "2 st".
  return sanitizeNormalized(plainToNormalized(id, clamped));
}

}  // namespace riser
