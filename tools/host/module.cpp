/*
 * Takes a module from a path on disk to a live class factory and back again, through the platform
 * functions in native. load() fills in a Module only after every step has succeeded, and unload()
 * undoes the steps in reverse: factory, exit export, library. The destructor runs the same
 * unload(), so destroying a Module closes whatever is still open.
 */
#include "host/module.h"

#include <system_error>

#include "host/bundle_layout.h"

namespace riser::host {
namespace {

// u8string() yields char8_t, so the bytes are copied into a plain string; error texts therefore
// carry the path as UTF-8 on every platform.
std::string pathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

}  // namespace

// Until the members are set at the end, library_ stays null, so destroying the half-built Module
// on an early return does nothing and the open library is left to fail().
std::unique_ptr<Module> Module::load(const std::filesystem::path& bundle, std::string& error) {
  std::unique_ptr<Module> module(new Module());
  module->binaryPath_ = moduleBinaryPath(bundle);

  std::error_code ec;
  if (!std::filesystem::is_regular_file(module->binaryPath_, ec)) {
    error = "no module binary at " + pathText(module->binaryPath_);
    return nullptr;
  }

  std::string openError;
  native::LibraryHandle library = native::openLibrary(module->binaryPath_, openError);
  if (library == nullptr) {
    error = "cannot load " + pathText(module->binaryPath_) + ": " + openError;
    return nullptr;
  }

  // From here on a failure must close the library again, without calling the exit export
  // unless the entry export succeeded.
  auto fail = [&](const std::string& why) -> std::unique_ptr<Module> {
    std::string ignored;
    native::closeLibrary(library, ignored);
    error = why;
    return nullptr;
  };

  // All three exports are looked up before the entry export runs, so a missing one never leaves a
  // module entered but not exited.
  void* entry = native::findExport(library, native::kModuleEntryName);
  void* exitFunction = native::findExport(library, native::kModuleExitName);
  void* getFactory = native::findExport(library, "GetPluginFactory");
  if (entry == nullptr) return fail(std::string("the module does not export ") + native::kModuleEntryName);
  if (exitFunction == nullptr)
    return fail(std::string("the module does not export ") + native::kModuleExitName);
  if (getFactory == nullptr) return fail("the module does not export GetPluginFactory");

  if (!native::callModuleEntry(library, entry)) {
    return fail(std::string(native::kModuleEntryName) + " returned false");
  }

  auto getFactoryProc = reinterpret_cast<GetFactoryFunction>(getFactory);
  Steinberg::IPluginFactory* factory = getFactoryProc();
  if (factory == nullptr) {
    // The entry export has succeeded by now, so the exit export is owed before fail() closes the
    // library.
    native::callModuleExit(exitFunction);
    return fail("GetPluginFactory returned no factory");
  }

  module->library_ = library;
  module->exitFunction_ = exitFunction;
  module->getFactory_ = getFactoryProc;
  module->factory_ = factory;
  return module;
}

Module::~Module() {
  std::string ignored;
  unload(ignored);
}

// Still works after releaseFactory(), since only unload() clears getFactory_.
Steinberg::IPluginFactory* Module::acquireFactory() const {
  return getFactory_ != nullptr ? getFactory_() : nullptr;
}

Steinberg::uint32 Module::releaseFactory() {
  if (factory_ == nullptr) return 0;
  const Steinberg::uint32 remaining = factory_->release();
  factory_ = nullptr;
  return remaining;
}

// A null library_ marks a module as unloaded, which makes the destructor harmless after an
// explicit unload().
bool Module::unload(std::string& error) {
  if (library_ == nullptr) return false;
  // The factory must not outlive the code it lives in.
  if (factory_ != nullptr) releaseFactory();
  // The exit export is code inside the library, so it has to run before the close. Its result is
  // what the caller gets; a failed close shows only in error.
  const bool exited = native::callModuleExit(exitFunction_);
  native::closeLibrary(library_, error);
  library_ = nullptr;
  exitFunction_ = nullptr;
  getFactory_ = nullptr;
  return exited;
}

}  // namespace riser::host
