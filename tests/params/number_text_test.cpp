// Locale-free number texts: printf's "%.*f" and "%.*g" and strtod of the "C" locale, case by case and
// compared with the C library on many seeded numbers and texts.

#include "params/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "number_samples.h"
#include "scoped_locale.h"

namespace riser {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Fixed, so a failing sample comes back on the next run.
constexpr std::uint64_t kSeed = 0x5EEDC0DE2024ull;

TEST(FormatFixed, TableOfValues) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {1.5, 2, "1.50"},
      {-42.0, 2, "-42.00"},
      {0.0, 2, "0.00"},
      {-0.0, 2, "-0.00"},
      {-0.001, 2, "-0.00"},
      {-0.4, 0, "-0"},
      {0.125, 2, "0.12"},   // an exact tie goes to the even digit
      {0.375, 2, "0.38"},
      {2.5, 0, "2"},
      {3.5, 0, "4"},
      {-0.5, 0, "-0"},
      {0.005, 2, "0.01"},   // stored as 0.005000000000000000104
      {1.005, 2, "1.00"},   // stored as 1.00499999999999989
      {2.675, 2, "2.67"},
      {138.0, 0, "138"},
      {734.85, 0, "735"},
      {1e22, 0, "10000000000000000000000"},
      {123456789.125, 2, "123456789.12"},
      {std::numeric_limits<double>::denorm_min(), 2, "0.00"},
      {0.1, 17, "0.10000000000000001"},
      {0.1, 25, "0.10000000000000001"},  // at most 17 decimals
      {2.7, -3, "3"},                     // no negative count
      {kInf, 2, "inf"},
      {-kInf, 0, "-inf"},
      {kNaN, 2, "nan"},
      {-kNaN, 2, "-nan"},
  };
  for (const auto& c : cases) {
    // Compares the whole text, so the minus sign of "-0.00" and "-nan" counts.
    EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value << " to " << c.decimals;
  }
  const std::string largest = formatFixed(std::numeric_limits<double>::max(), 2);
  // 309 digits before the point, then ".00". The digits checked below are the 17 significant ones
  // of 1.7976931348623157e308.
  EXPECT_EQ(largest.size(), 309u + 3u);
  EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
  EXPECT_EQ(largest.substr(309), ".00");
}

TEST(ParseLeadingNumber, TableOfTexts) {
  // The first two texts put the 1 at decimal place 331 and 341, and the third is 1 with 350 zeros.
  // Judged without the exponent, the first would be 0, yet times 1e10 it is 1e-321, which a
  // subnormal can hold. The number may only be called too small or too large once digits and
  // exponent are taken together.
  const std::string zerosThenOne = std::string("0.").append(330, '0').append("1e10");  // 1e-321
  const std::string underflow = std::string("0.").append(340, '0').append("1e10");     // 1e-331
  const std::string overflow = std::string("1").append(350, '0').append("e-10");       // 1e340
  const struct {
    std::string text;
    double value;
    std::size_t length;
  } cases[] = {
      {"8", 8.0, 1},
      {"  -6 dB", -6.0, 4},
      {"\t\n\v\f\r 7", 7.0, 7},
      {"+30", 30.0, 3},
      {"2.5e1", 25.0, 5},
      {"138.5 BPM", 138.5, 5},
      {"1,5", 1.0, 1},  // a comma is not a decimal point
      {".5", 0.5, 2},
      {"5.", 5.0, 2},
      {"1e", 1.0, 1},   // half an exponent is not read
      {"1e+", 1.0, 1},
      {"1E+5x", 1e5, 4},
      {"-0", -0.0, 2},
      {"0x1p3", 8.0, 5},
      {"-0X1.8P-1", -0.75, 9},
      {"0x.8", 0.5, 4},
      {"0x1.8p", 1.5, 5},
      {"0x1p+-14", 1.0, 3},  // no exponent: one sign only
      {"1e-+14", 1.0, 1},
      {"0x", 0.0, 1},   // only the 0
      {"0xg", 0.0, 1},
      {"0x.p1", 0.0, 1},
      {"0x1p-1074", 0x1p-1074, 9},
      {"4e-320", 4e-320, 6},
      {zerosThenOne, 1e-321, zerosThenOne.size()},
      {"1e-400", 0.0, 6},  // too small
      {"-1e-400", -0.0, 7},
      {"0x1p-1080", 0.0, 9},
      {underflow, 0.0, underflow.size()},
      {"1e400", kInf, 5},  // too large
      {"-1e400", -kInf, 6},
      {"0x1p5000", kInf, 8},
      {overflow, kInf, overflow.size()},
      {"inf", kInf, 3},
      {"-Infinity", -kInf, 9},
      {"infinit", kInf, 3},
  };
  for (const auto& c : cases) {
    const NumberPrefix read = parseLeadingNumber(c.text);
    // Cut to 40 characters, since the composed texts run past 340.
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(read.length, c.length);
    // Compared as bits, so "-0" has to give -0.0 and "-1e-400" a negative zero.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read.value), std::bit_cast<std::uint64_t>(c.value)) << read.value;
  }
  // In a table of their own because a NaN's bits are not compared. The bracketed part counts only
  // if it is closed and holds letters, digits or underscores: "nan(12)" is read whole, "-nan("
  // only up to the bracket.
  const struct {
    const char* text;
    std::size_t length;
  } nans[] = {{"nan", 3}, {"NaN(12)x", 7}, {"-nan(", 4}, {"nan()", 5}, {"nan(a_b)", 8}, {"nan(-)", 3}};
  for (const auto& c : nans) {
    const NumberPrefix read = parseLeadingNumber(c.text);
    EXPECT_TRUE(std::isnan(read.value)) << c.text;
    EXPECT_EQ(read.length, c.length) << c.text;
  }
  // Nothing to read: no length, and zero.
  for (const char* text : {"", " ", "-", "+", ".", "--5", "+-5", "- 5", "e5", "x", "dB -6", "\x01" "5"}) {
    // The last text is split in two literals because a hex escape would swallow the 5. Its first
    // byte is a control character but not white space, so nothing may be read.
    const NumberPrefix read = parseLeadingNumber(text);
    EXPECT_EQ(read.length, 0u) << "\"" << text << "\"";
    // Either zero passes, as 0.0 == -0.0.
    EXPECT_EQ(read.value, 0.0) << "\"" << text << "\"";
  }
}

