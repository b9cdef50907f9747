/*
 * Builds starting values for all parameter ids, including those a preset never stores.
 */
#include "presets/preset_data.h"

#include "params/value_mapping.h"

namespace riser {

SoundSettings defaultSoundSettings() {
  SoundSettings values{};
  for (std::uint32_t id = 0; id < kParamCount; ++id) values[id] = defaultNormalized(id);
  return values;
}

}  // namespace riser
