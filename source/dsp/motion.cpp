/*
 * Derives the motion stage's coefficients from the smoothed parameters, leaving stepMotion only
 * the work that follows the phrase.
 */
#include "dsp/motion.h"

namespace riser {

MotionCoefficients motionCoefficients(const ParamValues& smoothed, double sampleRate, MotionCache& cache) {
  // stepMotion compares just the motion and the note, so without this it would go on using the
  // rate, pitch and cutoff of the old coefficients.
  cache.frameValid = false;
  MotionCoefficients c;
  c.startRate = cache.startRate(smoothed[kGateStart], [](double s) { return std::exp2(s); });
  c.gateSpan = smoothed[kGateEnd] - smoothed[kGateStart];
  c.gateDepth = smoothed[kGateDepth];
  c.transpose = smoothed[kTranspose];
  c.range = smoothed[kPitchRange];
  c.filterStart = smoothed[kFilterStart];
  c.logRatio = cache.sweepLog(smoothed[kFilterEnd] / smoothed[kFilterStart], [](double r) { return std::log(r); });
  c.piPerRate = cache.piPerRate(sampleRate, [](double r) { return std::numbers::pi / r; });
  c.damping = cache.damping(smoothed[kResonance], [](double r) { return filterDamping(r); });
  return c;
}

}  // namespace riser
