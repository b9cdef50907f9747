// The controller's setState on any bytes, starting from an active user preset each time. The
// result must follow the stream's fields (header, size, and the blob decoder's verdict); a
// refused stream leaves the active preset as it was, and an accepted one must survive the
// controller's own getState and setState unchanged.

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "controller/controller.h"
#include "controller/controller_state.h"
#include "fuzz_check.h"
#include "presets/factory_bank.h"
#include "presets/little_endian.h"
#include "presets/preset_blob.h"
#include "streams.h"

namespace {

using namespace riser;
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

bool samePreset(const PresetData& a, const PresetData& b) {
  if (a.name != b.name) return false;
  for (std::size_t id = 0; id < a.values.size(); ++id)
    if (std::bit_cast<std::uint64_t>(a.values[id]) != std::bit_cast<std::uint64_t>(b.values[id])) return false;
  return true;
}

struct Fixture {
  Fixture() : controller(Steinberg::owned(new Controller())) {
    controller->initialize(nullptr);
    PresetData preset;
    preset.name = "Active Before";
    preset.values = kFactoryPresets()[3].values;
    auto stream = fuzz::emptyStream();
    writeControllerState(stream, preset);
    baseline = fuzz::contents(*stream);
  }
  Steinberg::IPtr<Controller> controller;
  std::vector<std::uint8_t> baseline;  // a state naming a user preset
};

// The verdict the stream's fields call for.
tresult expectedResult(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return kResultOk;
  if (bytes.size() < 12) return kResultFalse;
  const std::uint32_t size = le::readU32(bytes.data() + 8);
  if (le::readU32(bytes.data()) != kControllerStateTag || le::readU32(bytes.data() + 4) != kControllerStateVersion ||
      size > kMaxPresetBlobSize)
    return kResultFalse;
  if (size == 0) return kResultOk;
  if (bytes.size() - 12 < size) return kResultFalse;
  PresetData decoded;
  std::string error;
  return decodePresetBlob(bytes.subspan(12, size), decoded, error) ? kResultOk : kResultFalse;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Fixture fixture;
  Controller& controller = *fixture.controller;
  FUZZ_CHECK(controller.setState(fuzz::streamOver(fixture.baseline)) == kResultOk);
  const PresetData before = controller.currentPreset();
  FUZZ_CHECK(before.name == "Active Before");

  const std::span<const std::uint8_t> bytes(data, size);
  const tresult result = controller.setState(fuzz::streamOver(bytes));
  FUZZ_CHECK(result == expectedResult(bytes));
  if (result != kResultOk) {
    FUZZ_CHECK(samePreset(controller.currentPreset(), before));
    return 0;
  }

  const PresetData restored = controller.currentPreset();
  auto saved = fuzz::emptyStream();
  FUZZ_CHECK(controller.getState(saved) == kResultOk);
  const std::vector<std::uint8_t> savedBytes = fuzz::contents(*saved);
  FUZZ_CHECK(savedBytes.size() == (restored.name.empty() ? 12 : 12 + 384 + restored.name.size()));
  FUZZ_CHECK(controller.setState(fuzz::streamOver(savedBytes)) == kResultOk);
  FUZZ_CHECK(samePreset(controller.currentPreset(), restored));
  return 0;
}
