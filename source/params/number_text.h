#pragma once
// Numbers to and from text the same way whatever locale the host process has set: the rules
// of printf and strtod in the "C" locale, without reading the locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace riser {

/// The longest fraction formatFixed writes; more decimals are written as this many.
inline constexpr int kMaxFixedDecimals = 17;

/// `value` with `decimals` digits after the point (0 gives no point), as printf's "%.*f" in
/// the "C" locale writes it: the exact binary value rounded to nearest, ties to even, a "-"
/// on every negative value ("-0.00" for -0.001 and for -0.0), "inf", "-inf", "nan", "-nan".
std::string formatFixed(double value, int decimals);

/// `value` as printf's "%.*g" in the "C" locale writes it: `precision` significant digits (0
/// counts as 1), no trailing zeros, the exponent form for exponents below -4 or from
/// `precision` up ("1e+06").
std::string formatGeneral(double value, int precision = 6);

/// A number read from the start of a text.
struct NumberPrefix {
  double value = 0.0;
  std::size_t length = 0;  // characters read, leading white space included; 0: no number
};

/// Reads what strtod reads in the "C" locale: white space (space, \t, \n, \v, \f, \r), one
/// optional sign, then the longest decimal number with an optional exponent, "0x"
/// hexadecimal with an optional binary exponent, "inf", "infinity", "nan" or "nan(...)" in
/// any case. A number too large gives the signed infinity, one too small the signed zero.
NumberPrefix parseLeadingNumber(std::string_view text);

}  // namespace riser
