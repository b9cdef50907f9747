#include "gui_cairo/cairo_residence.h"

#include <cairo.h>
#include <dlfcn.h>

namespace riser {

bool keepCairoLoaded() {
  // The library that holds cairo_create, as the dynamic linker loaded it for this module.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&cairo_create), &info) == 0 || info.dli_fname == nullptr) return false;
  void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  if (library == nullptr) return false;
  // Only the reference taken here goes: a library marked so is never unloaded.
  dlclose(library);
  return true;
}

}  // namespace riser
