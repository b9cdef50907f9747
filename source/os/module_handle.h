#pragma once
// What the library entry learns about the loaded module, for the code that needs its handle
// (the Win32 window class is registered for it).

namespace riser {

/// The loaded module's handle (HINSTANCE on Windows, the dlopen handle on Linux); null until
/// the entry stores it, and in programs that link the code directly.
void setModuleHandle(void* handle);
void* moduleHandle();

}  // namespace riser
