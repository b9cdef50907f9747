#include "params/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <system_error>

namespace riser {
namespace {

// Sign, 309 digits of the largest double, the point and the longest fraction.
constexpr std::size_t kFixedBufferSize = 1 + 309 + 1 + kMaxFixedDecimals;

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "0x" that strtod takes as the start of a hexadecimal number: a digit must follow, or a
// point and a digit. Otherwise only the "0" is a number.
bool startsHexNumber(const char* p, const char* last) {
  if (last - p < 3 || p[0] != '0' || (p[1] != 'x' && p[1] != 'X')) return false;
  return isHexDigit(p[2]) || (p[2] == '.' && last - p >= 4 && isHexDigit(p[3]));
}

// The end of the hexadecimal number that strtod reads from `p` (past the "0x"): digits with
// a point among them, then a binary exponent only where a digit follows its sign. from_chars
// gets no more, as libstdc++ 12 reads "1p+-3" as 1p-3.
const char* hexNumberEnd(const char* p, const char* last) {
  while (p != last && isHexDigit(*p)) ++p;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && isHexDigit(*p)) ++p;
  }
  if (p == last || (*p != 'p' && *p != 'P')) return p;
  const char* exponent = p + 1;
  if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
  if (exponent == last || !isDigit(*exponent)) return p;
  while (exponent != last && isDigit(*exponent)) ++exponent;
  return exponent;
}

// from_chars leaves the value alone when a number is out of range, where strtod answers the
// infinity or zero: the leading digit's place and the exponent tell which. [first, last) is a
// number that from_chars has read, without its sign and its "0x".
bool beyondTheLargest(const char* first, const char* last, bool hex) {
  const char exponentMark = hex ? 'p' : 'e';
  long long digitsBeforePoint = 0;  // from the first digit that is not 0
  long long zerosAfterPoint = 0;    // before the first digit that is not 0
  bool afterPoint = false;
  bool nonzero = false;
  const char* p = first;
  for (; p != last && (*p | 0x20) != exponentMark; ++p) {
    if (*p == '.') {
      afterPoint = true;
      continue;
    }
    nonzero = nonzero || *p != '0';
    if (!afterPoint && nonzero) ++digitsBeforePoint;
    if (afterPoint && !nonzero) ++zerosAfterPoint;
  }
  long long exponent = 0;
  bool negativeExponent = false;
  if (p != last) {
    ++p;
    if (p != last && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
    constexpr long long kSaturated = 1'000'000'000;
    for (; p != last; ++p) exponent = std::min(exponent * 10 + (*p - '0'), kSaturated);
  }
  // Digits of hexadecimal count four binary places each, like the binary exponent.
  const long long placesPerDigit = hex ? 4 : 1;
  const long long leading = digitsBeforePoint > 0 ? digitsBeforePoint : -zerosAfterPoint;
  return leading * placesPerDigit + (negativeExponent ? -exponent : exponent) > 0;
}

}  // namespace

std::string formatFixed(double value, int decimals) {
  std::array<char, kFixedBufferSize> buffer{};
  const int precision = std::clamp(decimals, 0, kMaxFixedDecimals);
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, precision);
  // The buffer holds the longest text; an error would only mean a fault here.
  return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string formatGeneral(double value, int precision) {
  // The sign, 17 significant digits, the point, "e-" and three exponent digits, with room.
  std::array<char, 32> buffer{};
  const int digits = std::clamp(precision, 1, kMaxFixedDecimals);
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::general, digits);
  return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

NumberPrefix parseLeadingNumber(std::string_view text) {
  const char* const first = text.data();
  const char* const last = first + text.size();
  const char* p = first;
  while (p != last && isSpace(*p)) ++p;
  bool negative = false;
  if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // from_chars would take a "-" of its own; strtod takes one sign only.
  if (p == last || *p == '-') return {};

  const bool hex = startsHexNumber(p, last);
  const char* const digits = hex ? p + 2 : p;
  double value = 0.0;
  const auto [end, error] = hex ? std::from_chars(digits, hexNumberEnd(digits, last), value, std::chars_format::hex)
                                : std::from_chars(digits, last, value);
  if (error == std::errc::invalid_argument) return {};
  if (error == std::errc::result_out_of_range) {
    value = beyondTheLargest(digits, end, hex) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return {negative ? -value : value, static_cast<std::size_t>(end - first)};
}

}  // namespace riser
