/*
 * Builds a throwaway home folder for Ardour's tools and runs programs inside it as child
 * processes. Preparing the home wipes the folder, lays out configuration, bundle, presets and
 * scripts, then runs the scanner through the same run method that callers use later. Each run
 * collects its output through a log file, from which the result lines are picked. The folders must
 * exist before a program can be run, so preparation comes first.
 */
#include "ardour_home.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>

#include "presets/preset_file.h"

namespace riser::ardourtest {

namespace fs = std::filesystem;

namespace {

constexpr const char* kResultPrefix = "RESULT ";

// The explicit flush pushes buffered bytes out, so a write that fails late still turns the result
// false.
bool writeText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

// A file that cannot be opened reads as an empty string, the same as an empty one.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Ardour's settings for a home that never had it: an empty .a7 skips the first-run dialog, and
// Debian's build lists the Dummy engine, which the headless tools start, only when told to.
constexpr const char* kArdourConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
)";

}  // namespace

// The emptiness test must come before back(), which is undefined on an empty vector.
bool RunResult::finished() const { return exitCode == 0 && !results.empty() && results.back() == "done"; }

// The timeout is tested first because a killed run keeps signal 0 and exit code -1, and would
// otherwise be described as one that did not start.
std::string RunResult::describe() const {
  std::ostringstream text;
  text << command << "\n  ";
  if (timedOut) {
    text << "did not finish in time and was killed";
  } else if (signal != 0) {
    text << "was ended by signal " << signal;
  } else if (exitCode < 0) {
    text << "did not start";
  } else {
    text << "exited with " << exitCode;
  }
  // Only the last 3000 bytes are shown: an output of 5000 bytes is cut to start at offset 2000 and
  // is introduced with "ends".
  constexpr std::size_t kTail = 3000;
  text << "; its output" << (output.size() > kTail ? " ends" : "") << ":\n"
       << (output.size() > kTail ? output.substr(output.size() - kTail) : output);
  return text.str();
}

ArdourHome::ArdourHome(fs::path folder, ArdourPrograms programs)
    : folder_(std::move(folder)), home_(folder_ / "home"), logs_(folder_ / "logs"), programs_(std::move(programs)) {}

