/*
 * Derives the sweep and damping that coefficientsAt turns into coefficients.
 */
#include "dsp/filter.h"

namespace riser {

void Filter::updateCoefficients(const ParamValues& smoothed) {
  start_ = smoothed[kFilterStart];
  logRatio_ = sweepLog_(smoothed[kFilterEnd] / smoothed[kFilterStart], [](double r) { return std::log(r); });
  damping_ = dampingOf_(smoothed[kResonance], [](double r) { return filterDamping(r); });
  // An unchanged motion would otherwise reuse stale coefficients.
  valid_ = false;
}

}  // namespace riser
