#pragma once
// One file dialog shown by a dialog program (zenity or kdialog, the first found on PATH) in a
// child process with the host's libraries out of its environment. Nothing waits for it: its
// output pipe is one more descriptor in the host's run loop and a slow timer asks whether it has
// ended; its result is reported from there. Destroying the run ends a program still open.

#include <functional>
#include <memory>
#include <string>

#include "editor/window_services.h"
#include "gui_x11/dialog_command.h"
#include "pluginterfaces/gui/iplugview.h"

namespace riser {

class ChildProcess;
class RunLoopFd;
class RunLoopTimer;

class FileDialogRun {
 public:
  using Done = std::function<void(const FileDialogResult& result)>;

  /// Starts the dialog for `request`, transient for the X window `attachTo` (0 for none), in
  /// `environment` (the process's, as NAME=value strings ending in a null): the programs are
  /// looked up on its PATH, and the program gets it cleaned. On success `done` is called once,
  /// later, from the run loop; otherwise the run is null and `failure` tells why: unavailable
  /// when no dialog program is installed, failed when it did not start (`done` is never called).
  static std::unique_ptr<FileDialogRun> start(Steinberg::Linux::IRunLoop& loop, const FileDialogRequest& request,
                                              unsigned long attachTo, const char* const* environment, Done done,
                                              FileDialogResult& failure);
  /// Ends a program still open, without a report.
  ~FileDialogRun();
  FileDialogRun(const FileDialogRun&) = delete;
  FileDialogRun& operator=(const FileDialogRun&) = delete;

  DialogProgram program() const { return program_; }
  /// The program's process id (tests watch it end).
  int pid() const;

 private:
  FileDialogRun(DialogProgram program, Done done);
  void readOutput();
  /// Reports once the program has ended; nothing of the run may be touched after a report.
  void checkEnded();

  DialogProgram program_;
  Done done_;
  std::string output_;
  std::unique_ptr<ChildProcess> child_;
  std::unique_ptr<RunLoopFd> outputHandler_;
  std::unique_ptr<RunLoopTimer> exitTimer_;
};

}  // namespace riser
