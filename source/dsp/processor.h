#pragma once
// riser::Processor: the audio half of the instrument. A thin host-facing shell: it validates
// and translates the host's calls, merges parameter points and MIDI events into the sample
// loop, and renders each frame by calling the engine's stages in order.

#include <array>
#include <atomic>

#include "dsp/engine_state.h"
#include "dsp/motion.h"
#include "dsp/output.h"
#include "dsp/phrase.h"
#include "dsp/sources.h"
#include "dsp/space.h"
#include "params/param_ids.h"
#include "sdk/audio_effect.h"

namespace Steinberg::Vst {
struct Event;
struct ProcessContext;
}  // namespace Steinberg::Vst

namespace riser {

class Processor : public sdk::AudioEffect {
 public:
  Processor();

  /// Adds the "MIDI In" event bus and the "Stereo Out" audio bus.
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  /// On activation takes the staged values and silences the engine.
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  /// Reads a component state stream into the staged values; the audio thread takes them next block.
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  /// Writes the staged values as a component state stream.
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
  /// Only no inputs and one stereo output; the buses never change.
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                   Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  /// 32- and 64-bit samples.
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  /// 8000..384000 Hz: coefficients, delay lines (the engine's only allocations) and a reset.
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  /// Stopping silences the engine and forgets the transport state.
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  /// One block: state hand-over, transport, sample-accurate points and events, output, phrase position.
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  /// 24 seconds of echo and reverb.
  Steinberg::uint32 PLUGIN_API getTailSamples() override;

  /// The engine's state, for tests and tools.
  const EngineState& engine() const { return engineState; }

 private:
  void readProcessContext(const Steinberg::Vst::ProcessContext* context);
  template <typename Sample>
  void renderBlock(Steinberg::Vst::ProcessData& data, Sample** channels);
  void applyParameterValue(Steinberg::Vst::ParamID id, double value);
  void handleEvent(const Steinberg::Vst::Event& event);
  void applyStagedState();
  void resetAndSettle();
  void refreshCoefficients();
  StereoFrame renderFrame();
  void reportPhrasePosition(Steinberg::Vst::ProcessData& data) const;

  double sampleRate = 48000.0;
  double hostTempo = 0.0;
  double beatsPerBar = 4.0;
  ParamValues normalizedValues{};
  ParamValues plainValues{};
  ParamValues smoothedValues{};
  double smoothCoeff = 0.001;
  double envCoeff = 0.01;
  std::array<std::atomic<double>, kParamCount> stagedValues;
  std::atomic<bool> stateLoaded{false};
  bool wasPlaying = false;
  // True once a smoothing pass changed nothing: until a value is set again, none would change.
  bool smoothingSettled = false;
  EngineState engineState;
  // Values of the stages that depend only on the parameters and the sample rate, recomputed on
  // the frames where the smoothing moves a value; the caches keep the last arguments of their
  // calls, so a glide of one parameter recomputes only what depends on it.
  PhraseCoefficients phraseCoeffs;
  MotionCoefficients motionCoeffs;
  SourceCoefficients sourceCoeffs;
  DriveGain driveAmount{1.0, 1.0};
  double outputAmount = 1.0;  // 10^(output dB / 20)
  PhraseCache phraseCache;
  MotionCache motionCache;
  SourceCache sourceCache;
  SpaceCache spaceCache;
  OutputCache outputCache;

  static_assert(std::atomic<double>::is_always_lock_free, "staged values must be whole atomic words");
};

}  // namespace riser
