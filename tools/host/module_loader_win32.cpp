/*
 * Implements the native module functions with LoadLibraryW, GetProcAddress and FreeLibrary.
 * LibraryHandle carries the HMODULE as a plain pointer, cast back wherever Windows needs it, and
 * failures to open or close become text holding the Windows error number.
 */
#include <windows.h>

#include "host/native_module.h"

namespace riser::host::native {
namespace {

// Reads the calling thread's last error, so it must be called straight after the failing function,
// before another Windows call can replace the code.
std::string lastErrorText(const char* what) {
  return std::string(what) + " failed (Windows error " + std::to_string(::GetLastError()) + ")";
}

}  // namespace

const char* const kModuleEntryName = "InitDll";
const char* const kModuleExitName = "ExitDll";

LibraryHandle openLibrary(const std::filesystem::path& file, std::string& error) {
  // An absolute wide path: no search order applies and any Unicode folder name works.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
  // When the absolute path cannot be worked out, the path is used as given.
  const std::wstring wide = (ec ? file : absolute).wstring();
  HMODULE module = ::LoadLibraryW(wide.c_str());
  if (module == nullptr) error = lastErrorText("LoadLibraryW");
  return reinterpret_cast<LibraryHandle>(module);
}

void* findExport(LibraryHandle library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

bool closeLibrary(LibraryHandle library, std::string& error) {
  // FreeLibrary reports success as nonzero, the reverse of dlclose.
  if (::FreeLibrary(static_cast<HMODULE>(library)) != 0) return true;
  error = lastErrorText("FreeLibrary");
  return false;
}

bool callModuleEntry(LibraryHandle /*library*/, void* entry) {
  using InitDllFunction = bool (*)();
  return reinterpret_cast<InitDllFunction>(entry)();
}

bool callModuleExit(void* exitFunction) {
  using ExitDllFunction = bool (*)();
  return reinterpret_cast<ExitDllFunction>(exitFunction)();
}

}  // namespace riser::host::native
