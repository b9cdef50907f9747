#pragma once
// riser::Processor: the audio half of the instrument. A thin host-facing shell over the Engine:
// it validates and translates the host's calls, hands the state over between the threads, and
// feeds parameter points and MIDI events to the engine in sample order.

#include <array>
#include <atomic>

#include "dsp/engine.h"
#include "params/param_ids.h"
#include "params/trigger_rule.h"
#include "presets/factory_bank.h"
#include "processor/host_apply.h"
#include "sdk/audio_effect.h"

namespace Steinberg::Vst {
struct Event;
struct ProcessContext;
class IParameterChanges;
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

 private:
  template <typename Sample>
  void renderBlock(Steinberg::Vst::ProcessData& data, Sample** channels);
  void applyParameterValue(Steinberg::Vst::ParamID id, double value);
  /// A point of the program change at `offset`: loads that factory preset's sound unless the
  /// sound is that program's already, and reports the loaded values to the host as changes at
  /// the same offset, so that its controls follow. In a block of the host's own values the
  /// program is only taken note of.
  void applyProgram(double value, Steinberg::int32 offset, Steinberg::Vst::IParameterChanges* report);
  void handleEvent(const Steinberg::Vst::Event& event);
  void applyStagedState();
  void reportPhrasePosition(Steinberg::Vst::ProcessData& data) const;

  Engine engine_;
  // The factory bank's sounds, copied at construction so that a program change in process reads
  // no table built on first use; and the program last loaded or taken note of (-1: none since
  // the last state).
  std::array<SoundSettings, kFactoryPresetCount> programs_{};
  int program_ = -1;
  // The values the UI thread's getState and setState see: the audio thread stores every value
  // it applies, and setState stores a loaded set for the audio thread to take.
  std::array<std::atomic<double>, kParamCount> stagedValues;
  // The trigger rule of the loaded states, written by setState and taken with the values.
  std::atomic<TriggerRule> stagedTriggerRule{kDefaultTriggerRule};
  std::atomic<bool> stateLoaded{false};
  // Tells the blocks in which the host applies its project's values, whose trigger values are
  // taken as the trigger's and start nothing. Audio thread, and setActive and setProcessing,
  // which hosts call only while no block runs.
  HostApplyWatch hostApply;
  bool applyingHostValues = false;  // for the block being processed

  static_assert(std::atomic<double>::is_always_lock_free, "staged values must be whole atomic words");
  static_assert(std::atomic<TriggerRule>::is_always_lock_free, "the staged rule must be one atomic word");
};

/// The transport of a block as the host's process context gives it: tempo and time signature
/// when marked valid and sensible, else none and 4/4; the play state only with a context.
Transport transportFromContext(const Steinberg::Vst::ProcessContext* context);

}  // namespace riser
