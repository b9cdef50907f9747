#pragma once
// The display texts and typed texts every value text test checks, in any process locale.

#include <optional>
#include <span>

#include "params/param_ids.h"

namespace riser::test {

struct FormatCase {
  ParamId id;
  double normalized;
  const char* text;
};

struct ParseCase {
  ParamId id;
  const char* text;
  std::optional<double> normalized;  // empty: the text is refused
};

/// The display text of each parameter's default value, by id.
std::span<const char* const> defaultTexts();

/// Normalized values and their display texts.
std::span<const FormatCase> formatCases();

/// Typed texts and the normalized values they read as (to 1e-12).
std::span<const ParseCase> parseCases();

}  // namespace riser::test
