#pragma once
// Our class factory: a fixed list of class descriptions with their create functions,
// answering IPluginFactory, IPluginFactory2 and IPluginFactory3 (UTF-16 class infos).

#include <array>
#include <atomic>
#include <cstddef>

#include "pluginterfaces/base/ipluginbase.h"

namespace riser::sdk {

using CreateFunction = Steinberg::FUnknown* (*)(void* context);

class PluginFactory final : public Steinberg::IPluginFactory3 {
 public:
  static constexpr std::size_t kMaxClasses = 8;

  /// Starts with one reference, owned by the caller.
  explicit PluginFactory(const Steinberg::PFactoryInfo& info);
  PluginFactory(const PluginFactory&) = delete;
  PluginFactory& operator=(const PluginFactory&) = delete;

  /// Adds a class; false when the list is full.
  bool registerClass(const Steinberg::PClassInfo2& info, CreateFunction create, void* context = nullptr);

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID _iid, void** obj) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPluginFactory
  Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
  Steinberg::int32 PLUGIN_API countClasses() override;
  Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
  Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString _iid,
                                               void** obj) override;
  // IPluginFactory2
  Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
  // IPluginFactory3
  Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index,
                                                    Steinberg::PClassInfoW* info) override;
  Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

  /// Called once when the last reference goes, before the object is deleted.
  void setOnDestroy(void (*onDestroy)(PluginFactory*)) { onDestroy_ = onDestroy; }

 private:
  struct ClassEntry {
    Steinberg::PClassInfo2 info;
    CreateFunction create = nullptr;
    void* context = nullptr;
  };

  ~PluginFactory();
  const ClassEntry* entry(Steinberg::int32 index) const;

  std::atomic<Steinberg::uint32> refCount_{1};
  Steinberg::PFactoryInfo factoryInfo_;
  std::array<ClassEntry, kMaxClasses> classes_{};
  std::size_t classCount_ = 0;
  void (*onDestroy_)(PluginFactory*) = nullptr;
};

}  // namespace riser::sdk
