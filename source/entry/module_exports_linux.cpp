// The exported entry points of the Linux module.

#include "entry/module_entry.h"
#include "gui_cairo/cairo_residence.h"
#include "os/module_handle.h"
#include "pluginterfaces/base/ipluginbase.h"

extern "C" {

SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle) {
  riser::setModuleHandle(sharedLibraryHandle);
  // The editor draws with cairo, whose libraries must outlive the module (see there).
  riser::keepCairoLoaded();
  return riser::moduleInit();
}

SMTG_EXPORT_SYMBOL bool ModuleExit() { return riser::moduleExit(); }

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() { return riser::getPluginFactory(); }

}  // extern "C"
