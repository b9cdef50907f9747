#pragma once
// Programs started from the editor, none of which the host's thread ever waits on.
//
// ChildProcess: a program whose standard output comes through a non-blocking pipe, started in a
// process group of its own with default signal handling and no descriptor of the host but its
// three standard ones; its exit is asked for without waiting. DetachedProgram: a program that is
// not even our child (a double fork), for opening a folder in the file manager.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace riser {

/// How a child process ended: its exit code, or the signal that ended it.
struct ChildExit {
  bool exited = false;  // exited with `code`; otherwise ended by a signal
  int code = 0;

  bool operator==(const ChildExit&) const = default;
};

class ChildProcess {
 public:
  /// Starts `program` with `arguments` after its name and exactly `environment`, standard input
  /// from /dev/null. started() is false when it could not be started.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment);
  /// Ends the program if it still runs (see end) and closes the pipe.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  /// The pipe's reading end, or -1 once the output has ended.
  int outputFd() const { return output_; }

  /// Appends what the program has written so far, without waiting; false once its output has
  /// ended (the pipe is then closed).
  bool readOutput(std::string& into);
  /// How the program ended, once it has; asked without waiting, and reaped then.
  std::optional<ChildExit> poll();
  /// Kills the program's whole process group and reaps it. That wait is only for the kernel to
  /// take down a killed process, never for the program itself.
  void end();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool reaped_ = false;
};

/// Starts `program` with `arguments` in a session of its own, as a grandchild that the system
/// adopts at once (no zombie is ever left, nothing is waited for but the intermediate process,
/// which exits right away), with standard streams on /dev/null. False when it could not start.
bool startDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment);

}  // namespace riser
