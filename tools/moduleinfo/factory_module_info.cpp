/*
 * Collects what a plug-in factory says about itself and its classes into a ModuleInfo.
 * readFactoryModuleInfo() reads the factory record, asks once for the two newer factory interfaces
 * and then lets readClass() fill one entry per class from the most detailed interface that
 * answers. Gaps are filled afterwards: a class without a vendor takes the factory's, and the
 * module's version comes from an audio effect class. One unreadable class makes the whole read
 * fail.
 */
#include "moduleinfo/factory_module_info.h"

#include <algorithm>

#include "host/text.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

namespace riser::moduleinfo {

using namespace Steinberg;

// Ties the order of the flag table to the SDK's bits at compile time, so reordering its entries or
// changing a bit breaks the build instead of mislabelling flags.
static_assert(kFactoryFlagNames[0].bit == PFactoryInfo::kClassesDiscardable);
static_assert(kFactoryFlagNames[1].bit == PFactoryInfo::kComponentNonDiscardable);
static_assert(kFactoryFlagNames[2].bit == PFactoryInfo::kUnicode);

namespace {

// A fixed-size ASCII field: up to its terminator or its size.
std::string fieldText(const char8* text, std::size_t size) { return std::string(text, std::find(text, text + size, '\0')); }

// Releases an interface obtained through queryInterface at the end of the scope.
template <typename Interface>
class Queried {
 public:
  // A refused query leaves the pointer null, which readClass() takes as "this interface is not
  // there". Copying is deleted because two owners would release the same reference twice.
  explicit Queried(FUnknown& object) {
    void* pointer = nullptr;
    if (object.queryInterface(Interface::iid, &pointer) == kResultOk) interface_ = static_cast<Interface*>(pointer);
  }
  ~Queried() {
    if (interface_ != nullptr) interface_->release();
  }
  Queried(const Queried&) = delete;
  Queried& operator=(const Queried&) = delete;
  Interface* get() const { return interface_; }

 private:
  Interface* interface_ = nullptr;
};

// Tries the newest interface first and falls back per class, so a factory that fails for one index
// there can still answer through an older call. The oldest record has no vendor, version,
// subcategories or flags, so those keep the entry's defaults.
bool readClass(IPluginFactory& factory, IPluginFactory2* factory2, IPluginFactory3* factory3, int32 index,
               ClassEntry& entry) {
  if (factory3 != nullptr) {
    PClassInfoW info{};
    if (factory3->getClassInfoUnicode(index, &info) == kResultOk) {
      entry.cid = cidText(info.cid);
      // Even in the Unicode record the category and subcategories are 8-bit fields; name, vendor
      // and both versions are UTF-16 and go through toUtf8.
      entry.category = fieldText(info.category, PClassInfo::kCategorySize);
      entry.name = host::toUtf8(info.name, PClassInfo::kNameSize);
      entry.vendor = host::toUtf8(info.vendor, PClassInfoW::kVendorSize);
      entry.version = host::toUtf8(info.version, PClassInfoW::kVersionSize);
      entry.sdkVersion = host::toUtf8(info.sdkVersion, PClassInfoW::kVersionSize);
      entry.subCategories = splitSubCategories(fieldText(info.subCategories, PClassInfoW::kSubCategoriesSize));
      entry.classFlags = info.classFlags;
      entry.cardinality = info.cardinality;
      return true;
    }
  }
  if (factory2 != nullptr) {
    PClassInfo2 info{};
    if (factory2->getClassInfo2(index, &info) == kResultOk) {
      entry.cid = cidText(info.cid);
      entry.category = fieldText(info.category, PClassInfo::kCategorySize);
      entry.name = fieldText(info.name, PClassInfo::kNameSize);
      entry.vendor = fieldText(info.vendor, PClassInfo2::kVendorSize);
      entry.version = fieldText(info.version, PClassInfo2::kVersionSize);
      entry.sdkVersion = fieldText(info.sdkVersion, PClassInfo2::kVersionSize);
      entry.subCategories = splitSubCategories(fieldText(info.subCategories, PClassInfo2::kSubCategoriesSize));
      entry.classFlags = info.classFlags;
      entry.cardinality = info.cardinality;
      return true;
    }
  }
  PClassInfo info{};
  if (factory.getClassInfo(index, &info) != kResultOk) return false;
  entry.cid = cidText(info.cid);
  entry.category = fieldText(info.category, PClassInfo::kCategorySize);
  entry.name = fieldText(info.name, PClassInfo::kNameSize);
  entry.cardinality = info.cardinality;
  return true;
}

}  // namespace

std::string cidText(const TUID cid) {
  // 32 hexadecimal digits for the 16 bytes of the id, plus the terminator.
  char8 text[33] = {};
  FUID::fromTUID(cid).toString(text);
  return text;
}

bool readFactoryModuleInfo(IPluginFactory& factory, const std::string& moduleName, ModuleInfo& info,
                           std::string& error) {
  // Starts from an empty record, so nothing from an earlier read survives. After a failure, info
  // may hold the part read so far.
  info = ModuleInfo{};
  info.name = moduleName;

  PFactoryInfo factoryInfo{};
  if (factory.getFactoryInfo(&factoryInfo) != kResultOk) {
    error = "the factory gives no factory info";
    return false;
  }
  info.factory.vendor = fieldText(factoryInfo.vendor, PFactoryInfo::kNameSize);
  info.factory.url = fieldText(factoryInfo.url, PFactoryInfo::kURLSize);
  info.factory.email = fieldText(factoryInfo.email, PFactoryInfo::kEmailSize);
  info.factory.flags = factoryInfo.flags;

  Queried<IPluginFactory2> factory2(factory);
  Queried<IPluginFactory3> factory3(factory);
  const int32 count = factory.countClasses();
  for (int32 i = 0; i < count; ++i) {
    ClassEntry entry;
    if (!readClass(factory, factory2.get(), factory3.get(), i, entry)) {
      error = "the factory gives no class info for class " + std::to_string(i);
      return false;
    }
    if (entry.vendor.empty()) entry.vendor = info.factory.vendor;
    // The first audio effect class with a version that is not empty decides; later ones no longer
    // change it. This must come before the move below, which empties entry.
    if (info.version.empty() && entry.category == kVstAudioEffectClass) info.version = entry.version;
    info.classes.push_back(std::move(entry));
  }
  return true;
}

}  // namespace riser::moduleinfo
