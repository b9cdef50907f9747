#pragma once

#include "public.sdk/source/vst/vstparameters.h"

namespace riser {

/// The root unit every parameter belongs to.
inline constexpr Steinberg::Vst::UnitID kRootUnit = 0;

/// Adds the 34 parameters of the table, in id order, as plain SDK parameters, then the STOP
/// button's.
void registerParameters(Steinberg::Vst::ParameterContainer& parameters);

}  // namespace riser
