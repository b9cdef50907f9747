#pragma once
// Presets with recognisable contents for the preset file tests.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "preset_test_support.h"
#include "presets/preset_data.h"

namespace riser::test {

/// A preset whose stored values all depend on `seed`, so two seeds give two different blobs.
inline PresetData makePreset(const std::string& name, int seed) {
  PresetData p;
  p.name = name;
  for (const ParamId id : kSoundParams)
    p.values[static_cast<std::size_t>(id)] = static_cast<double>((seed * 37 + static_cast<int>(id) * 11) % 101) / 100.0;
  return p;
}

/// Same name and the same stored values, bit for bit.
inline ::testing::AssertionResult sameStoredPreset(const PresetData& actual, const PresetData& expected) {
  if (actual.name != expected.name)
    return ::testing::AssertionFailure() << "name \"" << actual.name << "\" instead of \"" << expected.name << "\"";
  for (const ParamId id : kSoundParams) {
    const auto i = static_cast<std::size_t>(id);
    if (!sameBits(actual.values[i], expected.values[i]))
      return ::testing::AssertionFailure() << "value of id " << i << " is " << actual.values[i] << " instead of "
                                           << expected.values[i];
  }
  return ::testing::AssertionSuccess();
}

/// The size of a blob this system writes for a name of `nameBytes` bytes.
constexpr std::size_t writtenBlobSize(std::size_t nameBytes) { return 20 + nameBytes + 30 * 12 + 4; }

}  // namespace riser::test
