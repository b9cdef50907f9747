#pragma once
// Debian's Ardour 7 tools run headlessly in a home of the test's own: its configuration, the
// built bundle in ~/.vst3, indexed anew for each home (Ardour's headless tools only read the
// index, which records the bundle's modification time), the plug-in's preset folder and Ardour's
// Lua script folder. No run sees the user's ~/.config/ardour7, ~/.vst3 or ~/.cache.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace riser::ardourtest {

/// The Debian ardour package's programs, as the build found them.
struct ArdourPrograms {
  std::filesystem::path lua;       // ardour7-lua
  std::filesystem::path exporter;  // ardour7-export
  std::filesystem::path scanner;   // ardour-vst3-scanner (beside Ardour's libraries)
};

/// One program run: its exit, its output and the lines its scripts report.
struct RunResult {
  std::string command;
  int exitCode = -1;  // -1 when it did not start or did not exit by itself
  int signal = 0;     // the signal that ended it
  bool timedOut = false;
  std::string output;                // stdout and stderr together
  std::vector<std::string> results;  // the "RESULT " lines, without that prefix

  /// Exited with 0 and reported "done" last: the script got to its end.
  bool finished() const;
  /// The command, how it ended and the end of its output, for a failure message.
  std::string describe() const;
};

class ArdourHome {
 public:
  /// A home at `folder` (made anew), with its logs beside it.
  ArdourHome(std::filesystem::path folder, ArdourPrograms programs);

  /// Writes Ardour's configuration (no first-run dialog; the Dummy engine, which Debian hides
  /// otherwise), copies `bundle` into ~/.vst3 and indexes it, copies the .vstpreset files of
  /// `presets` into the plug-in's preset folder `presetFolder` (relative to ~/.vst3/presets) and
  /// `scripts` into Ardour's Lua script folder. False with `error` set when a step fails.
  bool prepare(const std::filesystem::path& bundle, const std::filesystem::path& presets,
               const std::filesystem::path& presetFolder, const std::vector<std::filesystem::path>& scripts,
               std::string& error);

  /// Where Ardour looks for the plug-in's .vstpreset files first.
  const std::filesystem::path& presetFolder() const { return presetFolder_; }
  const ArdourPrograms& programs() const { return programs_; }

  /// Runs `program` in this home with `args`, killing it after `limit`; its output goes to a
  /// numbered log file too.
  RunResult run(const std::filesystem::path& program, const std::vector<std::string>& args,
                std::chrono::seconds limit = std::chrono::seconds(60));

 private:
  std::filesystem::path folder_;
  std::filesystem::path home_;
  std::filesystem::path logs_;
  std::filesystem::path presetFolder_;
  ArdourPrograms programs_;
  int runs_ = 0;
};

}  // namespace riser::ardourtest
