/*
 * Draws doubles and number texts from a seeded generator, and wraps the C library's own formatting
 * and parsing so that another implementation can be compared with it. magnitude picks an unsigned
 * value from one of eight families; sampleNumber adds the sign, while writtenMagnitude spells a
 * value in one of several notations and sampleText puts white space, a sign and a tail around it.
 * One generator is passed by reference through all of them, so adding or removing a draw changes
 * everything after it. The printf and strtod wrappers follow the process locale, which callers
 * therefore set first.
 */
#include "number_samples.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

namespace riser::test {
namespace {

using Random = std::mt19937_64;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Two signs make no exponent.
constexpr std::array<const char*, 6> kExponentSigns{"", "", "+", "-", "+-", "-+"};

// Entries that occur twice are picked twice as often: kExponentSigns gives no sign in 2 of 6
// draws. An empty array would divide by zero.
template <std::size_t N>
const char* pick(Random& random, const std::array<const char*, N>& choices) {
  return choices[random() % N];
}

// Gives 0 to n - 1; n has to be positive.
int below(Random& random, int n) { return static_cast<int>(random() % static_cast<std::uint64_t>(n)); }

double between(Random& random, double lo, double hi) {
  return std::uniform_real_distribution<double>(lo, hi)(random);
}

double wholeBetween(Random& random, std::int64_t lo, std::int64_t hi) {
  return static_cast<double>(std::uniform_int_distribution<std::int64_t>(lo, hi)(random));
}

double magnitude(Random& random) {
  switch (below(random, 8)) {
    case 0:
      // Draws again while the bits spell an infinity or a NaN, about once in 2048 draws, so this
      // family is finite.
      for (;;) {
        const double v = std::fabs(std::bit_cast<double>(random()));
        if (std::isfinite(v)) return v;
      }
    // The scale is 2 to the power -1 to -4. A whole number 1 scaled by -3 is 0.125, halfway
    // between 0.12 and 0.13.
    case 1:
      // Halves, quarters, eighths and sixteenths: exact ties of the rounding at 0 to 3 decimals.
      return std::ldexp(wholeBetween(random, 0, 4'000'000), -1 - below(random, 4));
    case 2: {
      // Hundredths and thousandths, and their neighbours a few units in the last place away.
      double v = wholeBetween(random, 0, 20'000'000) / (below(random, 2) == 0 ? 100.0 : 1000.0);
      // steps starts between -2 and 2 and moves towards 0, one neighbouring double per turn. Going
      // down aims at 0.0, so a v of zero stays zero and never turns negative.
      for (int steps = below(random, 5) - 2; steps != 0; steps += steps > 0 ? -1 : 1)
        v = std::nextafter(v, steps > 0 ? kInf : 0.0);
      return v;
    }
    case 3:
      return between(random, 0.0, 18000.0);  // the parameters' plain ranges
    // With the low 52 bits random and the rest 0, the bits form a subnormal or zero. The other
    // branch scales down to 2 to the power -1079, where 1.5 already rounds to 0.
    case 4:
      // Tiny, down through the subnormals.
      return below(random, 4) == 0 ? std::bit_cast<double>(random() & ((std::uint64_t{1} << 52) - 1))
                                   : std::ldexp(between(random, 1.0, 2.0), -below(random, 1080));
    case 5:
      return std::ldexp(between(random, 1.0, 2.0), below(random, 1024));  // huge
    case 6:
      return between(random, 0.0, 0.01);  // rounds to zero: "-0.00" when negative
    default: {
      // Infinity enters here. No NaN is listed, and no other case returns one, so magnitude never
      // does.
      constexpr std::array<double, 12> kEdges{0.0,   kInf,  std::numeric_limits<double>::max(),
                                              std::numeric_limits<double>::min(),
                                              std::numeric_limits<double>::denorm_min(),
                                              0.5,   1.5,   0.005, 0.015, 1.005, 2.675, 1e22};
      return kEdges[random() % kEdges.size()];
    }
  }
}

double sampleNumber(Random& random) {
  const double v = magnitude(random);
  // The sign is put on zeros as well, which is how -0.0 gets into the samples.
  return below(random, 2) == 0 ? v : -v;
}

// The length runs from 0 to maxLength, and an empty run is wanted: it leaves texts such as "1." or
// "1e" with nothing behind.
std::string digitRun(Random& random, const char* digits, int maxLength) {
  std::string run;
  const int length = below(random, maxLength + 1);
  const std::size_t count = std::char_traits<char>::length(digits);
  for (int i = 0; i < length; ++i) run += digits[random() % count];
  return run;
}

// A number without its sign, written one of the ways strtod reads (or half reads) it.
std::string writtenMagnitude(Random& random) {
  // The longest text from to_chars here is the largest double in fixed form with 3 decimals: 309
  // digits, the point and 3 more, 313 characters. The result's error code is therefore not looked
  // at.
  std::array<char, 400> buffer{};
  char* const first = buffer.data();
  char* const last = first + buffer.size();
  // Drawn before the switch even though the last two cases build their digits without it.
  const double v = magnitude(random);
  std::to_chars_result written{};
  switch (below(random, 7)) {
    case 0:
      written = std::to_chars(first, last, v);
      break;
    case 1:
      written = std::to_chars(first, last, v, std::chars_format::scientific, below(random, 20));
      break;
    case 2:
      written = std::to_chars(first, last, v, std::chars_format::fixed, below(random, 4));
      break;
    case 3:
      written = std::to_chars(first, last, v, std::chars_format::general, below(random, 18));
      break;
    case 4:
      // to_chars writes hex without a prefix, so it is added here. An infinite v gives "0xinf", of
      // which only the leading 0 is a number.
      return std::string(below(random, 2) == 0 ? "0x" : "0X")
          .append(first, std::to_chars(first, last, v, std::chars_format::hex).ptr);
    case 5: {
      // Long runs of digits and of zeros, and exponents far beyond the range: strtod's
      // infinity or zero hangs on where the first digit that is not 0 stands.
      const auto run = [&random](const char* digits) {
        // One run in three may be up to 400 digits long, more than the 309 of the largest double.
        const int longest = below(random, 3) == 0 ? 400 : 30;
        return std::string(static_cast<std::size_t>(below(random, longest)), '0') + digitRun(random, digits, longest);
      };
      std::string text = run("0123456789");
      if (below(random, 2) == 0) text.append(".").append(run("0123456789"));
      if (below(random, 2) == 0) {
        text.append(below(random, 2) == 0 ? "e" : "E").append(pick(random, kExponentSigns));
        // Up to six digits, so exponents such as 999999 occur, and also none at all, which leaves
        // half an exponent.
        text += digitRun(random, "0123456789", 6);
      }
      return text;
    }
    default: {
      std::string text(below(random, 2) == 0 ? "0x" : "0X");
      text += digitRun(random, "0123456789abcdefABCDEF", 20);
      if (below(random, 2) == 0) text.append(".").append(digitRun(random, "0123456789abcdef", 20));
      if (below(random, 2) == 0) {
        text.append(below(random, 2) == 0 ? "p" : "P").append(pick(random, kExponentSigns));
        text += digitRun(random, "0123456789", 6);
      }
      return text;
    }
  }
  // to_chars adds no terminator; its end pointer marks where the text stops.
  return std::string(first, written.ptr);
}

std::string sampleText(Random& random) {
  // One text in eight is random characters, so combinations nobody listed turn up too.
  if (below(random, 8) == 0) return digitRun(random, "0123456789.eEpPxX+- \tinfatyINFATYN()_,", 12);
  constexpr std::array<const char*, 7> kLeads{"", "", " ", "   ", "\t", "\n ", "\v\f\r"};
  constexpr std::array<const char*, 10> kSigns{"", "", "", "", "-", "-", "+", "--", "+-", "- "};
  // Not "nan(-)": MinGW's strtod reads all of it, though "-" is no part of a NaN's tag.
  constexpr std::array<const char*, 18> kWords{"inf",  "INF",    "infinity", "Infinity", "infinit", "nan",
                                               "NaN",  "nan(12)", "nan(",    "nan()",    "nan(a_b)", "nan(1",
                                               "0x",   "0X.",     "0x.p1",   ".",        "e5",      ""};
  constexpr std::array<const char*, 20> kTails{"",   "",   "",   " s", " BPM", " dB", "e",   "e+", "E-", "e+-3",
                                               "E7", "p3", "x",  ".",  "..",   ",5",  "%",   "(",  "0x1", "p-+3"};
  // About one in six of the remaining texts takes a word in place of a number. The repeated empty
  // strings in the leads, signs and tails keep plain numbers frequent.
  const std::string body = below(random, 6) == 0 ? pick(random, kWords) : writtenMagnitude(random);
  return std::string(pick(random, kLeads)).append(pick(random, kSigns)).append(body).append(pick(random, kTails));
}

}  // namespace

std::vector<double> sampleNumbers(std::uint64_t seed, std::size_t count) {
  Random random(seed);
  std::vector<double> numbers;
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(sampleNumber(random));
  return numbers;
}

std::vector<std::string> sampleNumberTexts(std::uint64_t seed, std::size_t count) {
  Random random(seed);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < count; ++i) texts.push_back(sampleText(random));
  return texts;
}

