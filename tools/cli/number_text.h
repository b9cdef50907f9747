#pragma once
// Numbers typed on the tools' command lines, read with std::from_chars: the same in every
// process locale. The whole text must be the number: no sign but '-', no spaces, no hex.

#include <optional>
#include <string_view>

namespace riser::cli {

/// A finite decimal number ("2.5", "-0.1", "1e3"); none for anything else.
std::optional<double> readNumber(std::string_view text);

/// A whole decimal number within long long; none for anything else ("3.0", "1e1", "+3").
std::optional<long long> readWhole(std::string_view text);

}  // namespace riser::cli
