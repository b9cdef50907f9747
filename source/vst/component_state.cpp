/*
 * Writes and reads the component state: a tag, a version and a value count as 32-bit words, then
 * one double per parameter in id order, all little-endian. The trigger rule has no field of its
 * own; the version number carries it.
 */
#include "vst/component_state.h"

#include <cmath>

#include "base/source/fstreamer.h"
#include "params/parameter_table.h"
#include "params/value_mapping.h"

namespace riser {

using Steinberg::IBStreamer;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

tresult writeComponentState(Steinberg::IBStream* stream,
                            const std::array<std::atomic<double>, kParamCount>& values, TriggerRule rule) {
  if (stream == nullptr) return kResultFalse;
  IBStreamer streamer(stream, kLittleEndian);
  if (!streamer.writeInt32u(kComponentStateTag) || !streamer.writeInt32u(componentStateVersion(rule)) ||
      !streamer.writeInt32u(static_cast<std::uint32_t>(kParamCount))) {
    return kResultFalse;
  }
  // A transient parameter keeps its slot and is written as its default, because the reader takes a
  // value's place in the stream as its id.
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    // Relaxed: the audio thread may store while we read; each value is one whole word.
    const double value =
        isTransientParam(id) ? defaultNormalized(id) : values[id].load(std::memory_order_relaxed);
    if (!streamer.writeDouble(value)) return kResultFalse;
  }
  return kResultOk;
}

bool readComponentState(Steinberg::IBStream* stream, std::array<double, kParamCount>& out, TriggerRule& rule) {
  if (stream == nullptr) return false;
  IBStreamer streamer(stream, kLittleEndian);
  std::uint32_t tag = 0;
  std::uint32_t version = 0;
  std::uint32_t count = 0;
  if (!streamer.readInt32u(tag) || !streamer.readInt32u(version) || !streamer.readInt32u(count)) {
    return false;
  }
  // A smaller count is accepted, but a larger one would write past the end of `out`.
  if (tag != kComponentStateTag || count > static_cast<std::uint32_t>(kParamCount)) return false;
  if (version == kComponentStateVersionEveryChange) {
    rule = TriggerRule::everyChange;
  } else if (version == kComponentStateVersionRise) {
    rule = TriggerRule::rise;
  } else {
    return false;
  }

  // Defaults go in first, so a stream with fewer values, say 3, sets ids 0 to 2 and leaves the
  // others at their defaults. A failure below can leave `out` partly filled and `rule` already
  // changed, so callers should use them only on true.
  for (std::uint32_t id = 0; id < static_cast<std::uint32_t>(kParamCount); ++id) {
    out[id] = defaultNormalized(id);
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    double value = 0.0;
    if (!streamer.readDouble(value) || !std::isfinite(value)) return false;
    out[i] = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
  }
  // Whatever the stream held for the transient parameters is overwritten, so loading a state
  // cannot bring them back.
  for (ParamId id : kTransientParams) out[static_cast<std::size_t>(id)] = defaultNormalized(id);
  return true;
}

bool readComponentState(Steinberg::IBStream* stream, std::array<double, kParamCount>& out) {
  TriggerRule rule = kDefaultTriggerRule;
  return readComponentState(stream, out, rule);
}

}  // namespace riser