std::string printfFixed(double value, int decimals) {
  // The largest double needs a sign, 309 digits, a point and the terminator, which leaves room for
  // 88 decimals. Beyond that snprintf would cut the text.
  std::array<char, 400> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
  return buffer.data();
}

std::string printfGeneral(double value, int precision) {
  // At precision 17 a sign, the digits, a point and an exponent such as e-308 make 24 characters.
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "%.*g", precision, value);
  return buffer.data();
}

NumberPrefix strtodPrefix(const std::string& text) {
  char* end = nullptr;
  // strtod leaves end at the start if it finds no number, which gives length 0.
  const double value = std::strtod(text.c_str(), &end);
  return {value, static_cast<std::size_t>(end - text.c_str())};
}

bool sameRead(const NumberPrefix& a, const NumberPrefix& b) {
  // The length comes first because it decides whether the values mean anything.
  if (a.length != b.length) return false;
  if (a.length == 0) return true;  // no number: MinGW's strtod then answers -0 after a "-"
  if (std::isnan(a.value) || std::isnan(b.value)) return std::isnan(a.value) && std::isnan(b.value);
  // Compares bits, so 0.0 and -0.0 count as different. NaNs are settled above, where sign and
  // payload do not matter.
  return std::bit_cast<std::uint64_t>(a.value) == std::bit_cast<std::uint64_t>(b.value);
}

}  // namespace riser::test
