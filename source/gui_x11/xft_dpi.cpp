/*
 * Walks the resource text line by line as views into it, without copying, and turns the accepted
 * dpi into a scale factor.
 */
#include "gui_x11/xft_dpi.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace riser {
namespace {

constexpr double kBaseDpi = 96.0;

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<double> xftDpi(std::string_view resources) {
  std::optional<double> found;
  while (!resources.empty()) {
    const std::size_t end = resources.find('\n');
    const std::string_view line = resources.substr(0, end);
    // Without a final newline the rest is the last line; there end + 1 would wrap to 0 and the
    // loop would never finish.
    resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
    const std::size_t colon = line.find(':');
    // Comment lines start with '!' and never name the resource.
    if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
    const std::string_view text = trimmed(line.substr(colon + 1));
    double value = 0.0;
    const char* last = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), last, value, std::chars_format::general);
    // The number must fill the whole text, so "96dpi" is refused; from_chars also reads "inf",
    // which isfinite stops. A refused line leaves an earlier value standing.
    if (!text.empty() && read.ec == std::errc() && read.ptr == last && std::isfinite(value) && value > 0.0) {
      found = value;
    }
  }
  return found;
}

double scaleFromXftDpi(std::string_view resources) {
  const std::optional<double> dpi = xftDpi(resources);
  // 144 dpi gives 1.5.
  return dpi ? *dpi / kBaseDpi : 1.0;
}

}  // namespace riser
