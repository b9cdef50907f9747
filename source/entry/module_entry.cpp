/*
 * Keeps one plug-in factory for the module and counts how often the module was entered and left,
 * running hooks at the first entry and the last exit. The state is global and has no locking here.
 */
#include "entry/module_entry.h"

#include <array>
#include <cstddef>

#include "entry/plugin_info.h"

namespace riser {
namespace {

Steinberg::IPluginFactory* gFactory = nullptr;
int gModuleCounter = 0;

struct HookList {
  std::array<ModuleHook, 8> hooks{};
  std::size_t count = 0;

  bool add(ModuleHook hook) {
    if (hook == nullptr || count >= hooks.size()) return false;
    hooks[count++] = hook;
    return true;
  }
  bool runAll() const {
    bool ok = true;
    // The hook is called before ok is tested, so one failure does not keep the later hooks from
    // running.
    for (std::size_t i = 0; i < count; ++i) ok = hooks[i]() && ok;
    return ok;
  }
};

HookList gInitHooks;
HookList gExitHooks;

// A host that releases the factory completely and asks again must get a new one,
// never the pointer of the deleted object.
void forgetFactory(sdk::PluginFactory* factory) {
  if (gFactory == factory) gFactory = nullptr;
}

}  // namespace

Steinberg::IPluginFactory* getPluginFactory() {
  if (gFactory == nullptr) {
    sdk::PluginFactory* factory = createPluginFactory();
    factory->setOnDestroy(forgetFactory);
    gFactory = factory;
  } else {
    gFactory->addRef();
  }
  return gFactory;
}

bool moduleInit() {
  // The count stays raised even when a hook fails, so a second call returns true without running
  // them again.
  if (++gModuleCounter == 1) return gInitHooks.runAll();
  return true;
}

bool moduleExit() {
  --gModuleCounter;
  if (gModuleCounter == 0) return gExitHooks.runAll();
  if (gModuleCounter < 0) {
    // Back to 0, so that the next moduleInit reaches 1 and runs its hooks.
    gModuleCounter = 0;
    return false;
  }
  return true;
}

bool addModuleInitHook(ModuleHook hook) { return gInitHooks.add(hook); }
bool addModuleExitHook(ModuleHook hook) { return gExitHooks.add(hook); }


}  // namespace riser
