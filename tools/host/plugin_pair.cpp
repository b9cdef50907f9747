/*
 * Drives one plug-in's processor and controller through the VST 3 life cycle, from creation by a
 * factory over state transfer and block processing to teardown. create() fills the pointers and
 * the two initialized flags step by step, and teardown() reads them, so a pair abandoned halfway
 * is undone just as far as it got. setupProcessing() must come before activate() and process(),
 * since it allocates the buffers whose flag both check. State calls use temporary streams whose
 * reference counts are tallied for the teardown report.
 */
#include "host/plugin_pair.h"

#include "host/host_memory_stream.h"

namespace riser::host {

using Steinberg::FUID;
using Steinberg::int32;
using Steinberg::kInvalidArgument;
using Steinberg::kNotImplemented;
using Steinberg::kNotInitialized;
using Steinberg::kResultOk;
using Steinberg::kResultTrue;
using Steinberg::tresult;
using Steinberg::Vst::BusInfo;
using Steinberg::Vst::IAudioProcessor;
using Steinberg::Vst::IComponent;
using Steinberg::Vst::IEditController;

namespace {

std::vector<int32> busChannelCounts(IComponent& component, Steinberg::Vst::BusDirection direction) {
  std::vector<int32> channels;
  const int32 count = component.getBusCount(Steinberg::Vst::kAudio, direction);
  for (int32 i = 0; i < count; ++i) {
    BusInfo info{};
    const bool known = component.getBusInfo(Steinberg::Vst::kAudio, direction, i, info) == kResultOk;
    // A bus without info still gets an entry, with 0 channels, so that positions in the list stay
    // equal to bus indices: if the second of three stereo buses fails, the result is {2, 0, 2}.
    channels.push_back(known ? info.channelCount : 0);
  }
  return channels;
}

}  // namespace

std::unique_ptr<PluginPair> PluginPair::create(Steinberg::IPluginFactory& factory, const FUID& processorClass,
                                               std::string& error) {
  std::unique_ptr<PluginPair> pair(new PluginPair());
  // On failure the pair's destructor terminates and releases whatever was made.
  auto fail = [&](const std::string& why) -> std::unique_ptr<PluginPair> {
    error = why;
    return nullptr;
  };

  Steinberg::TUID processorId{};
  processorClass.toTUID(processorId);
  void* object = nullptr;
  if (factory.createInstance(processorId, IComponent::iid, &object) != kResultOk || object == nullptr) {
    return fail("the factory cannot create the processor class as IComponent");
  }
  // Stored before the next step can fail: from here on the pair owns this reference and its
  // destructor releases it.
  pair->component_ = static_cast<IComponent*>(object);

  object = nullptr;
  if (pair->component_->queryInterface(IAudioProcessor::iid, &object) != kResultOk || object == nullptr) {
    return fail("the processor does not implement IAudioProcessor");
  }
  pair->processor_ = static_cast<IAudioProcessor*>(object);

  // The plug-in may keep this pointer. hostContext_ is a member of a heap object that cannot be
  // copied, so its address holds for the pair's lifetime.
  if (const tresult r = pair->component_->initialize(&pair->hostContext_); r != kResultOk) {
    return fail("the processor's initialize failed (result " + std::to_string(r) + ")");
  }
  // Set only after success, because teardown() calls terminate() just for a half whose flag is
  // set; one that was created but not initialized is only released.
  pair->componentInitialized_ = true;

  Steinberg::TUID controllerId{};
  if (pair->component_->getControllerClassId(controllerId) != kResultOk) {
    return fail("the processor names no controller class");
  }
  pair->controllerClass_ = FUID::fromTUID(controllerId);

  object = nullptr;
  if (factory.createInstance(controllerId, IEditController::iid, &object) != kResultOk || object == nullptr) {
    return fail("the factory cannot create the controller class as IEditController");
  }
  pair->controller_ = static_cast<IEditController*>(object);

  if (const tresult r = pair->controller_->initialize(&pair->hostContext_); r != kResultOk) {
    return fail("the controller's initialize failed (result " + std::to_string(r) + ")");
  }
  pair->controllerInitialized_ = true;

  if (const tresult r = pair->controller_->setComponentHandler(&pair->handler_); r != kResultOk) {
    return fail("the controller refused the component handler (result " + std::to_string(r) + ")");
  }
  return pair;
}

PluginPair::~PluginPair() { teardown(); }

// Called after the plug-in has returned, while the stream is still in scope. A count of 2 means
// that the plug-in kept a reference to an object about to go, 0 that it released one too many.
void PluginPair::noteStream(int32 refCount) {
  if (refCount != 1) ++streamsWithWrongRefCount_;
}

tresult PluginPair::getProcessorState(std::vector<char>& bytes) {
  if (component_ == nullptr) return kNotInitialized;
  HostMemoryStream stream;
  const tresult r = component_->getState(&stream);
  noteStream(stream.refCount());
  // Replaced whatever r says, so the caller's former bytes are gone even when getState fails.
  bytes = stream.bytes();
  return r;
}

tresult PluginPair::setProcessorState(const std::vector<char>& bytes) {
  if (component_ == nullptr) return kNotInitialized;
  HostMemoryStream stream(bytes);
  const tresult r = component_->setState(&stream);
  noteStream(stream.refCount());
  return r;
}

tresult PluginPair::getControllerState(std::vector<char>& bytes) {
  if (controller_ == nullptr) return kNotInitialized;
  HostMemoryStream stream;
  const tresult r = controller_->getState(&stream);
  noteStream(stream.refCount());
  bytes = stream.bytes();
  return r;
}

tresult PluginPair::setControllerState(const std::vector<char>& bytes) {
  if (controller_ == nullptr) return kNotInitialized;
  HostMemoryStream stream(bytes);
  const tresult r = controller_->setState(&stream);
  noteStream(stream.refCount());
  return r;
}

tresult PluginPair::setControllerComponentState(const std::vector<char>& bytes) {
  if (controller_ == nullptr) return kNotInitialized;
  HostMemoryStream stream(bytes);
  const tresult r = controller_->setComponentState(&stream);
  noteStream(stream.refCount());
  return r;
}

tresult PluginPair::transferProcessorStateToController() {
  std::vector<char> bytes;
  // If the processor gives no state, the controller is left untouched and the processor's result
  // is returned.
  if (const tresult r = getProcessorState(bytes); r != kResultOk) return r;
  return setControllerComponentState(bytes);
}

tresult PluginPair::startProcessing(const ProcessSettings& settings) {
  if (const tresult r = setupProcessing(settings); r != kResultOk) return r;
  return activate();
}

tresult PluginPair::setupProcessing(const ProcessSettings& settings) {
  if (processor_ == nullptr || component_ == nullptr) return kNotInitialized;
  // VST 3 allows setupProcessing only while the component is inactive, so a running pair is
  // stopped first. This happens even if the settings are then rejected.
  if (processing_ || active_) stopProcessing();
  if (settings.maxSamplesPerBlock < 1) return kInvalidArgument;

  if (const tresult r = processor_->canProcessSampleSize(settings.symbolicSampleSize); r != kResultTrue) {
    return r;
  }
  Steinberg::Vst::ProcessSetup setup{};
  setup.processMode = settings.processMode;
  setup.symbolicSampleSize = settings.symbolicSampleSize;
  setup.maxSamplesPerBlock = settings.maxSamplesPerBlock;
  setup.sampleRate = settings.sampleRate;
  if (const tresult r = processor_->setupProcessing(setup); r != kResultOk) return r;

  // The bus layout is read now and kept, so a later change of buses or channels needs another
  // set-up for the buffers to match.
  buffers_.allocate(busChannelCounts(*component_, Steinberg::Vst::kInput),
                    busChannelCounts(*component_, Steinberg::Vst::kOutput), settings.maxSamplesPerBlock,
                    settings.symbolicSampleSize);
  buffersReady_ = true;
  processMode_ = settings.processMode;
  return kResultOk;
}

tresult PluginPair::activate() {
  if (processor_ == nullptr || component_ == nullptr) return kNotInitialized;
  if (!buffersReady_) return kNotInitialized;
  if (processing_ || active_) return kResultOk;
  if (const tresult r = component_->setActive(true); r != kResultOk) return r;
  // Noted before the next call, so that if setProcessing fails, stopProcessing() still knows to
  // call setActive(false).
  active_ = true;
  // Hosts ignore "not implemented" here: many processors have nothing to do on this call.
  const tresult r = processor_->setProcessing(true);
  if (r != kResultOk && r != kNotImplemented) return r;
  processing_ = true;
  return kResultOk;
}

// Undoes activate() in reverse order. The flags go down whatever the plug-in answers, so a second
// call in a row reaches no plug-in code and returns kResultOk.
tresult PluginPair::stopProcessing() {
  tresult result = kResultOk;
  if (processing_) {
    processor_->setProcessing(false);
    processing_ = false;
  }
  if (active_) {
    result = component_->setActive(false);
    active_ = false;
  }
  return result;
}

tresult PluginPair::process(int32 numSamples, Steinberg::Vst::IParameterChanges* inputChanges,
                            Steinberg::Vst::IEventList* inputEvents,
                            Steinberg::Vst::ProcessContext* context) {
  if (processor_ == nullptr || !buffersReady_) return kNotInitialized;
  // With maxSamplesPerBlock 512, the values 0 to 512 pass and 513 is refused, because the buffers
  // are sized for that maximum.
  if (numSamples < 0 || numSamples > buffers_.maxSamples()) return kInvalidArgument;

  buffers_.prepareBlock();
  outputChanges_.clear();

  Steinberg::Vst::ProcessData data;
  data.processMode = processMode_;
  data.symbolicSampleSize = buffers_.symbolicSampleSize();
  data.numSamples = numSamples;
  data.numInputs = buffers_.inputBusCount();
  data.numOutputs = buffers_.outputBusCount();
  data.inputs = buffers_.inputs();
  data.outputs = buffers_.outputs();
  data.inputParameterChanges = inputChanges;
  data.outputParameterChanges = &outputChanges_;
  data.inputEvents = inputEvents;
  // Events the plug-in sends are not collected; null tells it that there is no list to fill.
  data.outputEvents = nullptr;
  data.processContext = context;
  return processor_->process(data);
}

TeardownResult PluginPair::teardown() {
  if (tornDown_) return teardownResult_;
  tornDown_ = true;
  TeardownResult result;

  // The component must be inactive before terminate(), so stopping comes first; the halves then
  // terminate in the reverse of the order in which create() initialized them.
  if (component_ != nullptr) result.stopResult = stopProcessing();
  if (controller_ != nullptr && controllerInitialized_) result.controllerTerminate = controller_->terminate();
  if (component_ != nullptr && componentInitialized_) result.componentTerminate = component_->terminate();

  if (processor_ != nullptr) result.audioProcessorRelease = processor_->release();
  if (component_ != nullptr) result.componentRelease = component_->release();
  if (controller_ != nullptr) result.controllerRelease = controller_->release();
  // Nulled so that the accessors and the state and processing calls no longer reach released
  // objects.
  processor_ = nullptr;
  component_ = nullptr;
  controller_ = nullptr;

  // Read only after the releases above: a controller may hold its reference to the handler until
  // it is destroyed, so an earlier reading could be 2 without any leak.
  result.handlerRefCount = handler_.refCount();
  result.outputChangesMaxRefCount = outputChanges_.maxRefCount();
  result.outputChangesMinRefCount = outputChanges_.minRefCount();
  result.streamsWithWrongRefCount = streamsWithWrongRefCount_;
  teardownResult_ = result;
  return result;
}

}  // namespace riser::host
