/*
 * Walks a plug-in factory's classes in index order, skips entries whose info cannot be read, and
 * returns the first ID whose category matches, or nothing when none does.
 */
#include "host/factory_classes.h"

#include <cstring>

namespace riser::host {

std::optional<Steinberg::FUID> findClassByCategory(Steinberg::IPluginFactory& factory, const char* category) {
  const Steinberg::int32 count = factory.countClasses();
  for (Steinberg::int32 i = 0; i < count; ++i) {
    Steinberg::PClassInfo info{};
    if (factory.getClassInfo(i, &info) != Steinberg::kResultOk) continue;
    if (std::strncmp(info.category, category, Steinberg::PClassInfo::kCategorySize) == 0) {
      return Steinberg::FUID::fromTUID(info.cid);
    }
  }
  return std::nullopt;
}

}  // namespace riser::host
