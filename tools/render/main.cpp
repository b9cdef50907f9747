// ascentra-render: renders risers offline through the built plug-in into WAV files and pictures.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "identity/identity.h"
#include "render/all_presets.h"
#include "render/preset_sound.h"
#include "render/render_job.h"
#include "render/render_options.h"
#include "render/settings_text.h"

namespace {

using namespace riser::render;

// Exit status for what the user can correct, such as options that do not parse or a preset file
// that cannot be read. Exceptions that reach main end with 1.
constexpr int kBadInput = 2;

int fail(int status, const std::string& message) {
  // One line, whatever the message quotes from the command line.
  std::string line = message;
  for (char& c : line) {
    // The cast matters where char is signed: UTF-8 bytes of 0x80 and above would be negative
    // there, compare below 0x20 and turn into spaces.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  std::fprintf(stderr, "ascentra-render: error: %s\n", line.c_str());
  return status;
}

// <bin>/../VST3/NAME.vst3, <bin> being the folder of this program.
std::filesystem::path defaultBundle(const char* argv0) {
  std::error_code ec;
  // The link names the real program file even when it was started by bare name through PATH, where
  // argv[0] holds no folder. The error_code overload does not throw on failure, so argv0 can take
  // over.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  // Normalizing removes the "..": a program in /opt/a/bin looks in /opt/a/VST3.
  return (self.parent_path() / ".." / "VST3" / riser::kBundleName).lexically_normal();
}

int run(const std::vector<std::string>& args, const char* argv0) {
  const ParseResult parsed = parseRenderOptions(args);
  if (!parsed.ok()) return fail(kBadInput, parsed.error);
  if (parsed.action == CommandAction::help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (parsed.action == CommandAction::listParams) {
    for (const std::string& l : parameterListing()) std::printf("%s\n", l.c_str());
    return 0;
  }
  // A mutable copy, because loadPresetSound stores the sound it reads in it. Help and the listing
  // return earlier, so neither touches the preset file.
  RenderOptions options = parsed.options;
  std::string error;
  if (!loadPresetSound(options, error)) return fail(kBadInput, error);

  const std::filesystem::path bundle = options.module ? *options.module : defaultBundle(argv0);
  if (parsed.action == CommandAction::allPresets) {
    const RenderStatus status = renderAllPresets(options, bundle);
    return status.ok() ? 0 : fail(status.exitCode, status.error);
  }
  const RenderJobResult result = renderToFiles(options, bundle);
  return result.status.ok() ? 0 : fail(result.status.exitCode, result.status.error);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return run(args, argc > 0 ? argv[0] : "ascentra-render");
  } catch (const std::exception& e) {
    return fail(1, std::string("unexpected failure: ") + e.what());
  } catch (...) {
    return fail(1, "unexpected failure");
  }
}
