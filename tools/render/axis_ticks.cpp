/*
 * Chooses round tick values for linear time and logarithmic frequency axes, formats their labels
 * and maps a frequency to its place on the axis.
 */
#include "render/axis_ticks.h"

#include <cmath>
#include <cstdio>

#include "params/number_text.h"

namespace riser::render {

std::vector<double> timeTicks(double seconds, int maxTicks) {
  std::vector<double> ticks;
  if (!(seconds > 0.0) || maxTicks < 1) return {0.0};
  // Starts at the power of ten at or below the ideal step. For 3 seconds and 8 ticks, 0.375 gives
  // 0.1; factors 1 and 2 leave 30 and 15 intervals, factor 5 leaves 6, so the step is 0.5.
  double step = std::pow(10.0, std::floor(std::log10(seconds / maxTicks)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (seconds / (step * factor) <= maxTicks) {
      step *= factor;
      break;
    }
  }
  // The slack keeps a last tick that rounding puts just above the end.
  for (int i = 0; i * step <= seconds * (1.0 + 1e-9); ++i) ticks.push_back(i * step);
  return ticks;
}

std::vector<double> frequencyTicks(double lowHz, double highHz) {
  std::vector<double> ticks;
  for (double decade = 1.0; decade <= highHz; decade *= 10.0) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double f = m * decade;
      if (f >= lowHz * (1.0 - 1e-9) && f <= highHz * (1.0 + 1e-9)) ticks.push_back(f);
    }
  }
  return ticks;
}

std::string tickLabel(double value, bool kilo) {
  if (kilo && std::fabs(value) >= 1000.0) return formatGeneral(value / 1000.0) + "k";
  return formatGeneral(std::fabs(value) < 1e-12 ? 0.0 : value);
}

double logAxisPosition(double hz, double lowHz, double highHz) {
  return std::log(hz / lowHz) / std::log(highHz / lowHz);
}

}  // namespace riser::render
