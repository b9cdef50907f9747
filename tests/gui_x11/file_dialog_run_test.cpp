// File dialogs run as child processes in the test host's run loop, with stub dialog programs
// on a PATH of the test's own: results, a missing program, the cleaned environment, a dialog
// closed while open, and folders opened by a detached xdg-open.

#include "gui_x11/file_dialog_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "gui_x11/child_process.h"
#include "gui_x11/run_loop_registration.h"
#include "host/run_loop_linux.h"
#include "support/stub_programs.h"

namespace riser {
namespace {

using test::lines;
using test::readText;
using test::StubPrograms;

// Runs shell scripts in place of the dialog programs and follows them through the test host's run
// loop. A test writes a script under the program's name, starts a run with an environment whose
// PATH leads to it, and turns the loop until the callback has put a result into reports. The
// scripts also leave their arguments, environment and process id in files for the tests to read.
// After each fixture test the loop must have no complaints and the process no children. The
// detached start is tested without a run loop, by polling for files.
constexpr int kWait = 10000;

/// Whether a process of this id still exists (a zombie counts).
bool processExists(int pid) { return kill(pid, 0) == 0 || errno != ESRCH; }

// Also used to compute the expected arguments, so the command line a stub receives is compared
// with dialogArguments for the same request.
FileDialogRequest saveRequest() {
  FileDialogRequest request;
  request.kind = FileDialogKind::save;
  request.title = "Save a preset";
  request.filterDescription = "Presets (*.ascpreset)";
  request.extensions = {"ascpreset"};
  request.initialFolder = "/home/u/presets";
  request.initialName = "My Riser.ascpreset";
  return request;
}

class FileDialogRunTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Ends the run before the checks below, and while reports still exists: reports is declared
    // after run, so it would be destroyed first, and the callback refers to it.
    run.reset();
    EXPECT_EQ(loop.problems(), std::vector<std::string>{});
    // No child of this process is left, running or as a zombie.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    // waitpid would give 0 for a child still running and an id for a zombie; -1 with ECHILD means
    // that there is neither.
    EXPECT_EQ(errno, ECHILD);
  }

  void start(const FileDialogRequest& request = saveRequest(), const std::vector<std::string>& extra = {}) {
    FileDialogResult failure;
    // 4242 is a made-up window id that the tests look for in the arguments. A previous run is
    // destroyed only after the new one has started, by the assignment.
    run = FileDialogRun::start(loop, request, 4242, stubs.environment(extra),
                               [&](const FileDialogResult& result) { reports.push_back(result); }, failure);
    ASSERT_NE(run, nullptr) << "no run started";
  }
  bool reported() {
    // Returns at once if reports already holds something, so a test that starts a second run has
    // to clear it first.
    return loop.runUntil([&] { return !reports.empty(); }, kWait);
  }

  host::PollRunLoop loop;
  StubPrograms stubs;
  std::unique_ptr<FileDialogRun> run;
  std::vector<FileDialogResult> reports;
};

TEST_F(FileDialogRunTest, ReportsThePathTheProgramPrintsInPieces) {
  // The pause splits the path over two writes, and the first piece ends in a blank that must
  // survive the joining. sleep is called by its full path because PATH holds only the stubs'
  // folder.
  stubs.write("zenity", "printf '/home/u/presets/Big '; /bin/sleep 0.1; printf 'Drop.ascpreset\\n'; exit 0");
  start();
  ASSERT_TRUE(reported());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].outcome, FileDialogOutcome::chosen);
  EXPECT_EQ(reports[0].path, "/home/u/presets/Big Drop.ascpreset");
  EXPECT_EQ(lines(readText(stubs.file("args"))), dialogArguments(DialogProgram::zenity, saveRequest(), 4242));
  // Goes on after the report, so that a second one would show up before the counts are checked.
  loop.runFor(150);
  EXPECT_EQ(reports.size(), 1u) << "one report only";
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
  EXPECT_EQ(loop.timerCount(), 0u);
}

