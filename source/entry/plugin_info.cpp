/*
 * Describes the module's two classes to the host and builds the factory that creates them. Each
 * class is registered as a pair of its description and a creation function, which the factory can
 * call later for every new instance. The controller also receives the window services of the
 * platform the module was built for.
 */
#include "entry/plugin_info.h"

#include "controller/controller.h"
#if defined(_WIN32)
#include "gui_win32/window_services_win32.h"
#else
#include "gui_x11/x11_window_services.h"
#endif
#include "processor/processor.h"
#include "sdk/class_ids.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace riser {

using namespace Steinberg;

WindowServices& editorWindowServices() {
#if defined(_WIN32)
  return win32WindowServices();
#else
  return x11WindowServices();
#endif
}

PFactoryInfo factoryInfo() {
  return PFactoryInfo(kVendorName, kVendorUrl, kVendorEmail, PFactoryInfo::kUnicode);
}

PClassInfo2 processorClassInfo() {
  TUID cid;
  kProcessorUID.toTUID(cid);
  // The distributable flag tells hosts that the processor may run apart from its controller, so
  // the two must not rely on shared memory.
  return PClassInfo2(cid, PClassInfo::kManyInstances, kVstAudioEffectClass, kProductName,
                     Vst::kDistributable, kProcessorSubCategories, nullptr, kProductVersion,
                     kSdkVersionString);
}

PClassInfo2 controllerClassInfo() {
  TUID cid;
  kControllerUID.toTUID(cid);
  return PClassInfo2(cid, PClassInfo::kManyInstances, kVstComponentControllerClass, kControllerName, 0,
                     nullptr, nullptr, kProductVersion, kSdkVersionString);
}

FUnknown* createProcessorInstance(void* /*context*/) {
  // The cast selects which interface's FUnknown is handed out, here the one reached through
  // IAudioProcessor.
  return static_cast<Vst::IAudioProcessor*>(new Processor());
}

FUnknown* createControllerInstance(void* /*context*/) {
  return static_cast<Vst::IEditController*>(new Controller(editorWindowServices()));
}

sdk::PluginFactory* createPluginFactory() {
  auto* factory = new sdk::PluginFactory(factoryInfo());
  factory->registerClass(processorClassInfo(), createProcessorInstance);
  factory->registerClass(controllerClassInfo(), createControllerInstance);
  return factory;
}

}  // namespace riser
