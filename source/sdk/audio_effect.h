#pragma once
// Our audio-processor base: a VST 3 component that also answers IAudioProcessor and
// IProcessContextRequirements, with helpers to declare buses. The SDK copy we build on has none.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/vst/vstbus.h"
#include "public.sdk/source/vst/vstcomponent.h"

namespace riser::sdk {

class AudioEffect : public Steinberg::Vst::Component,
                    public Steinberg::Vst::IAudioProcessor,
                    public Steinberg::Vst::IProcessContextRequirements {
 public:
  AudioEffect();

  /// Appends an audio output bus; returns it (owned by the bus list) or null when out of memory.
  Steinberg::Vst::AudioBus* addAudioOutput(const Steinberg::Vst::TChar* name,
                                           Steinberg::Vst::SpeakerArrangement arrangement,
                                           Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                           Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);

  /// Appends an event input bus; returns it (owned by the bus list) or null when out of memory.
  Steinberg::Vst::EventBus* addEventInput(const Steinberg::Vst::TChar* name, Steinberg::int32 channels = 16,
                                          Steinberg::Vst::BusType busType = Steinberg::Vst::kMain,
                                          Steinberg::int32 flags = Steinberg::Vst::BusInfo::kDefaultActive);

  // IAudioProcessor
  /// Accepts the request when it names one arrangement per existing audio bus, and adopts them.
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                   Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) override;
  /// The current arrangement of one audio bus.
  Steinberg::tresult PLUGIN_API getBusArrangement(Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                  Steinberg::Vst::SpeakerArrangement& arr) override;
  /// 32-bit samples only, unless a subclass says otherwise.
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) override;
  /// No latency.
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  /// Records the set-up in `processSetup`.
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  /// Nothing to start or stop here.
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  /// Subclasses render here.
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  /// No tail.
  Steinberg::uint32 PLUGIN_API getTailSamples() override;

  // IProcessContextRequirements
  /// The flags set with setProcessContextRequirements (none by default).
  Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  REFCOUNT_METHODS(Steinberg::Vst::Component)
  OBJ_METHODS(AudioEffect, Steinberg::Vst::Component)

 protected:
  /// IProcessContextRequirements::Flags the host should fill in the process context.
  void setProcessContextRequirements(Steinberg::uint32 flags) { contextRequirements = flags; }

  Steinberg::Vst::ProcessSetup processSetup{};

 private:
  Steinberg::uint32 contextRequirements = 0;
};

}  // namespace riser::sdk
