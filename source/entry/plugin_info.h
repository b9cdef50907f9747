#pragma once
// What the module declares: the factory information and the two class descriptions.

#include "editor/window_services.h"
#include "identity/identity.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "sdk/plugin_factory.h"

namespace riser {

inline constexpr const char* kSdkVersionString = "VST 3.8.1";
inline constexpr const char* kProcessorSubCategories = "Instrument|Synth";

/// The window system the module's editors use: Win32 on Windows, X11 on Linux.
WindowServices& editorWindowServices();

Steinberg::PFactoryInfo factoryInfo();
Steinberg::PClassInfo2 processorClassInfo();
Steinberg::PClassInfo2 controllerClassInfo();

/// Creates a processor; the caller owns the one reference.
Steinberg::FUnknown* createProcessorInstance(void* context);
/// Creates a controller; the caller owns the one reference.
Steinberg::FUnknown* createControllerInstance(void* context);

/// A new factory (reference count 1) with the processor as class 0 and the controller as class 1.
sdk::PluginFactory* createPluginFactory();

}  // namespace riser
