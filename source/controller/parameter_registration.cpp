/*
 * Turns each row of the constant parameter table into a host parameter, widening its texts into
 * stack buffers and taking the default from the value mapping.
 */
#include "controller/parameter_registration.h"

#include "params/command_params.h"
#include "params/parameter_table.h"
#include "vst/text_conversion.h"
#include "params/value_mapping.h"

namespace riser {

void registerParameters(Steinberg::Vst::ParameterContainer& parameters) {
  for (std::uint32_t id = 0; id < kParamCount; ++id) {
    const ParameterSpec& spec = kParameterSpecs[id];
    Steinberg::Vst::String128 title;
    Steinberg::Vst::String128 units;
    widenToHostText(spec.name, title);
    widenToHostText(spec.units, units);
    parameters.addParameter(title, units, spec.stepCount, defaultNormalized(id), spec.flags,
                            static_cast<Steinberg::Vst::ParamID>(id), kRootUnit, nullptr);
  }
  // The button is no table row, so loops up to kParamCount pass it by; step count 1 gives it two
  // states, resting at 0.
  Steinberg::Vst::String128 title;
  widenToHostText(kStopButtonTitle, title);
  parameters.addParameter(title, STR16(""), 1, 0.0, Steinberg::Vst::ParameterInfo::kCanAutomate,
                          kStopButtonParamId, kRootUnit, nullptr);
}

}  // namespace riser
