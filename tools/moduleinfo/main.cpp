// ascentra-moduleinfo: loads a built bundle through its class factory and writes the bundle's
// moduleinfo.json from what the factory reports and which snapshots the bundle holds.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "host/module.h"
#include "moduleinfo/factory_module_info.h"
#include "moduleinfo/module_info.h"
#include "moduleinfo/snapshot_files.h"

namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "usage: ascentra-moduleinfo BUNDLE OUT.json\n"
    "Writes the VST 3 module info of the bundle, as its class factory reports it.\n";

// The bundle's name without ".vst3"; a trailing separator does not count.
std::string moduleName(const fs::path& bundle) {
  const fs::path folder = bundle.has_filename() ? bundle : bundle.parent_path();
  const std::u8string stem = folder.stem().u8string();
  return std::string(stem.begin(), stem.end());
}

// Through a temporary file beside the target, so that a failed run leaves no half file that a
// build would take as up to date.
bool writeFileReplacing(const fs::path& out, const std::string& text, std::string& error) {
  fs::path temporary = out;
  temporary += ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, out, ec);
  if (ec) {
    fs::remove(temporary, ec);
    error = "cannot replace " + out.string();
    return false;
  }
  return true;
}

int run(const fs::path& bundle, const fs::path& out) {
  std::string error;
  std::unique_ptr<riser::host::Module> module = riser::host::Module::load(bundle, error);
  if (module == nullptr) {
    std::fprintf(stderr, "ascentra-moduleinfo: error: %s\n", error.c_str());
    return 1;
  }
  riser::moduleinfo::ModuleInfo info;
  const bool read = riser::moduleinfo::readFactoryModuleInfo(*module->factory(), moduleName(bundle), info, error);
  std::string unloadError;
  if (!module->unload(unloadError)) {
    std::fprintf(stderr, "ascentra-moduleinfo: error: the module's exit function failed %s\n", unloadError.c_str());
    return 1;
  }
  if (!read) {
    std::fprintf(stderr, "ascentra-moduleinfo: error: %s\n", error.c_str());
    return 1;
  }
  for (riser::moduleinfo::ClassEntry& entry : info.classes) {
    entry.snapshots = riser::moduleinfo::findSnapshots(bundle, entry.cid);
  }
  if (!writeFileReplacing(out, riser::moduleinfo::moduleInfoJson(info), error)) {
    std::fprintf(stderr, "ascentra-moduleinfo: error: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc != 3) {
      std::fputs(kUsage, stderr);
      return 2;
    }
    return run(fs::path(argv[1]), fs::path(argv[2]));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ascentra-moduleinfo: error: %s\n", e.what());
    return 1;
  }
}