// The reference functions follow the process locale, and one with a decimal comma would make them
// disagree with the locale-free code. Each test gets its own fixture, so the locale is set before
// the body and put back after it.
class InTheCLocale : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no comparison is made under the
  // wrong locale.
  void SetUp() override { ASSERT_TRUE(locale_.active()); }
  test::ScopedLocale locale_{"C"};
};

TEST_F(InTheCLocale, FormatFixedWritesWhatPrintfWrites) {
  const std::vector<double> numbers = test::sampleNumbers(kSeed, 30000);
  int faults = 0;
  // Stops at about twenty faults so that a broken formatter does not flood the log. The limit is
  // tested once per number, and one number can add three, so 22 is the most. The third precision
  // cycles with i from 0 to kMaxFixedDecimals.
  for (std::size_t i = 0; i < numbers.size() && faults < 20; ++i) {
    const double v = numbers[i];
    // The texts' two precisions, and any other.
    for (const int decimals : {0, 2, static_cast<int>(i % (kMaxFixedDecimals + 1))}) {
      const std::string expected = test::printfFixed(v, decimals);
      const std::string text = formatFixed(v, decimals);
      if (text != expected) {
        ++faults;
        // The hexadecimal form shows the exact double, so a failing value can be copied into a
        // table.
        ADD_FAILURE() << std::hexfloat << v << " to " << decimals << ": \"" << text << "\", printf \"" << expected
                      << "\"";
      }
    }
  }
}

TEST_F(InTheCLocale, FormatGeneralWritesWhatPrintfWrites) {
  // Another seed than the fixed test, so the two do not run over the same numbers.
  const std::vector<double> numbers = test::sampleNumbers(kSeed + 1, 30000);
  int faults = 0;
  for (std::size_t i = 0; i < numbers.size() && faults < 20; ++i) {
    const double v = numbers[i];
    // printf's default precision, which the tools use, one digit, and any other.
    for (const int precision : {6, 1, 1 + static_cast<int>(i % kMaxFixedDecimals)}) {
      const std::string expected = test::printfGeneral(v, precision);
      const std::string text = formatGeneral(v, precision);
      if (text != expected) {
        ++faults;
        ADD_FAILURE() << std::hexfloat << v << " to " << precision << ": \"" << text << "\", printf \"" << expected
                      << "\"";
      }
    }
  }
  // The axis labels and settings lines of the renderer's pictures.
  EXPECT_EQ(formatGeneral(2000.0 / 1000.0), "2");
  EXPECT_EQ(formatGeneral(0.25), "0.25");
  // The exponent 6 reaches the default precision of 6, which switches to exponent form. At the
  // small end, -4 is still written out and -5 is not.
  EXPECT_EQ(formatGeneral(1e6), "1e+06");
  EXPECT_EQ(formatGeneral(0.0001), "0.0001");
  EXPECT_EQ(formatGeneral(0.00001), "1e-05");
}

TEST_F(InTheCLocale, ParseLeadingNumberReadsWhatStrtodReads) {
  const std::vector<std::string> texts = test::sampleNumberTexts(kSeed, 40000);
  int faults = 0;
  for (std::size_t i = 0; i < texts.size() && faults < 20; ++i) {
    const NumberPrefix expected = test::strtodPrefix(texts[i]);
    const NumberPrefix read = parseLeadingNumber(texts[i]);
    // sameRead accepts two NaNs with different bits, and ignores the value when neither side read
    // anything.
    if (!test::sameRead(read, expected)) {
      ++faults;
      ADD_FAILURE() << "\"" << texts[i] << "\": " << std::hexfloat << read.value << " after " << read.length
                    << ", strtod " << expected.value << " after " << expected.length;
    }
  }
}

}  // namespace
}  // namespace riser
