#pragma once
// Seeded numbers and texts that compare the locale-free number texts with printf and strtod.

#include <cstdint>
#include <string>
#include <vector>

#include "params/number_text.h"

namespace riser::test {

/// `count` doubles: any bit pattern, exact halves and eighths (the rounding's ties), hundredths
/// and a little, the parameters' ranges, subnormal and tiny, huge, both zeros and infinities.
/// No NaN: printf's text for one differs between C libraries.
std::vector<double> sampleNumbers(std::uint64_t seed, std::size_t count);

/// `count` texts: numbers written every way strtod takes them, with white space, signs and a
/// trailing unit or half an exponent; words such as "inf" and "nan(1)"; and random strings of
/// the characters numbers are made of. Written without the locale.
std::vector<std::string> sampleNumberTexts(std::uint64_t seed, std::size_t count);

/// printf's "%.*f" as the process's current locale has it.
std::string printfFixed(double value, int decimals);

/// printf's "%.*g" as the process's current locale has it.
std::string printfGeneral(double value, int precision);

/// strtod as the process's current locale has it: the value and the characters read.
NumberPrefix strtodPrefix(const std::string& text);

/// The same outcome of a read: the same length and the same value bits, or both NaN; nothing
/// read by both, whatever the value.
bool sameRead(const NumberPrefix& a, const NumberPrefix& b);

}  // namespace riser::test
