#include "gui_x11/file_dialog_run.h"

#include <utility>

#include "gui_x11/child_environment.h"
#include "gui_x11/child_process.h"
#include "gui_x11/run_loop_registration.h"

namespace riser {
namespace {

// How often the run asks whether the program has ended, besides when its output ends.
constexpr std::uint64_t kExitPollMs = 100;

}  // namespace

std::unique_ptr<FileDialogRun> FileDialogRun::start(Steinberg::Linux::IRunLoop& loop, const FileDialogRequest& request,
                                                    unsigned long attachTo, const char* const* environment,
                                                    Done done, FileDialogResult& failure) {
  failure = FileDialogResult{FileDialogOutcome::failed, {}};
  const std::string_view path = environmentValue(environment, "PATH");
  for (const DialogProgram program : dialogProgramOrder(environmentValue(environment, "XDG_CURRENT_DESKTOP"))) {
    const std::filesystem::path file = findProgram(programName(program), path);
    if (file.empty()) continue;
    std::unique_ptr<FileDialogRun> run(new FileDialogRun(program, std::move(done)));
    run->child_ = std::make_unique<ChildProcess>(file, dialogArguments(program, request, attachTo),
                                                 childEnvironment(environment));
    if (!run->child_->started()) return nullptr;
    FileDialogRun* self = run.get();
    run->outputHandler_ = std::make_unique<RunLoopFd>(loop, run->child_->outputFd(), [self] { self->readOutput(); });
    run->exitTimer_ = std::make_unique<RunLoopTimer>(loop, kExitPollMs, [self] { self->checkEnded(); });
    if (!run->outputHandler_->registered() || !run->exitTimer_->registered()) return nullptr;
    return run;
  }
  failure.outcome = FileDialogOutcome::unavailable;
  return nullptr;
}

FileDialogRun::FileDialogRun(DialogProgram program, Done done) : program_(program), done_(std::move(done)) {}

FileDialogRun::~FileDialogRun() {
  // Out of the run loop before the descriptor closes with the child.
  outputHandler_.reset();
  exitTimer_.reset();
  child_.reset();
}

int FileDialogRun::pid() const { return child_ != nullptr ? child_->pid() : -1; }

void FileDialogRun::readOutput() {
  if (child_->readOutput(output_)) return;
  // The end of the output: a closed pipe stays readable, so its handler goes now.
  outputHandler_.reset();
  checkEnded();
}

void FileDialogRun::checkEnded() {
  const std::optional<ChildExit> exit = child_->poll();
  if (!exit) return;
  // Whatever the program wrote just before it ended.
  if (outputHandler_ != nullptr) {
    child_->readOutput(output_);
    outputHandler_.reset();
  }
  exitTimer_.reset();
  const FileDialogResult result = dialogResult(*exit, output_);
  const Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(result);
}

}  // namespace riser
