#pragma once
// The MIDI controllers the host routes to parameters.

#include <cstdint>
#include <optional>

#include "params/command_params.h"
#include "params/param_ids.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

namespace riser {

/// 74 -> filter end; 120 (all sound off) and 123 (all notes off) -> stop all; a program change
/// -> the program change of the factory bank; bus 0, channel 0 only.
constexpr std::optional<std::uint32_t> midiControllerTarget(std::int32_t busIndex, std::int32_t channel,
                                                            std::int32_t controller) {
  if (busIndex != 0 || channel != 0) return std::nullopt;
  switch (controller) {
    case 74: return kFilterEnd;
    case 120:
    case 123: return kStopAll;
    case Steinberg::Vst::kCtrlProgramChange: return kProgramParamId;
    default: return std::nullopt;
  }
}

}  // namespace riser
