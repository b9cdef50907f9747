#pragma once
// Display texts of parameter values, and typed texts read back into values: the same in every
// process locale (the numbers follow the "C" locale's printf and strtod).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace riser {

/// The display text of a normalized value; id must be 0..33.
std::string formatParameterValue(std::uint32_t id, double normalized);

/// The normalized value a typed ASCII text stands for: the exact display text of a step,
/// else a number in plain units. Empty when the id is above 33 or nothing can be read.
std::optional<double> parseParameterText(std::uint32_t id, std::string_view text);

}  // namespace riser