bool ArdourHome::prepare(const fs::path& bundle, const fs::path& presets, const fs::path& presetFolder,
                         const std::vector<fs::path>& scripts, std::string& error) {
  std::error_code ec;
  // This also deletes the logs of earlier runs, since they lie under the same folder.
  fs::remove_all(folder_, ec);
  const fs::path config = home_ / ".config" / "ardour7";
  presetFolder_ = home_ / ".vst3" / "presets" / presetFolder;
  for (const fs::path& folder : {config / "scripts", presetFolder_, home_ / ".cache", home_ / "tmp", logs_}) {
    // create_directories also returns false when the folder already exists, so only a set error
    // code counts as failure.
    if (!fs::create_directories(folder, ec) && ec) {
      error = "cannot make " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  if (!writeText(config / ".a7", "") || !writeText(config / "config", kArdourConfig)) {
    error = "cannot write Ardour's configuration into " + config.string();
    return false;
  }
  const fs::path installed = home_ / ".vst3" / bundle.filename();
  fs::copy(bundle, installed, fs::copy_options::recursive, ec);
  // Ardour takes the index for stale unless it is newer than the module, in whole seconds: the
  // copy is dated a minute back, so that an index written in the same second still counts.
  const auto past = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(installed, ec)) {
    fs::last_write_time(entry.path(), past, ec);
    if (ec) break;
  }
  // The recursive iterator visits what is inside the bundle but not the bundle folder itself,
  // which is dated here.
  if (!ec) fs::last_write_time(installed, past, ec);
  if (ec) {
    error = "cannot copy " + bundle.string() + " into " + installed.string() + ": " + ec.message();
    return false;
  }
  // If the presets folder cannot be opened the loop body never runs, and the error code is caught
  // by the check after the loop, as is that of a failed copy.
  for (const fs::directory_entry& entry : fs::directory_iterator(presets, ec)) {
    if (entry.path().extension() != kVstPresetExtension) continue;
    if (!fs::copy_file(entry.path(), presetFolder_ / entry.path().filename(), ec)) break;
  }
  if (ec) {
    error = "cannot copy the presets of " + presets.string() + ": " + ec.message();
    return false;
  }
  for (const fs::path& script : scripts) {
    // copy_file refuses to overwrite, so two scripts with the same file name make preparation
    // fail.
    if (!fs::copy_file(script, config / "scripts" / script.filename(), ec)) {
      error = "cannot copy " + script.string() + ": " + ec.message();
      return false;
    }
  }
  // The index names the bundle by its path and modification time: a stale one, or none, and
  // sessions open without the plug-in.
  const RunResult scan = run(programs_.scanner, {"-f", installed.string()});
  const fs::path index = home_ / ".cache" / "ardour7" / "vst";
  // An exit code of 0 is not enough: the index folder must also exist and hold something.
  const bool indexed = fs::exists(index, ec) && !fs::is_empty(index, ec);
  if (scan.exitCode != 0 || !indexed) {
    error = "the scanner did not index the bundle:\n" + scan.describe();
    return false;
  }
  return true;
}

// Starts the program, polls until it ends or the limit passes, then reads its log back. A program
// that cannot be started returns early with exit code -1 and the reason as its output.
RunResult ArdourHome::run(const fs::path& program, const std::vector<std::string>& args, std::chrono::seconds limit) {
  RunResult result;
  result.command = program.string();
  for (const std::string& arg : args) result.command += " '" + arg + "'";
  // The counter goes up before use, so the first log is numbered 1 and repeated runs of one
  // program keep separate logs.
  const fs::path log = logs_ / (std::to_string(++runs_) + "-" + program.filename().string() + ".log");

  // Only what the tools need: this home, and a fixed locale, whatever the caller's environment
  // holds (no DISPLAY, no ARDOUR_* or XDG_* of the user's). The scanner finds Ardour's libraries
  // beside itself; the wrapper scripts set the same folder for the other tools.
  const char* path = std::getenv("PATH");
  const std::vector<std::string> environment = {
      "HOME=" + home_.string(),
      "PATH=" + std::string(path != nullptr && *path != '\0' ? path : "/usr/bin:/bin"),
      "XDG_CONFIG_HOME=" + (home_ / ".config").string(),
      "XDG_CACHE_HOME=" + (home_ / ".cache").string(),
      "XDG_DATA_HOME=" + (home_ / ".local" / "share").string(),
      "TMPDIR=" + (home_ / "tmp").string(),
      "LC_ALL=C.UTF-8",
      "LD_LIBRARY_PATH=" + programs_.scanner.parent_path().string(),
  };
  // The pointer arrays borrow the strings' storage, so environment, programText and args must stay
  // unchanged until the spawn call. Both arrays need the closing null pointer.
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const std::string programText = program.string();
  std::vector<char*> argv{const_cast<char*>(programText.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // Writing to a file rather than a pipe means the child cannot stall on a full pipe while this
  // process only polls.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // This must follow the opening of the log, so that stderr duplicates the log and not the
  // caller's stdout.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = -1;
  const int spawned = posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so that value goes to strerror instead of errno.
  if (spawned != 0) {
    result.output = std::string("posix_spawn: ") + std::strerror(spawned);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    // WNOHANG makes the call return 0 at once while the child still runs, which leads on to the
    // deadline check and the short sleep.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      // This blocking wait reaps the killed child, so it does not linger as a zombie.
      waitpid(child, &status, 0);
      result.timedOut = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After a timeout neither field is filled in, so the kill sent from here is not reported as the
  // program's own end.
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (!result.timedOut && WIFSIGNALED(status)) result.signal = WTERMSIG(status);

  result.output = readText(log);
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    // Only a prefix at the very start of a line counts: "RESULT done" is stored as "done", the
    // value finished() looks for last.
    if (line.rfind(kResultPrefix, 0) == 0) result.results.push_back(line.substr(std::strlen(kResultPrefix)));
  }
  return result;
}

}  // namespace riser::ardourtest
