// readComponentState on any bytes. What it accepts is compared with the stream's own fields
// (tag, version, count and the clamped values; the version gives the trigger rule), and writing
// the result and reading it back must give the same 34 values and rule in a 284-byte stream.

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "fuzz_check.h"
#include "vst/component_state.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"
#include "presets/little_endian.h"
#include "streams.h"

namespace {

using namespace riser;
using Values = std::array<double, kParamCount>;

bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Values values{};
  TriggerRule rule = kDefaultTriggerRule;
  const bool accepted = readComponentState(fuzz::streamOver(bytes), values, rule);

  // The rules, read straight from the bytes.
  const std::uint32_t version = size >= 8 ? le::readU32(data + 4) : 0;
  bool expected = size >= 12 && le::readU32(data) == kComponentStateTag && (version == 1 || version == 2) &&
                  le::readU32(data + 8) <= kParamCount;
  const std::uint32_t count = expected ? le::readU32(data + 8) : 0;
  Values wanted{};
  for (std::uint32_t id = 0; id < kParamCount; ++id) wanted[id] = defaultNormalized(id);
  if (expected && size < 12 + 8 * static_cast<std::size_t>(count)) expected = false;
  for (std::uint32_t i = 0; expected && i < count; ++i) {
    const double v = std::bit_cast<double>(le::readU64(data + 12 + 8 * i));
    if (!std::isfinite(v)) expected = false;
    if (!isTransientParam(i)) wanted[i] = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
  }
  FUZZ_CHECK(accepted == expected);
  if (!accepted) return 0;
  for (std::uint32_t id = 0; id < kParamCount; ++id) FUZZ_CHECK(sameBits(values[id], wanted[id]));
  FUZZ_CHECK(rule == (version == 1 ? TriggerRule::everyChange : TriggerRule::rise));

  std::array<std::atomic<double>, kParamCount> staged;
  for (std::size_t id = 0; id < staged.size(); ++id) staged[id].store(values[id]);
  auto out = fuzz::emptyStream();
  FUZZ_CHECK(writeComponentState(out, staged, rule) == Steinberg::kResultOk);
  const std::vector<std::uint8_t> written = fuzz::contents(*out);
  FUZZ_CHECK(written.size() == 284);
  Values reread{};
  TriggerRule rereadRule = kDefaultTriggerRule;
  FUZZ_CHECK(readComponentState(fuzz::streamOver(written), reread, rereadRule));
  for (std::uint32_t id = 0; id < kParamCount; ++id) FUZZ_CHECK(sameBits(reread[id], values[id]));
  FUZZ_CHECK(rereadRule == rule);
  return 0;
}
