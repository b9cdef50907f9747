/*
 * Turns a complete text into a number or nothing, through one template that both public readers
 * share.
 */
#include "cli/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace riser::cli {

namespace {

template <typename Number>
std::optional<Number> readAll(std::string_view text) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // "12x" stops at the x, short of the end, and is refused; an out-of-range number sets ec.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<double> readNumber(std::string_view text) {
  const std::optional<double> value = readAll<double>(text);
  // from_chars also accepts "inf" and "nan".
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<long long> readWhole(std::string_view text) { return readAll<long long>(text); }

}  // namespace riser::cli
