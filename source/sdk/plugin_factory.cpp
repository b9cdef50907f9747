/*
 * Holds a fixed array of class descriptions that the host reads by index and instantiates by class
 * id. Registration fills the slots in order, and that order is the index the host sees. The
 * index-based getters share one bounds check, while creation searches the used slots for the id.
 * The object counts its own references and deletes itself when the last one goes.
 */
#include "sdk/plugin_factory.h"

#include <cstring>

namespace riser::sdk {

using namespace Steinberg;

PluginFactory::PluginFactory(const PFactoryInfo& info) : factoryInfo_(info) {}

PluginFactory::~PluginFactory() = default;

bool PluginFactory::registerClass(const PClassInfo2& info, CreateFunction create, void* context) {
  // Refusing a null function here lets createInstance call the stored one unchecked.
  if (classCount_ >= kMaxClasses || create == nullptr) return false;
  classes_[classCount_++] = ClassEntry{info, create, context};
  return true;
}

const PluginFactory::ClassEntry* PluginFactory::entry(int32 index) const {
  // With two classes registered, indices 0 and 1 pass, while -1 and 2 give null, which the getters
  // report as kInvalidArgument.
  if (index < 0 || static_cast<std::size_t>(index) >= classCount_) return nullptr;
  return &classes_[static_cast<std::size_t>(index)];
}

tresult PLUGIN_API PluginFactory::queryInterface(const TUID _iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  if (FUnknownPrivate::iidEqual(_iid, FUnknown::iid) || FUnknownPrivate::iidEqual(_iid, IPluginFactory::iid) ||
      FUnknownPrivate::iidEqual(_iid, IPluginFactory2::iid) ||
      FUnknownPrivate::iidEqual(_iid, IPluginFactory3::iid)) {
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 PLUGIN_API PluginFactory::addRef() { return ++refCount_; }

uint32 PLUGIN_API PluginFactory::release() {
  // The new count is kept in a local because the members are gone once the object deletes itself.
  const uint32 left = --refCount_;
  if (left == 0) {
    if (onDestroy_ != nullptr) onDestroy_(this);
    delete this;
  }
  return left;
}

tresult PLUGIN_API PluginFactory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  *info = factoryInfo_;
  return kResultOk;
}

int32 PLUGIN_API PluginFactory::countClasses() { return static_cast<int32>(classCount_); }

tresult PLUGIN_API PluginFactory::getClassInfo(int32 index, PClassInfo* info) {
  const ClassEntry* e = entry(index);
  if (info == nullptr) return kInvalidArgument;
  if (e == nullptr) return kInvalidArgument;
  *info = PClassInfo(e->info.cid, e->info.cardinality, e->info.category, e->info.name);
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
  const ClassEntry* e = entry(index);
  if (info == nullptr || e == nullptr) return kInvalidArgument;
  *info = e->info;
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  const ClassEntry* e = entry(index);
  if (info == nullptr || e == nullptr) return kInvalidArgument;
  *info = PClassInfoW();
  info->fromAscii(e->info);
  return kResultOk;
}

tresult PLUGIN_API PluginFactory::createInstance(FIDString cid, FIDString _iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (cid == nullptr || _iid == nullptr) return kInvalidArgument;
  for (std::size_t i = 0; i < classCount_; ++i) {
    const ClassEntry& e = classes_[i];
    // The id is 16 raw bytes despite its character pointer type, and may contain zeros, so a
    // string comparison would stop early.
    if (std::memcmp(e.info.cid, cid, sizeof(TUID)) != 0) continue;
    FUnknown* instance = e.create(e.context);
    if (instance == nullptr) return kOutOfMemory;
    // The create function's reference is handed over through the asked-for interface.
    const tresult result = instance->queryInterface(_iid, obj);
    // Needed on both paths: after a successful query it leaves the caller's reference, and after a
    // failed one it gives up the reference that create returned.
    instance->release();
    if (result != kResultOk) *obj = nullptr;
    return result == kResultOk ? kResultOk : kNoInterface;
  }
  return kNoInterface;
}

tresult PLUGIN_API PluginFactory::setHostContext(FUnknown* /*context*/) { return kNotImplemented; }

}  // namespace riser::sdk
