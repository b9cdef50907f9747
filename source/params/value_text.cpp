#include "params/value_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "params/parameter_table.h"
#include "params/value_mapping.h"

namespace riser {
namespace {

constexpr std::size_t kFormatBufferSize = 80;
// Longest text the host can hand us: a 128-unit buffer minus its terminator.
constexpr std::size_t kMaxParsedText = 127;

using FormatBuffer = std::array<char, kFormatBufferSize>;

void printNumber(FormatBuffer& out, const char* format, double value, const char* units) {
  std::snprintf(out.data(), out.size(), format, value, units);
}

void formatStepped(std::uint32_t id, const ParameterSpec& spec, double plain, FormatBuffer& out) {
  const double rounded = roundHalfAway(plain);
  const int index = static_cast<int>(rounded);
  // The whole number is printed from the integer, so a value just below zero reads "0", not "-0".
  const double whole = static_cast<double>(index);

  switch (id) {
    case kTrigger:
      std::snprintf(out.data(), out.size(), "%s", "TRIGGER");
      return;
    case kStopAll:
      std::snprintf(out.data(), out.size(), "%s", "STOP");
      return;
    case kDirection:
      std::snprintf(out.data(), out.size(), "%s", index == 0 ? "UP" : "REVERSE / DOWN");
      return;
    default:
      break;
  }
  if (!spec.options.empty() && index >= 0 &&
      static_cast<std::size_t>(index) < spec.options.size()) {
    std::snprintf(out.data(), out.size(), "%s", spec.options[static_cast<std::size_t>(index)]);
    return;
  }
  // kTranspose, kBypass, and any option index outside its list.
  printNumber(out, "%.0f %s", whole, spec.units);
}

void formatContinuous(std::uint32_t id, const ParameterSpec& spec, double plain,
                      FormatBuffer& out) {
  if (std::strcmp(spec.units, "%") == 0 || id == kFallbackTempo) {
    printNumber(out, "%.0f %s", plain, spec.units);
  } else if (id == kFilterStart || id == kFilterEnd) {
    std::snprintf(out.data(), out.size(), "%.0f Hz", plain);
  } else {
    printNumber(out, "%.2f %s", plain, spec.units);
  }
}

void formatInto(std::uint32_t id, double normalized, FormatBuffer& out) {
  const ParameterSpec& spec = kParameterSpecs[id];
  const double plain = normalizedToPlainUnrounded(id, normalized);
  if (spec.stepCount != 0) {
    formatStepped(id, spec, plain, out);
  } else {
    formatContinuous(id, spec, plain, out);
  }
}

std::optional<double> matchStepText(std::uint32_t id, const ParameterSpec& spec,
                                    std::string_view text) {
  FormatBuffer candidateText{};
  for (std::int32_t i = 0; i <= spec.stepCount; ++i) {
    const double candidate = plainToNormalized(id, spec.minValue + static_cast<double>(i));
    formatInto(id, candidate, candidateText);
    if (text == std::string_view(candidateText.data())) return candidate;
  }
  return std::nullopt;
}

}  // namespace

std::string formatParameterValue(std::uint32_t id, double normalized) {
  if (!isParamId(id)) return {};
  FormatBuffer text{};
  formatInto(id, normalized, text);
  return std::string(text.data());
}

std::optional<double> parseParameterText(std::uint32_t id, std::string_view text) {
  if (!isParamId(id)) return std::nullopt;
  const ParameterSpec& spec = kParameterSpecs[id];

  if (spec.stepCount > 0) {
    if (auto match = matchStepText(id, spec, text)) return match;
  }

  // strtod needs a terminated string; the view need not be one.
  std::array<char, kMaxParsedText + 1> buffer{};
  const std::size_t length = std::min(text.size(), kMaxParsedText);
  std::copy_n(text.data(), length, buffer.data());
  buffer[length] = '\0';

  char* end = nullptr;
  const double plain = std::strtod(buffer.data(), &end);
  if (end == buffer.data() || !std::isfinite(plain)) return std::nullopt;

  double clamped = plain < spec.minValue ? spec.minValue : plain;
  clamped = clamped > spec.maxValue ? spec.maxValue : clamped;
  return sanitizeNormalized(plainToNormalized(id, clamped));
}

}  // namespace riser