TEST_F(FileDialogRunTest, TheProgramGetsTheHostsEnvironmentWithoutItsLibraries) {
  stubs.write("zenity", "exit 1");
  start();
  ASSERT_TRUE(reported());
  const std::vector<std::string> environment = lines(readText(stubs.file("env")));
  const auto has = [&](const std::string& entry) {
    return std::find(environment.begin(), environment.end(), entry) != environment.end();
  };
  EXPECT_TRUE(has("DISPLAY=:77"));
  EXPECT_TRUE(has("PATH=" + stubs.bin().string()));
  for (const std::string& entry : environment) {
    // rfind with position 0 can match only at the start of the entry, so this tests the variable's
    // name and not its value.
    EXPECT_NE(entry.rfind("LD_LIBRARY_PATH=", 0), 0u) << entry;
    EXPECT_NE(entry.rfind("LD_PRELOAD=", 0), 0u) << entry;
  }
}

struct EndingCase {
  const char* name;
  // The shell commands of the stub. None of them prints to standard output, so the path is empty
  // for each ending.
  const char* body;
  FileDialogOutcome outcome;
};

class FileDialogEndings : public FileDialogRunTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(FileDialogEndings, BecomeTheirResult) {
  stubs.write("zenity", GetParam().body);
  start();
  ASSERT_TRUE(reported());
  EXPECT_EQ(reports[0].outcome, GetParam().outcome);
  EXPECT_TRUE(reports[0].path.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDialogEndings,
    ::testing::Values(EndingCase{"Cancelled", "exit 1", FileDialogOutcome::cancelled},
                      EndingCase{"Failed", "printf 'Gtk-WARNING: cannot open display\\n' >&2; exit 255",
                                 FileDialogOutcome::failed},
                      EndingCase{"Crashed", "kill -SEGV $$", FileDialogOutcome::failed},
                      // The output closed early, the exit later: the timer sees it.
                      EndingCase{"ClosesItsOutputFirst", "exec >&-; /bin/sleep 0.3; exit 1",
                                 FileDialogOutcome::cancelled}),
    [](const ::testing::TestParamInfo<EndingCase>& ending) { return ending.param.name; });

TEST_F(FileDialogRunTest, KdialogServesWhenZenityIsMissingAndFirstOnKde) {
  // Without an exit command the script ends with printf's status, 0, which makes this a choice.
  // zenity comes first here but does not exist, so the second program in the order is used.
  stubs.write("kdialog", "printf '/k/chosen.ascpreset\\n'");
  start();
  EXPECT_EQ(run->program(), DialogProgram::kdialog);
  ASSERT_TRUE(reported());
  EXPECT_EQ(reports[0].path, "/k/chosen.ascpreset");
  EXPECT_EQ(lines(readText(stubs.file("args"))), dialogArguments(DialogProgram::kdialog, saveRequest(), 4242));

  // Now both programs exist, and only the desktop variable decides between them.
  stubs.write("zenity", "exit 1");
  reports.clear();
  start(saveRequest(), {"XDG_CURRENT_DESKTOP=KDE"});
  EXPECT_EQ(run->program(), DialogProgram::kdialog);
  ASSERT_TRUE(reported());
  reports.clear();
  start();
  EXPECT_EQ(run->program(), DialogProgram::zenity);
  ASSERT_TRUE(reported());
}

TEST_F(FileDialogRunTest, NoDialogProgramIsReportedAsSuch) {
  FileDialogResult failure;
  bool called = false;
  run = FileDialogRun::start(loop, saveRequest(), 0, stubs.environment(),
                             [&](const FileDialogResult&) { called = true; }, failure);
  EXPECT_EQ(run, nullptr);
  // A failed start is told through the last parameter, before there is a run; the callback stays
  // unused.
  EXPECT_EQ(failure.outcome, FileDialogOutcome::unavailable);
  EXPECT_FALSE(called);
  EXPECT_EQ(loop.eventHandlerCount(), 0u);
}

TEST_F(FileDialogRunTest, TheRunLoopGoesOnWhileTheDialogIsOpenAndClosingEndsIt) {
  // exec replaces the shell by sleep, so the process the run knows is the one that has to end,
  // with no grandchild left over.
  stubs.write("zenity", "exec /bin/sleep 60");
  start();
  int ticks = 0;
  // A timer of someone else on the same loop: its ticks show that waiting for the dialog does not
  // block the host.
  RunLoopTimer other(loop, 5, [&] { ++ticks; });
  ASSERT_TRUE(loop.runUntil([&] { return ticks >= 3 && std::filesystem::exists(stubs.file("pid")); }, kWait));
  EXPECT_TRUE(reports.empty());
  const int pid = run->pid();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(processExists(pid));

  // The editor closes while the dialog is open.
  run.reset();
  // A zombie would still count as existing, so this also shows that the run waited for its child.
  EXPECT_FALSE(processExists(pid)) << "ended and reaped";
  loop.runFor(50);
  EXPECT_TRUE(reports.empty()) << "no report after closing";
}

TEST_F(FileDialogRunTest, AReportThatEndsTheRunIsSafe) {
  stubs.write("zenity", "exit 1");
  FileDialogResult failure;
  run = FileDialogRun::start(loop, saveRequest(), 0, stubs.environment(),
                             [&](const FileDialogResult& result) {
                               reports.push_back(result);
                               // Destroys the run from inside its own callback, so the run may not
                               // touch its members after that call. The result is copied first,
                               // while the reference is certain to be valid.
                               run.reset();
                             },
                             failure);
  ASSERT_NE(run, nullptr);
  ASSERT_TRUE(reported());
  EXPECT_EQ(run, nullptr);
}

TEST(DetachedPrograms, StartWithoutWaitingAndAreNeverOurChildren) {
  StubPrograms stubs;
  // The stub waits until the test lets it go, so it is still running when startDetached returns.
  stubs.write("xdg-open", "while [ ! -e '" + stubs.file("release").string() + "' ]; do /bin/sleep 0.02; done");
  const char* const* environment = stubs.environment();
  std::vector<std::string> cleaned;
  for (const char* const* e = environment; *e != nullptr; ++e) cleaned.emplace_back(*e);
  ASSERT_TRUE(startDetached(stubs.bin() / "xdg-open", {"/home/u/presets folder"}, cleaned));

  // No child of ours is left behind, not even the intermediate one.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  // Polls for at most 500 times 10 ms, 5 seconds, as no run loop reports on a detached program.
  for (int i = 0; i < 500 && !std::filesystem::exists(stubs.file("pid")); ++i) usleep(10000);
  const std::string pid = readText(stubs.file("pid"));
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(processExists(std::stoi(pid))) << "still waiting for its release";
  // The blank in the folder's name must not split it into two arguments.
  EXPECT_EQ(lines(readText(stubs.file("args"))), std::vector<std::string>{"/home/u/presets folder"});
  std::ofstream(stubs.file("release")) << "go";
  for (int i = 0; i < 500 && processExists(std::stoi(pid)); ++i) usleep(10000);

  EXPECT_FALSE(startDetached(stubs.bin() / "missing", {}, cleaned));
  // This file exists and is executable, so the failure comes only from the exec, which cannot find
  // the interpreter.
  std::ofstream(stubs.bin() / "broken") << "#!/nonexistent/interpreter\n";
  chmod((stubs.bin() / "broken").c_str(), 0755);
  EXPECT_FALSE(startDetached(stubs.bin() / "broken", {}, cleaned)) << "an exec that fails is a failure";
  // Failed starts must not leave a child behind either.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
}  // namespace riser
