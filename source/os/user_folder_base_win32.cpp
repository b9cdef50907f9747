// The roaming application-data folder through shell32.

#include <windows.h>
#include <shlobj.h>

#include "os/user_folder_base.h"

namespace riser {

bool locateUserDataFolder(NativeWindow owner, std::filesystem::path& folder) {
  wchar_t buffer[MAX_PATH] = {};
  const HRESULT result =
      SHGetFolderPathW(static_cast<HWND>(owner), CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buffer);
  if (FAILED(result)) return false;
  buffer[MAX_PATH - 1] = L'\0';
  // An empty answer would put the folder below the host's working directory.
  if (buffer[0] == L'\0') return false;
  folder = std::filesystem::path(buffer);
  return true;
}

}  // namespace riser
