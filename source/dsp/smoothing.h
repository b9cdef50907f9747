#pragma once
// Per-frame smoothing of the plain parameter values that the synthesis reads.

#include "dsp/engine_state.h"

namespace riser {

/// One-pole coefficient for a time constant in seconds: 1 - exp(-1 / (seconds x rate)).
double onePoleCoefficient(double seconds, double sampleRate);

/// One frame: stepped parameters jump to their plain value, continuous ones glide toward it.
/// Returns whether any value changed; once none does, further frames change nothing either
/// until a plain or smoothed value is set again.
bool smoothParameters(ParamValues& smoothed, const ParamValues& plain, double coeff);

}  // namespace riser
