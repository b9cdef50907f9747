// The locale-free number texts against the C library in the "C" locale (the fuzzer's own):
// any bytes as a text must be read as strtod reads them, and their first nine bytes as a
// double and a count of decimals must be written as printf's "%.*f" writes them.

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "params/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using riser::NumberPrefix;
  // strtod reads up to a terminator; the text ends at the first one.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string terminated = text.c_str();
  char* end = nullptr;
  const double expected = std::strtod(terminated.c_str(), &end);
  const auto expectedLength = static_cast<std::size_t>(end - terminated.c_str());
  const NumberPrefix read = riser::parseLeadingNumber(terminated);
  FUZZ_CHECK(read.length == expectedLength);
  if (expectedLength != 0) {
    FUZZ_CHECK(std::isnan(read.value) ? std::isnan(expected)
                                      : std::bit_cast<std::uint64_t>(read.value) == std::bit_cast<std::uint64_t>(expected));
  }

  if (size >= 9) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, 8);
    const double value = std::bit_cast<double>(bits);
    const int decimals = data[8] % (riser::kMaxFixedDecimals + 1);
    std::array<char, 400> printed{};
    std::snprintf(printed.data(), printed.size(), "%.*f", decimals, value);
    FUZZ_CHECK(riser::formatFixed(value, decimals) == printed.data());
  }
  return 0;
}
