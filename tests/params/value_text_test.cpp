// Display texts of parameter values and typed texts read back into values.

#include "params/value_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "value_text_cases.h"

namespace riser {
namespace {

TEST(FormatParameterValue, DefaultOfEveryParameter) {
  const std::span<const char* const> expected = test::defaultTexts();
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    SCOPED_TRACE(kParameterSpecs[id].name);
    // The normalized defaults written out, so a mapping fault cannot hide a text fault.
    EXPECT_EQ(formatParameterValue(id, defaultNormalized(id)), expected[id]);
  }
}

TEST(FormatParameterValue, TableOfValues) {
  for (const test::FormatCase& c : test::formatCases()) {
    EXPECT_EQ(formatParameterValue(c.id, c.normalized), c.text)
        << kParameterSpecs[c.id].name << " at " << c.normalized;
  }
}

TEST(ParseParameterText, TableOfTexts) {
  for (const test::ParseCase& c : test::parseCases()) {
    const std::optional<double> result = parseParameterText(c.id, c.text);
    SCOPED_TRACE(std::string(kParameterSpecs[c.id].name) + " \"" + c.text + "\"");
    ASSERT_EQ(result.has_value(), c.normalized.has_value());
    if (c.normalized) {
      EXPECT_NEAR(*result, *c.normalized, 1e-12);
    }
  }
}

TEST(ParseParameterText, RejectsIdsOutsideTheTable) {
  EXPECT_FALSE(parseParameterText(34, "0.5"));
  EXPECT_FALSE(parseParameterText(0xFFFFFFFFu, "0.5"));
}

TEST(ParseParameterText, ReadsOnlyTheGivenCharacters) {
  const std::string text = "40 %99";
  EXPECT_NEAR(*parseParameterText(kNoiseLevel, std::string_view(text).substr(0, 3)), 0.4, 1e-12);
  EXPECT_NEAR(*parseParameterText(kNoiseLevel, std::string_view(text).substr(0, 1)), 0.04, 1e-12);
}

// Every display text of a stepped parameter reads back as that step, except the fixed texts
// shared by both steps of kTrigger and kStopAll.
TEST(ParseParameterText, EveryStepTextReadsBackAsItsStep) {
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    const ParameterSpec& spec = kParameterSpecs[id];
    if (spec.stepCount == 0 || id == kTrigger || id == kStopAll) continue;
    for (int step = 0; step <= spec.stepCount; ++step) {
      const double n = static_cast<double>(step) / spec.stepCount;
      const std::string text = formatParameterValue(id, n);
      const std::optional<double> back = parseParameterText(id, text);
      ASSERT_TRUE(back.has_value()) << spec.name << " \"" << text << "\"";
      EXPECT_NEAR(*back, n, 1e-12) << spec.name << " \"" << text << "\"";
    }
  }
}

// A continuous value's text reads back within half of its last printed digit.
TEST(ParseParameterText, ContinuousTextsReadBackWithinTheirPrecision) {
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    const ParameterSpec& spec = kParameterSpecs[id];
    if (spec.stepCount != 0) continue;
    const std::string sample = formatParameterValue(id, 0.5);
    const double halfDigit = sample.find('.') == std::string::npos ? 0.5 : 0.005;
    for (int k = 0; k <= 100; ++k) {
      const double n = k / 100.0;
      const std::string text = formatParameterValue(id, n);
      const std::optional<double> back = parseParameterText(id, text);
      ASSERT_TRUE(back.has_value()) << spec.name << " \"" << text << "\"";
      EXPECT_NEAR(normalizedToPlain(id, *back), normalizedToPlain(id, n), halfDigit + 1e-9)
          << spec.name << " \"" << text << "\"";
    }
  }
}

}  // namespace
}  // namespace riser
