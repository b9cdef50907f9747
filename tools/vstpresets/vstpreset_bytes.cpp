/*
 * Packs a processor state, a controller state and the metadata text into preset file bytes by
 * giving the SDK's writer memory streams in place of files.
 */
#include "vstpresets/vstpreset_bytes.h"

#include "host/host_memory_stream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

namespace riser::vstpresets {

bool vstPresetBytes(const Steinberg::FUID& processorClass, const PluginStates& states, std::string_view metaInfoXml,
                    std::vector<char>& out) {
  host::HostMemoryStream component(states.component);
  host::HostMemoryStream controller(states.controller);
  host::HostMemoryStream file;
  // The length is passed along because a string_view need not end in a zero.
  if (!Steinberg::Vst::PresetFile::savePreset(&file, processorClass, &component, &controller, metaInfoXml.data(),
                                               static_cast<Steinberg::int32>(metaInfoXml.size()))) {
    return false;
  }
  // Assigned only on success, so a failure leaves the caller's bytes as they were.
  out = file.bytes();
  return true;
}

}  // namespace riser::vstpresets
