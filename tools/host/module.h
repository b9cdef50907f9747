#pragma once
// A loaded VST 3 module: the library, its entry call and its class factory.
//
// Lifecycle as a host runs it: load (open, entry export, GetPluginFactory), create instances
// through factory(), release every instance, releaseFactory(), unload (exit export, close).
// Every step reports failures as text; nothing throws.

#include <filesystem>
#include <memory>
#include <string>

#include "host/native_module.h"
#include "pluginterfaces/base/ipluginbase.h"

namespace riser::host {

class Module {
 public:
  // Loads the binary inside a bundle folder (or a binary file given directly).
  // Returns null and fills error when any step fails; a half-loaded library is closed again.
  static std::unique_ptr<Module> load(const std::filesystem::path& bundle, std::string& error);

  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;
  // Unloads (see unload).
  ~Module();

  const std::filesystem::path& binaryPath() const { return binaryPath_; }

  // The factory reference that load() took; null after releaseFactory().
  Steinberg::IPluginFactory* factory() const { return factory_; }

  // Calls GetPluginFactory again: a second reference (or a new factory) for the caller to release.
  Steinberg::IPluginFactory* acquireFactory() const;

  // Releases the reference load() took and returns what release() returned (0 = factory gone).
  Steinberg::uint32 releaseFactory();

  // Releases a still-held factory, calls the exit export and closes the library; returns the
  // exit export's result.
  // Fills error when closing fails. A second call does nothing and returns false.
  bool unload(std::string& error);

  bool loaded() const { return library_ != nullptr; }

 private:
  Module() = default;

  std::filesystem::path binaryPath_;
  native::LibraryHandle library_ = nullptr;
  void* exitFunction_ = nullptr;
  using GetFactoryFunction = Steinberg::IPluginFactory*(PLUGIN_API*)();
  GetFactoryFunction getFactory_ = nullptr;
  Steinberg::IPluginFactory* factory_ = nullptr;
};

}  // namespace riser::host
