#pragma once
// The one-pole smoothers: of the plain parameter values that the stages read, and of the
// envelope and the gate's edges.

#include "dsp/param_values.h"

namespace riser {

/// Time constants: a parameter glides over 8 ms; the envelope follows its target, and the gate
/// softens its edges, over 2 ms.
inline constexpr double kSmoothingSeconds = 0.008;
inline constexpr double kEnvelopeSeconds = 0.002;

/// One-pole coefficient for a time constant in seconds: 1 - exp(-1 / (seconds x rate)).
double onePoleCoefficient(double seconds, double sampleRate);

/// One frame: stepped parameters jump to their plain value, continuous ones glide toward it.
/// Returns whether any value changed; once none does, further frames change nothing either
/// until a plain or smoothed value is set again.
bool smoothParameters(ParamValues& smoothed, const ParamValues& plain, double coeff);

}  // namespace riser
