/*
 * Implements the native module functions with dlopen, dlsym and dlclose. The handle from
 * openLibrary feeds the export lookup, the entry call and finally closeLibrary, and failures to
 * open or close come back as text from dlerror.
 */
#include <dlfcn.h>

#include "host/native_module.h"

namespace riser::host::native {

const char* const kModuleEntryName = "ModuleEntry";
const char* const kModuleExitName = "ModuleExit";

LibraryHandle openLibrary(const std::filesystem::path& file, std::string& error) {
  // RTLD_LOCAL keeps the module's symbols out of the global namespace, as hosts do.
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror() clears the pending message as it returns it, so it is called once and the result
    // kept; a second call could return null.
    const char* why = ::dlerror();
    error = "dlopen failed: " + std::string(why != nullptr ? why : "unknown error");
  }
  return handle;
}

void* findExport(LibraryHandle library, const char* name) { return ::dlsym(library, name); }

bool closeLibrary(LibraryHandle library, std::string& error) {
  if (::dlclose(library) == 0) return true;
  const char* why = ::dlerror();
  error = "dlclose failed: " + std::string(why != nullptr ? why : "unknown error");
  return false;
}

// entry must be a non-null pointer from findExport on this same library, because it is cast and
// called unchecked.
bool callModuleEntry(LibraryHandle library, void* entry) {
  using ModuleEntryFunction = bool (*)(void*);
  return reinterpret_cast<ModuleEntryFunction>(entry)(library);
}

bool callModuleExit(void* exitFunction) {
  using ModuleExitFunction = bool (*)();
  return reinterpret_cast<ModuleExitFunction>(exitFunction)();
}

}  // namespace riser::host::native
