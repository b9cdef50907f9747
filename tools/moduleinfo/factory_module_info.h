#pragma once
// What a loaded plug-in factory reports, gathered into a ModuleInfo.

#include <string>

#include "moduleinfo/module_info.h"
#include "pluginterfaces/base/ipluginbase.h"

namespace riser::moduleinfo {

/// The 32 hex digits of a class ID, as the module info and the snapshot file names spell it.
std::string cidText(const Steinberg::TUID cid);

/// Fills `info` from the factory: the factory info and every class, from the richest class info
/// the factory offers (Unicode, then IPluginFactory2, then the plain one). A class that names no
/// vendor gets the factory's, as hosts show it. The module's version is that of its first audio
/// module class. Snapshots are not filled. False with `error` set when the factory refuses a
/// query.
bool readFactoryModuleInfo(Steinberg::IPluginFactory& factory, const std::string& moduleName, ModuleInfo& info,
                           std::string& error);

}  // namespace riser::moduleinfo
