#pragma once
// Tick positions and labels for the picture's axes. Pure.

#include <string>
#include <vector>

namespace riser::render {

/// Evenly spaced ticks from 0 to at most `seconds`, a 1-2-5 step giving at most maxTicks.
std::vector<double> timeTicks(double seconds, int maxTicks);

/// 20, 50, 100, 200, 500, 1000 ... within [lowHz, highHz].
std::vector<double> frequencyTicks(double lowHz, double highHz);

/// "0.5", "12", "1k", "20k".
std::string tickLabel(double value, bool kilo);

/// Position 0..1 of hz on a logarithmic axis from lowHz to highHz.
double logAxisPosition(double hz, double lowHz, double highHz);

}  // namespace riser::render
