/*
 * Derives the rate sweep, depth and edge coefficient that Gate::step reads.
 */
#include "dsp/gate.h"

#include "dsp/smoothing.h"

namespace riser {

void Gate::prepare(double sampleRate) {
  sampleRate_ = sampleRate;
  edgeCoeff_ = onePoleCoefficient(kEnvelopeSeconds, sampleRate);
}

void Gate::updateCoefficients(const ParamValues& smoothed) {
  startRate_ = startRateOf_(smoothed[kGateStart], [](double s) { return std::exp2(s); });
  span_ = smoothed[kGateEnd] - smoothed[kGateStart];
  depth_ = smoothed[kGateDepth];
  // Keyed on motion alone, so a new sweep must empty it.
  rate_ = Memo{};
}

}  // namespace riser
