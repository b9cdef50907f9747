#pragma once
// The platform part of module loading: open a library, look up an export, call the module's
// entry and exit functions, close it. module_loader_posix.cpp (dlopen, ModuleEntry/ModuleExit)
// and module_loader_win32.cpp (LoadLibraryW, InitDll/ExitDll) implement it.

#include <filesystem>
#include <string>

namespace riser::host::native {

// A dlopen handle or an HMODULE; null when nothing is loaded.
using LibraryHandle = void*;

LibraryHandle openLibrary(const std::filesystem::path& file, std::string& error);
void* findExport(LibraryHandle library, const char* name);
bool closeLibrary(LibraryHandle library, std::string& error);

// The names of the module's entry and exit exports on this platform.
extern const char* const kModuleEntryName;
extern const char* const kModuleExitName;

// Calls the entry export (ModuleEntry gets the library handle, InitDll nothing).
bool callModuleEntry(LibraryHandle library, void* entry);
bool callModuleExit(void* exitFunction);

}  // namespace riser::host::native
