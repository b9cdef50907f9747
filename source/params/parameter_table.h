#pragma once
// The static table of the 34 parameters and the option texts of the list parameters.

#include <array>
#include <cstdint>
#include <span>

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
};

extern const std::array<ParameterSpec, kParamCount> kParameterSpecs;

}  // namespace riser
