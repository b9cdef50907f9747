#pragma once
// One plug-in instance as a host holds it: the processor (IComponent + IAudioProcessor) and
// its edit controller, created from a factory and paired through getControllerClassId.
//
// Both halves are initialized with one host context; the controller gets a recording
// component handler. The two are not connected (no IConnectionPoint messages). States are
// handed over explicitly, blocks are processed with preallocated buffers, and teardown()
// reports every release so that a caller can check that each count reaches 0.
//
// The pair must be torn down (or destroyed) before the module that made it is unloaded.

#include <memory>
#include <string>
#include <vector>

#include "host/audio_buffers.h"
#include "host/component_handler.h"
#include "host/parameter_changes.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace riser::host {

struct ProcessSettings {
  double sampleRate = 48000.0;
  Steinberg::int32 maxSamplesPerBlock = 512;
  Steinberg::int32 symbolicSampleSize = Steinberg::Vst::kSample32;
  Steinberg::int32 processMode = Steinberg::Vst::kRealtime;
};

// What teardown() saw. A clean plug-in gives: every result kResultOk, audioProcessorRelease 1
// (the IComponent reference still holds the object), componentRelease 0, controllerRelease 0,
// handlerRefCount 1 and streamsWithWrongRefCount 0.
struct TeardownResult {
  Steinberg::tresult stopResult = Steinberg::kResultOk;  // setProcessing/setActive(false), if running
  Steinberg::tresult controllerTerminate = Steinberg::kResultOk;
  Steinberg::tresult componentTerminate = Steinberg::kResultOk;
  Steinberg::uint32 audioProcessorRelease = 0;    // released first
  Steinberg::uint32 componentRelease = 0;         // the processor's last reference
  Steinberg::uint32 controllerRelease = 0;        // the controller's last reference
  Steinberg::int32 handlerRefCount = 1;           // after all releases; 1 = our own only
  Steinberg::int32 outputChangesMaxRefCount = 1;  // same, for the output change list
  Steinberg::int32 outputChangesMinRefCount = 1;
  Steinberg::int32 streamsWithWrongRefCount = 0;  // state streams left with a count other than 1
};

class PluginPair {
 public:
  // Creates the processor of processorClass and its controller, initializes both and sets the
  // component handler. Returns null and fills error on any failure (what was made is released).
  static std::unique_ptr<PluginPair> create(Steinberg::IPluginFactory& factory,
                                            const Steinberg::FUID& processorClass, std::string& error);

  PluginPair(const PluginPair&) = delete;
  PluginPair& operator=(const PluginPair&) = delete;
  // Tears down if the caller has not.
  ~PluginPair();

  Steinberg::Vst::IComponent* component() const { return component_; }
  Steinberg::Vst::IAudioProcessor* processor() const { return processor_; }
  Steinberg::Vst::IEditController* controller() const { return controller_; }
  const Steinberg::FUID& controllerClass() const { return controllerClass_; }
  RecordingComponentHandler& handler() { return handler_; }
  Steinberg::Vst::HostApplication& hostContext() { return hostContext_; }

  // States. Each goes through a fresh stream; the plug-in's result is returned.
  Steinberg::tresult getProcessorState(std::vector<char>& bytes);
  Steinberg::tresult setProcessorState(const std::vector<char>& bytes);
  Steinberg::tresult getControllerState(std::vector<char>& bytes);
  Steinberg::tresult setControllerState(const std::vector<char>& bytes);
  Steinberg::tresult setControllerComponentState(const std::vector<char>& bytes);
  // What a host does after creating or restoring the processor: its state to the controller.
  Steinberg::tresult transferProcessorStateToController();

  // canProcessSampleSize, setupProcessing, buffer allocation for every audio bus,
  // setActive(true), setProcessing(true). Returns the first failing result.
  Steinberg::tresult startProcessing(const ProcessSettings& settings);
  // The two halves of startProcessing, for a host that hands over state in between (as hosts
  // do when restoring a project): first canProcessSampleSize, setupProcessing and the buffers,
  // then setActive(true) and setProcessing(true). activate() needs a successful set-up.
  Steinberg::tresult setupProcessing(const ProcessSettings& settings);
  Steinberg::tresult activate();
  // setProcessing(false), setActive(false); returns setActive's result.
  Steinberg::tresult stopProcessing();
  bool processing() const { return processing_; }

  // One block of numSamples (0 .. maxSamplesPerBlock; 0 flushes parameters). The buffers are
  // cleared and the output changes emptied first. Any of the pointers may be null.
  // kNotInitialized before startProcessing, kInvalidArgument for a bad numSamples.
  Steinberg::tresult process(Steinberg::int32 numSamples, Steinberg::Vst::IParameterChanges* inputChanges,
                             Steinberg::Vst::IEventList* inputEvents,
                             Steinberg::Vst::ProcessContext* context);

  // What the last block reported and wrote.
  ParameterChanges& outputChanges() { return outputChanges_; }
  const AudioBuffers& buffers() const { return buffers_; }

  // Stops processing, terminates the controller, then the processor, and releases all three
  // references. A second call returns the first call's result.
  TeardownResult teardown();
  bool tornDown() const { return tornDown_; }

 private:
  PluginPair() = default;

  void noteStream(Steinberg::int32 refCount);

  Steinberg::Vst::HostApplication hostContext_;
  RecordingComponentHandler handler_;
  ParameterChanges outputChanges_;
  AudioBuffers buffers_;

  Steinberg::Vst::IComponent* component_ = nullptr;
  Steinberg::Vst::IAudioProcessor* processor_ = nullptr;
  Steinberg::Vst::IEditController* controller_ = nullptr;
  Steinberg::FUID controllerClass_;
  bool componentInitialized_ = false;
  bool controllerInitialized_ = false;
  bool active_ = false;
  bool processing_ = false;
  bool buffersReady_ = false;
  Steinberg::int32 processMode_ = Steinberg::Vst::kRealtime;
  Steinberg::int32 streamsWithWrongRefCount_ = 0;
  bool tornDown_ = false;
  TeardownResult teardownResult_;
};

}  // namespace riser::host
