// ascentra-moduleinfo: loads a built bundle through its class factory and writes the bundle's
// moduleinfo.json from what the factory reports and which snapshots the bundle holds.

#include <filesystem>
#include <memory>
#include <string>

#include "cli/output_file.h"
#include "cli/tool_main.h"
#include "host/module.h"
#include "moduleinfo/factory_module_info.h"
#include "moduleinfo/module_info.h"
#include "moduleinfo/snapshot_files.h"

namespace {

namespace fs = std::filesystem;
using riser::cli::toolError;

const char* const kName = "ascentra-moduleinfo";
const char* const kUsage =
    "usage: ascentra-moduleinfo BUNDLE OUT.json\n"
    "Writes the VST 3 module info of the bundle, as its class factory reports it.\n";

// The bundle's name without ".vst3"; a trailing separator does not count.
std::string moduleName(const fs::path& bundle) {
  const fs::path folder = bundle.has_filename() ? bundle : bundle.parent_path();
  const std::u8string stem = folder.stem().u8string();
  return std::string(stem.begin(), stem.end());
}

int run(const fs::path& bundle, const fs::path& out) {
  std::string error;
  std::unique_ptr<riser::host::Module> module = riser::host::Module::load(bundle, error);
  if (module == nullptr) return toolError(kName, error);
  riser::moduleinfo::ModuleInfo info;
  const bool read = riser::moduleinfo::readFactoryModuleInfo(*module->factory(), moduleName(bundle), info, error);
  std::string unloadError;
  if (!module->unload(unloadError)) return toolError(kName, "the module's exit function failed " + unloadError);
  if (!read) return toolError(kName, error);
  for (riser::moduleinfo::ClassEntry& entry : info.classes) {
    entry.snapshots = riser::moduleinfo::findSnapshots(bundle, entry.cid);
  }
  // Only after the module has gone cleanly: a file that exists is up to date for the build.
  if (!riser::cli::writeFileReplacing(out, riser::moduleinfo::moduleInfoJson(info), error)) {
    return toolError(kName, error);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return riser::cli::twoPathToolMain(argc, argv, kName, kUsage, run); }
