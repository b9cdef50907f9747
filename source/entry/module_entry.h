#pragma once
// The module's lifetime: the factory singleton, the init/exit counter and its hooks.

#include "pluginterfaces/base/ipluginbase.h"

namespace riser {

/// GetPluginFactory: the first call creates the factory, later calls add a reference to it.
Steinberg::IPluginFactory* getPluginFactory();

/// InitDll / ModuleEntry: counts up; the first call runs the init hooks and returns their result.
bool moduleInit();
/// ExitDll / ModuleExit: counts down; reaching 0 runs the exit hooks; below 0 returns false.
bool moduleExit();

using ModuleHook = bool (*)();
/// Registers a hook run by the first moduleInit / the last moduleExit. False when full.
bool addModuleInitHook(ModuleHook hook);
bool addModuleExitHook(ModuleHook hook);

}  // namespace riser
