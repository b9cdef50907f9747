#include "dsp/smoothing.h"

#include <cmath>

#include "params/parameter_table.h"

namespace riser {

double onePoleCoefficient(double seconds, double sampleRate) {
  return 1.0 - std::exp(-1.0 / (seconds * sampleRate));
}

void smoothParameters(ParamValues& smoothed, const ParamValues& plain, double coeff) {
  for (std::size_t id = 0; id < smoothed.size(); ++id) {
    if (kParameterSpecs[id].stepCount != 0) {
      smoothed[id] = plain[id];
    } else {
      smoothed[id] += (plain[id] - smoothed[id]) * coeff;
    }
  }
}

}  // namespace riser
