#include "params/value_mapping.h"

#include <algorithm>
#include <cmath>

#include "params/parameter_table.h"

namespace riser {

// Not std::round: MinGW's version rounds 0.49999999999999994 (the double just below 0.5) to 1.
// The fraction v - trunc(v) is exact, so this compares the true distance to the half.
double roundHalfAway(double v) {
  if (!std::isfinite(v)) return v;
  const double whole = std::trunc(v);
  return std::fabs(v - whole) >= 0.5 ? whole + std::copysign(1.0, v) : whole;
}

double sanitizeNormalized(double n) {
  if (!std::isfinite(n) || n < 0.0) return 0.0;
  return n > 1.0 ? 1.0 : n;
}

double plainToNormalized(std::uint32_t id, double plain) {
  if (!isParamId(id)) return plain;
  const ParameterSpec& spec = kParameterSpecs[id];
  // max/min keep a NaN input NaN, which the finiteness test below turns into 0.
  double v = plain < spec.minValue ? spec.minValue : plain;
  v = v > spec.maxValue ? spec.maxValue : v;
  const double n = spec.logarithmic ? std::log(v / spec.minValue) / std::log(spec.maxValue / spec.minValue)
                                    : (v - spec.minValue) / (spec.maxValue - spec.minValue);
  if (!std::isfinite(n) || n < 0.0) return 0.0;
  return std::min(1.0, n);
}

double normalizedToPlainUnrounded(std::uint32_t id, double normalized) {
  if (!isParamId(id)) return normalized;
  const ParameterSpec& spec = kParameterSpecs[id];
  const double n = sanitizeNormalized(normalized);
  return spec.logarithmic ? spec.minValue * std::pow(spec.maxValue / spec.minValue, n)
                          : (spec.maxValue - spec.minValue) * n + spec.minValue;
}

double normalizedToPlain(std::uint32_t id, double normalized) {
  const double v = normalizedToPlainUnrounded(id, normalized);
  if (isParamId(id) && kParameterSpecs[id].stepCount != 0) return roundHalfAway(v);
  return v;
}

double defaultNormalized(std::uint32_t id) {
  if (!isParamId(id)) return 0.0;
  return plainToNormalized(id, kParameterSpecs[id].defaultValue);
}

int optionIndex(std::uint32_t id, double normalized) {
  return static_cast<int>(roundHalfAway(normalizedToPlainUnrounded(id, normalized)));
}

}  // namespace riser
