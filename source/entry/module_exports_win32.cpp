// The exported entry points of the Windows module and the library entry.

#include <windows.h>

#include "entry/module_entry.h"
#include "os/module_handle.h"
#include "entry/module_folder_win32.h"
#include "pluginterfaces/base/ipluginbase.h"

namespace riser {
namespace {

wchar_t gModuleFolder[MAX_PATH + 1] = {};

// The module's full file name, cut after its last backslash. No allocation in DllMain.
void storeModuleFolder(HINSTANCE instance) {
  const DWORD length = GetModuleFileNameW(instance, gModuleFolder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    gModuleFolder[0] = L'\0';
    return;
  }
  for (DWORD i = length; i > 0; --i) {
    if (gModuleFolder[i - 1] == L'\\') {
      gModuleFolder[i] = L'\0';
      return;
    }
  }
  gModuleFolder[0] = L'\0';
}

}  // namespace

const wchar_t* moduleFolder() { return gModuleFolder; }

}  // namespace riser

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    riser::setModuleHandle(instance);
    riser::storeModuleFolder(instance);
  }
  return TRUE;
}

SMTG_EXPORT_SYMBOL bool InitDll() { return riser::moduleInit(); }

SMTG_EXPORT_SYMBOL bool ExitDll() { return riser::moduleExit(); }

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() { return riser::getPluginFactory(); }

}  // extern "C"
