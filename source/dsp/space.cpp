/*
 * Computes drive gain and echo taps without a caller's cache; the caching echoTap calls in here on
 * a miss.
 */
#include "dsp/space.h"

#include <algorithm>

namespace riser {

DriveGain driveGain(double driveDb) {
  SpaceCache cache;
  return driveGain(driveDb, cache);
}

double echoDelaySeconds(double tempo) { return std::clamp(0.75 * 60.0 / tempo, kMinEchoSeconds, kMaxEchoSeconds); }

EchoTap echoTap(double tempo, double sampleRate) {
  // Tempo 120 at 44100 Hz: 0.375 s is 16537.5 frames, split into 16537 and 0.5.
  const double d = sampleRate * echoDelaySeconds(tempo);
  const double whole = std::trunc(d);
  return {static_cast<std::size_t>(whole), d - whole};
}

}  // namespace riser
