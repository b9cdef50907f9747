// Value texts and typed values under a host's comma locale: exactly as in the "C" locale, both
// directions, directly and through the controller's host calls.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controller/controller.h"
#include "number_samples.h"
#include "params/number_text.h"
#include "params/parameter_table.h"
#include "vst/text_conversion.h"
#include "params/value_mapping.h"
#include "params/value_text.h"
#include "scoped_locale.h"
#include "value_text_cases.h"

namespace riser {
namespace {

using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::Vst::ParamValue;
using Steinberg::Vst::String128;

// A fixed seed gives the same numbers and texts on each run, so a failure can be repeated.
constexpr std::uint64_t kSeed = 0xC0FFEE5EEDull;

// Each test enters the comma locale itself instead of in SetUp, so that it can first collect
// reference results under "C". The controller therefore exists before the switch, as it may in a
// host that changes locale later.
class UnderACommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    controller_ = new Controller();
    ASSERT_EQ(controller_->initialize(nullptr), kResultOk);
  }
  void TearDown() override {
    // Runs after a failed assertion too, so the process locale is put back before the next test;
    // resetting an empty optional does nothing.
    comma_.reset();
    controller_->terminate();
    controller_->release();
  }

  // Sets the comma locale as a host would, and shows that the C library now follows it.
  void enterCommaLocale() {
    comma_.emplace(test::kCommaLocale);
    ASSERT_TRUE(comma_->active()) << test::kCommaLocale << " is missing: scripts/install-deps.sh makes it";
    // A locale that was set but still wrote a point would let every test here pass without testing
    // anything. In "C", strtod would stop at the comma of "1,5 s" and report a length of 1, not 3.
    ASSERT_EQ(test::printfFixed(1.5, 2), "1,50");
    ASSERT_EQ(test::strtodPrefix("1,5 s").length, 3u);
  }

  // The string is built from the narrowed text before that temporary ends. EXPECT is used because
  // ASSERT cannot return from a function with a result.
  std::string hostText(std::uint32_t id, double normalized) {
    String128 text{};
    EXPECT_EQ(controller_->getParamStringByValue(id, normalized, text), kResultOk);
    return narrowHostText(text).data();
  }

  // Maps kResultFalse to an empty optional, the form parseParameterText uses for refused text, so
  // both routes compare directly. Other failure codes fail the test.
  std::optional<double> hostValue(std::uint32_t id, const std::string& text) {
    String128 wide{};
    widenToHostText(text, wide);
    // Outside 0..1, so a call that reports success without writing a value shows up as a mismatch.
    ParamValue value = -1.0;
    const Steinberg::tresult result = controller_->getParamValueByString(id, wide, value);
    EXPECT_TRUE(result == kResultOk || result == kResultFalse);
    if (result != kResultOk) return std::nullopt;
    return value;
  }

  Controller* controller_ = nullptr;
  std::optional<test::ScopedLocale> comma_;
};

TEST_F(UnderACommaLocale, TheTablesOfTextsHoldInBothDirections) {
  enterCommaLocale();
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    SCOPED_TRACE(kParameterSpecs[id].name);
    EXPECT_EQ(formatParameterValue(id, defaultNormalized(id)), test::defaultTexts()[id]);
    EXPECT_EQ(hostText(id, defaultNormalized(id)), test::defaultTexts()[id]);
  }
  for (const test::FormatCase& c : test::formatCases()) {
    SCOPED_TRACE(std::string(kParameterSpecs[c.id].name) + " \"" + c.text + "\"");
    EXPECT_EQ(formatParameterValue(c.id, c.normalized), c.text);
    EXPECT_EQ(hostText(c.id, c.normalized), c.text);
  }
  for (const test::ParseCase& c : test::parseCases()) {
    SCOPED_TRACE(std::string(kParameterSpecs[c.id].name) + " \"" + c.text + "\"");
    for (const std::optional<double>& read : {parseParameterText(c.id, c.text), hostValue(c.id, c.text)}) {
      // Stops here on a mismatch, since the dereference below needs a value on both sides.
      ASSERT_EQ(read.has_value(), c.normalized.has_value());
      if (c.normalized) {
        EXPECT_NEAR(*read, *c.normalized, 1e-12);
      }
    }
  }
}

// Every parameter across its range: the texts and the values read back from them.
TEST_F(UnderACommaLocale, EveryTextAndValueIsTheOneOfTheCLocale) {
  struct Sample {
    std::uint32_t id;
    double normalized;
    std::string text;
    std::optional<double> readBack;
  };
  std::vector<Sample> inC;
  {
    // Must end before enterCommaLocale: destroyed later, it would put its saved locale back over
    // the comma one.
    const test::ScopedLocale c("C");
    ASSERT_TRUE(c.active());
    for (std::uint32_t id = 0; id < kParamCount; ++id) {
      for (int k = 0; k <= 500; ++k) {
        const double n = k / 500.0;
        const std::string text = formatParameterValue(id, n);
        // The value read back is stored beside n because the text is rounded and may not give n
        // again.
        inC.push_back({id, n, text, parseParameterText(id, text)});
      }
    }
  }
  enterCommaLocale();
  int faults = 0;
  for (const Sample& s : inC) {
    if (faults >= 20) break;
    const std::string text = formatParameterValue(s.id, s.normalized);
    const std::string shown = hostText(s.id, s.normalized);
    // Reads the "C" text, not the one just formatted, so a formatting fault does not also count as
    // a reading fault.
    const std::optional<double> read = parseParameterText(s.id, s.text);
    const std::optional<double> typed = hostValue(s.id, s.text);
    // Compared without a tolerance: the same input must give the identical result in either
    // locale, and two refusals count as equal.
    if (text != s.text || shown != s.text || read != s.readBack || typed != s.readBack) {
      ++faults;
      ADD_FAILURE() << kParameterSpecs[s.id].name << " at " << s.normalized << ": \"" << text << "\", host \"" << shown
                    << "\", C locale \"" << s.text << "\"";
    }
  }
}

// The number texts themselves: the C library's "C" locale results, now that it has another.
TEST_F(UnderACommaLocale, NumberTextsAreTheCLibrarysOfTheCLocale) {
  const std::vector<double> numbers = test::sampleNumbers(kSeed, 5000);
  const std::vector<std::string> texts = test::sampleNumberTexts(kSeed, 10000);
  std::vector<std::string> printed;
  std::vector<NumberPrefix> read;
  {
    const test::ScopedLocale c("C");
    ASSERT_TRUE(c.active());
    for (double v : numbers) printed.push_back(test::printfFixed(v, 2));
    for (const std::string& t : texts) read.push_back(test::strtodPrefix(t));
  }
  enterCommaLocale();
  int faults = 0;
  // Both loops share the fault count, so 20 bad numbers also end the check of the texts.
  for (std::size_t i = 0; i < numbers.size() && faults < 20; ++i) {
    if (formatFixed(numbers[i], 2) != printed[i]) {
      ++faults;
      ADD_FAILURE() << std::hexfloat << numbers[i] << ": \"" << formatFixed(numbers[i], 2) << "\", printf in \"C\" \""
                    << printed[i] << "\"";
    }
  }
  for (std::size_t i = 0; i < texts.size() && faults < 20; ++i) {
    // Plain equality would reject two NaN reads and miss a lost sign on zero.
    if (!test::sameRead(parseLeadingNumber(texts[i]), read[i])) {
      ++faults;
      ADD_FAILURE() << "\"" << texts[i] << "\" read differently from strtod in the \"C\" locale";
    }
  }
}

}  // namespace
}  // namespace riser
