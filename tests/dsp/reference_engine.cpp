/*
 * Renders the sound one stereo frame at a time from parameter targets, a phrase clock and state
 * kept between frames. A trigger starts a phrase; each frame then glides the parameters, moves the
 * envelope, sends tone, noise and effect through filter and drive, adds echo and reverb, and
 * advances the clock last. A phrase that reaches its length starts a release, which shapes the
 * sound from the following frame. Setters only store values for later frames, while phrase length,
 * direction and timing mode are fixed at the trigger.
 */
#include "reference_engine.h"

#include <algorithm>
#include <cmath>

#include "params/parameter_table.h"

namespace riser::test {

namespace {

constexpr double kPi = 3.14159265358979323846;

double wrap(double x) { return x - std::floor(x); }

// Smooths a step at phase 0 over one increment on either side: -(1 - x)^2 after it, (1 + x)^2
// before it, 0 elsewhere. With t = 0.05 and dt = 0.1 the result is -0.25.
double blep(double t, double dt) {
  if (t < dt) {
    const double x = t / dt;
    return 2.0 * x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + 2.0 * x + 1.0;
  }
  return 0.0;
}

// Advances the caller's state, so the order of calls decides which value goes where. State 0 would
// stay 0 for good, hence the nonzero seed.
double draw(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s * 4.656612874161595e-10 - 1.0;
}

constexpr int kIntervals[6][3] = {{0, 0, 0}, {0, 3, 7}, {0, 4, 7}, {0, 7, 12}, {0, 12, 24}, {0, 2, 7}};
constexpr double kCombTimes[8] = {0.0297, 0.0371, 0.0411, 0.0437, 0.0307, 0.0383, 0.0427, 0.0451};

}  // namespace

ReferenceEngine::ReferenceEngine(const std::array<double, kParamCount>& plain, double sampleRate)
    : rate(sampleRate),
      smoothCoeff(1.0 - std::exp(-1.0 / (0.008 * sampleRate))),
      envCoeff(1.0 - std::exp(-1.0 / (0.002 * sampleRate))),
      plainValues(plain),
      smoothed(plain) {
  // The longest echo is 2 s and interpolation reads one sample further back, so 2.05 s leaves room
  // for both.
  const auto n = static_cast<std::size_t>(2.05 * sampleRate);
  echoL.assign(n, 0.0);
  echoR.assign(n, 0.0);
  // The extra sample keeps the modulo divisor above zero; at 48 kHz, 0.0297 s gives 1425 + 1 =
  // 1426 samples.
  for (int k = 0; k < 8; ++k) combs[k].buffer.assign(static_cast<std::size_t>(sampleRate * kCombTimes[k]) + 1, 0.0);
}

void ReferenceEngine::setHost(double t, double beats) {
  hostTempo = t;
  barBeats = beats;
}

void ReferenceEngine::setPlain(ParamId id, double plain) { plainValues[id] = plain; }

void ReferenceEngine::trigger() { startPhrase(60, 1.0); }

double ReferenceEngine::tempo() const {
  if (hostTempo > 0.0) return std::min(std::max(hostTempo, 1.0), 1000.0);
  return plainValues[kFallbackTempo];
}

// Oscillator phases, filter state, noise state and envelope carry over from the previous phrase;
// echo and combs are cleared so its repeats stop here.
void ReferenceEngine::startPhrase(int pitch, double vel) {
  elapsed = 0.0;
  gatePhase = 0.0;
  outputFade = 1.0;
  notePitch = pitch;
  velocity = vel;
  active = true;
  releasing = false;
  reverse = plainValues[kDirection] >= 0.5;
  tailCounter = 0.0;
  motion = reverse ? 1.0 : 0.0;
  synced = plainValues[kTiming] < 0.5;
  // Counted in beats when synced, otherwise in seconds, and elapsed must use the same unit. A
  // duration index of 4 with 4 beats per bar gives 16 * 0.25 * 4 = 16 beats.
  phraseLength =
      synced ? std::pow(2.0, std::trunc(plainValues[kDuration])) * 0.25 * std::min(std::max(barBeats, 0.25), 64.0)
             : plainValues[kFreeDuration];
  std::fill(echoL.begin(), echoL.end(), 0.0);
  std::fill(echoR.begin(), echoR.end(), 0.0);
  echoWrite = 0;
  for (Comb& c : combs) {
    std::fill(c.buffer.begin(), c.buffer.end(), 0.0);
    c.position = 0;
    c.damping = 0.0;
  }
}

void ReferenceEngine::release(double samples, bool fast) {
  fastRelease = fast;
  active = false;
  releasing = true;
  releaseCountdown = samples;
  releaseTotal = samples;
}

std::array<double, 2> ReferenceEngine::frame() {
  // Smoothing.
  for (int id = 0; id < kParamCount; ++id) {
    // Stepped values are selectors and jump at once, since a glide would pass through unrelated
    // choices.
    if (kParameterSpecs[id].stepCount != 0) {
      smoothed[id] = plainValues[id];
    } else {
      smoothed[id] += (plainValues[id] - smoothed[id]) * smoothCoeff;
    }
  }
  const bool wasActive = active;

  // Envelope.
  bool soundOn = true;
  if (active) {
    double h = elapsed / std::max(phraseLength, 0.001);
    // Written as h > 0.0 so that a NaN also becomes 0.
    h = h > 0.0 ? std::min(h, 1.0) : 0.0;
    if (reverse) h = 1.0 - h;
    motion = std::pow(h, smoothed[kMotionCurve]);
    const double low = std::pow(10.0, smoothed[kLowLevel] / 20.0);
    // Motion 0 gives the low level and motion 1 full velocity. At -20 dB low is 0.1, so motion 0.5
    // gives 0.55 times velocity.
    ampTarget = ((1.0 - low) * motion + low) * velocity;
    envelope += (ampTarget - envelope) * envCoeff;
  } else if (releasing) {
    double ratio = releaseCountdown / releaseTotal;
    // The negated test also catches the NaN of 0 / 0 when the release lasts zero samples.
    if (!(ratio > 0.0)) ratio = 0.0;
    const double target = ampTarget * ratio;
    releaseCountdown -= 1.0;
    // Only the fast release fades the output itself, which silences echo and reverb along with the
    // sources.
    if (fastRelease) outputFade = ratio;
    if (releaseCountdown <= 0.0) {
      releasing = false;
      if (fastRelease) {
        outputFade = 0.0;
        tailCounter = 0.0;
        envelope = 0.0;
      } else {
        // Keeps frames running for 12 s after a normal release so that echo and reverb can ring
        // out.
        tailCounter = 12.0 * rate;
      }
      envelope += (target - envelope) * envCoeff;
      soundOn = envelope > 1e-8;
    } else {
      envelope += (target - envelope) * envCoeff;
    }
  } else {
    // Idle frames stop here: parameters still glide, but noise, gate, filters and delay lines
    // stand still.
    if (tailCounter <= 0.0 && envelope < 1e-10) {
      envelope = 0.0;
      return {0.0, 0.0};
    }
    envelope -= envelope * envCoeff;
    soundOn = envelope > 1e-8;
  }

  // Gate, pitch, filter.
  const double bpm = tempo();
  const double s = smoothed[kGateStart];
  const double e = smoothed[kGateEnd];
  // Interpolates geometrically between two powers of two, in cycles per beat: from s = 0 to e = 2,
  // motion 0.5 gives 2.
  const double gateRate = std::pow(2.0, s) * std::pow(std::pow(2.0, e) / std::pow(2.0, s), motion);
  gatePhase = wrap(gatePhase + gateRate * bpm / (60.0 * rate));
  gateSmooth += ((gatePhase < 0.5 ? 1.0 : 0.0) - gateSmooth) * envCoeff;
  const double gateGain = 1.0 - 0.01 * smoothed[kGateDepth] * (1.0 - gateSmooth);
  const double semitones = (notePitch - 69) + smoothed[kTranspose] + smoothed[kPitchRange] * motion;
  const double f0 = std::min(std::max(440.0 * std::pow(2.0, semitones / 12.0), 10.0), 0.18 * rate);
  const double fs = smoothed[kFilterStart];
  double fc = fs * std::pow(smoothed[kFilterEnd] / fs, motion);
  // The upper limit keeps the tangent's argument at 0.4 pi, below its pole at pi / 2.
  fc = std::min(std::max(fc, 20.0), 0.4 * rate);
  const double g = std::tan(kPi * fc / rate);
  const double k = 2.0 - 1.85 * smoothed[kResonance] / 90.0;

  // Pink row.
  pinkCounter += 1;
  // Counts trailing zero bits up to 11, so row 0 renews every second frame and higher rows ever
  // more rarely. Counter 12 (binary 1100) picks row 2.
  int row = 0;
  while (row < 11 && ((pinkCounter >> row) & 1u) == 0) ++row;

  double dry[2];
  for (int ch = 0; ch < 2; ++ch) {
    double tone = 0.0;
    if (soundOn && smoothed[kToneLevel] > 0.001) {
      const int shape = static_cast<int>(std::trunc(smoothed[kToneType]));
      const int chord = static_cast<int>(std::trunc(smoothed[kChord]));
      const int voices = chord == 0 ? 1 : 3;
      const double d = ch == 0 ? -2.0 : 2.0;
      for (int v = 0; v < voices; ++v) {
        const double fv = std::min(f0 * std::pow(2.0, kIntervals[chord][v] / 12.0), 0.2 * rate);
        const int n = shape == 2 ? 3 : 1;
        double out = 0.0;
        for (int o = 0; o < n; ++o) {
          // A single oscillator has o = 0 and so sits at -11 cents left and -7 right; three spread
          // to -11, -2 and 7 on the left.
          const double cents = 9.0 * (o - 1) + d;
          const double inc = std::min(fv * std::pow(2.0, cents / 1200.0) / rate, 0.22);
          double& p = tonePhases[ch][v][o];
          p = wrap(p + inc);
          double smp = 0.0;
          if (shape == 1 || shape == 2) {
            smp = 2.0 * p - 1.0 - blep(p, inc);
          } else if (shape == 3) {
            smp = p < 0.5 ? 1.0 : -1.0;
            smp += blep(p, inc);
            // The half-cycle shift brings the square's falling edge to phase 0, where blep expects
            // a step.
            smp -= blep(std::fmod(p + 0.5, 1.0), inc);
          } else if (shape == 0) {
            smp = std::sin(2.0 * kPi * p);
          } else if (shape == 4) {
            smp = std::sin(2.0 * kPi * p);
            if (2.0 * fv < 0.4 * rate) smp += 0.45 * std::sin(4.0 * kPi * p);
            if (3.0 * fv < 0.4 * rate) smp += 0.2 * std::sin(6.0 * kPi * p);
            smp = smp / 1.65;
          }
          out += smp / n;
        }
        tone += out / voices;
      }
    }

    // Both draws happen whatever the colour or level, so the random sequence does not depend on
    // those settings.
    const double white = draw(rng);
    pinkRows[ch][row] = draw(rng);
    air[ch] = 0.8 * air[ch] + 0.2 * white;
    double noise = white;
    const int colour = static_cast<int>(std::trunc(smoothed[kNoiseType]));
    if (colour == 1) {
      double sum = 0.0;
      for (double r : pinkRows[ch]) sum += r;
      // Thirteen values in -1 to 1 times 0.19 can reach 2.47, hence the clamp.
      noise = std::min(std::max((white + sum) * 0.19, -1.0), 1.0);
    } else if (colour == 2) {
      noise = (white - air[ch]) * 1.1;
    }

    double fx = 0.0;
    if (soundOn && smoothed[kFxLevel] > 0.001) {
      double inc = f0 / rate;
      if (ch == 1) inc *= 1.003;
      inc = std::min(inc, 0.16);
      fxPhase[ch] = wrap(fxPhase[ch] + inc);
      const double th = 2.0 * kPi * fxPhase[ch];
      switch (static_cast<int>(std::trunc(smoothed[kFxType]))) {
        case 0:
          fx = 0.75 * std::sin(th + 1.6 * std::sin(2.0 * kPi * gatePhase));
          break;
        case 1:
          fx = 0.65 * std::sin(th + (3.0 * motion + 1.0) * std::sin(2.0 * th));
          break;
        case 2:
          fx = 0.5 * (std::sin(th) + 0.35 * std::sin(2.0 * th) + 0.25 * std::sin(3.0 * th));
          break;
        case 3: {
          const double inc2 = std::min(f0 * 1.41421356237 / rate, 0.22);
          fxModPhase[ch] = wrap(fxModPhase[ch] + inc2);
          fx = 0.6 * std::sin(th + 2.0 * std::sin(2.0 * kPi * fxModPhase[ch]));
          break;
        }
        default:
          break;
      }
    }

    const double x = (tone * smoothed[kToneLevel] * 0.007 + noise * smoothed[kNoiseLevel] * 0.005 +
                      fx * smoothed[kFxLevel] * 0.007) *
                     envelope * gateGain;
    const double ic1 = svf[ch][0];
    const double ic2 = svf[ch][1];
    // Solves the filter's feedback loop in closed form for this frame; both old states must be
    // read before either is overwritten.
    const double bp = (ic1 + g * (x - ic2)) / (1.0 + g * (g + k));
    const double lp = ic2 + g * bp;
    svf[ch][0] = 2.0 * bp - ic1;
    svf[ch][1] = 2.0 * lp - ic2;
    const double a = std::pow(10.0, smoothed[kDrive] / 20.0);
    dry[ch] = std::tanh(lp * a) / std::sqrt(a);
  }

  // Echo and reverb.
  const std::size_t n = echoL.size();
  const double d = std::min(std::max(0.75 * 60.0 / bpm, 0.03), 2.0);
  const double delay = rate * d;
  const auto i = static_cast<std::size_t>(std::trunc(delay));
  const double f = delay - static_cast<double>(i);
  // Adding n before subtracting keeps the unsigned index from going below zero.
  const std::size_t r0 = (echoWrite + n - (i % n)) % n;
  const std::size_t r1 = (r0 + n - 1) % n;
  const double eL = echoL[r0] * (1.0 - f) + echoL[r1] * f;
  const double eR = echoR[r0] * (1.0 - f) + echoR[r1] * f;
  // Each line stores the other side's echo, so repeats alternate; both reads come first because
  // the write replaces the oldest sample.
  echoL[echoWrite] = 0.32 * eR + dry[0];
  echoR[echoWrite] = 0.32 * eL + dry[1];
  echoWrite = (echoWrite + 1) % n;
  double y[8];
  for (int c = 0; c < 8; ++c) {
    const double in = c < 4 ? 0.5 * dry[0] + 0.08 * eR : 0.5 * dry[1] + 0.08 * eL;
    Comb& comb = combs[c];
    y[c] = comb.buffer[comb.position];
    comb.damping = 0.7 * comb.damping + 0.3 * y[c];
    // The damping low-pass has unity gain at DC, so 0.79 bounds the loop gain and the reverb
    // decays.
    comb.buffer[comb.position] = 0.79 * comb.damping + in;
    comb.position = (comb.position + 1) % comb.buffer.size();
  }
  const double revL = 0.25 * (y[0] + y[1] + y[2] + y[3]);
  const double revR = 0.25 * (y[4] + y[5] + y[6] + y[7]);
  const double L = dry[0] + 0.01 * smoothed[kEchoMix] * eL + 0.01 * smoothed[kReverbMix] * revL;
  const double R = dry[1] + 0.01 * smoothed[kEchoMix] * eR + 0.01 * smoothed[kReverbMix] * revR;

  if (tailCounter > 0.0) tailCounter -= 1.0;

  // Output.
  const double mid = 0.5 * (L + R);
  // Width 0 gives mono and 100 leaves the difference between the sides unchanged.
  const double side = 0.5 * (L - R) * 0.01 * smoothed[kStereoWidth];
  const double gain = std::pow(10.0, smoothed[kOutput] / 20.0) * outputFade * (1.0 - smoothed[kBypass]);
  const double in[2] = {mid + side, mid - side};
  std::array<double, 2> out{};
  for (int ch = 0; ch < 2; ++ch) {
    // Removes DC ahead of the gain, so gain changes do not enter this filter's memory.
    const double yd = 0.997 * dcOut[ch] + (in[ch] - dcIn[ch]);
    dcIn[ch] = in[ch];
    dcOut[ch] = yd;
    const double o = 0.98 * std::tanh(yd * gain / 0.98);
    out[ch] = std::isfinite(o) ? o : 0.0;
  }

  // Phrase clock.
  if (wasActive) {
    // At 120 BPM and 48 kHz a synced frame adds 1/24000 beat. The current tempo is used, so a
    // tempo change shortens or stretches a running phrase.
    elapsed += synced ? bpm / (60.0 * rate) : 1.0 / rate;
    if (elapsed >= phraseLength) {
      if (plainValues[kEnding] >= 0.5) {
        release(plainValues[kRelease] * rate, false);
      } else {
        release(0.005 * rate, true);
      }
    }
  }
  return out;
}

}  // namespace riser::test
