// ascentra-vstpresets: loads a built bundle as a host does and writes the factory presets into a
// folder as VST 3 preset files, with the states the plug-in itself writes for each sound.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/output_file.h"
#include "cli/tool_main.h"
#include "host/module.h"
#include "vstpresets/factory_vstpresets.h"

namespace {

namespace fs = std::filesystem;
using riser::cli::toolError;

const char* const kName = "ascentra-vstpresets";
const char* const kUsage =
    "usage: ascentra-vstpresets BUNDLE OUTDIR\n"
    "Writes the factory presets of the bundle into the existing folder OUTDIR as .vstpreset files.\n";

int run(const fs::path& bundle, const fs::path& folder) {
  std::string error;
  std::unique_ptr<riser::host::Module> module = riser::host::Module::load(bundle, error);
  if (module == nullptr) return toolError(kName, error);
  std::vector<riser::vstpresets::VstPresetFile> files;
  const bool made = riser::vstpresets::makeFactoryVstPresets(*module->factory(), files, error);
  std::string unloadError;
  if (!module->unload(unloadError)) return toolError(kName, "the module's exit function failed " + unloadError);
  if (!made) return toolError(kName, error);
  // Only after the module has gone cleanly, each file whole or not at all.
  for (const riser::vstpresets::VstPresetFile& file : files) {
    if (!riser::cli::writeFileReplacing(folder / file.name, std::string_view(file.bytes.data(), file.bytes.size()),
                                        error)) {
      return toolError(kName, error);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return riser::cli::twoPathToolMain(argc, argv, kName, kUsage, run); }
