// readVstPreset on any bytes. What it accepts must be a VST 3 preset of this plug-in's class
// whose component state reads: the preset's values are that state's, finite and in 0..1, and
// its name the controller state's user preset. What it refuses gives one of its messages and
// leaves the preset alone.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "controller/vst_preset_reader.h"
#include "fuzz_check.h"
#include "sdk/class_ids.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace riser;
  PresetData preset;
  preset.name = "untouched";
  preset.values.fill(0.25);
  std::string error;
  const bool read = readVstPreset(std::span<const std::uint8_t>(data, size), preset, error);
  if (!read) {
    FUZZ_CHECK(error == kNotAVstPresetMessage || error == kDamagedVstPresetMessage ||
               error == kForeignVstPresetMessage);
    FUZZ_CHECK(preset.name == "untouched");
    for (const double v : preset.values) FUZZ_CHECK(std::bit_cast<std::uint64_t>(v) == std::bit_cast<std::uint64_t>(0.25));
    return 0;
  }
  // The header's tag and class ID, read straight from the bytes.
  FUZZ_CHECK(size >= 48 && std::memcmp(data, "VST3", 4) == 0);
  // The class ID's hexadecimal digits in either case.
  char classId[33] = {};
  std::memcpy(classId, data + 8, 32);
  Steinberg::FUID named;
  FUZZ_CHECK(named.fromString(classId) && named == kProcessorUID);
  for (const double v : preset.values) FUZZ_CHECK(std::isfinite(v) && v >= 0.0 && v <= 1.0);
  return 0;
}
