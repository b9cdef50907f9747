// The file dialogs' command lines and results, the environment a dialog program gets, and
// finding a program on PATH.

#include "gui_x11/dialog_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "gui_x11/child_environment.h"
#include "temp_folder.h"

namespace riser {
namespace {

// Checks, without starting a dialog, the functions that turn a request into a command line, a
// child's exit and output into a result, and environment strings into the choice and place of a
// program. Commands and results are tables: gtest runs one test body per row and names each run by
// the row's first field. The two helpers below build the requests for the command table. The
// environment tests pass plain arrays, but the search on PATH needs real files and makes them in a
// temporary folder.
FileDialogRequest request(bool forSaving, const char* folder, const char* name) {
  FileDialogRequest r;
  r.kind = forSaving ? FileDialogKind::save : FileDialogKind::open;
  r.title = forSaving ? "Save a preset - choose a name" : "Load a preset";
  r.filterDescription = "Presets (*.ascpreset)";
  r.extensions = {"ascpreset"};
  r.initialFolder = folder;
  r.initialName = name;
  return r;
}

// Both programs separate one filter's patterns by blanks.
FileDialogRequest twoPatterns(FileDialogRequest r) {
  // Description and patterns change together because both end up in one filter argument: zenity
  // takes "description | *.a *.b", kdialog "*.a *.b|description". The extensions are stored bare,
  // and the command line adds the "*.".
  r.filterDescription = "Presets (*.a, *.b)";
  r.extensions = {"a", "b"};
  return r;
}

struct CommandCase {
  // Becomes part of the test's name, so it must be unique in its table and hold only letters,
  // digits and underscores.
  const char* name;
  DialogProgram program;
  FileDialogRequest request;
  // The id of the window the dialog belongs to; with 0 the rows expect no attach argument.
  unsigned long attachTo;
  // The arguments after the program's name, in order.
  std::vector<std::string> expected;
};

class DialogCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(DialogCommands, ShowTheRequestAsTheWindowsDialogDoes) {
  const CommandCase& c = GetParam();
  // Whole vectors are compared, so an extra, missing or moved argument fails. Each element is one
  // argument, which is why the blank in "My Riser.ascpreset" needs no quoting.
  EXPECT_EQ(dialogArguments(c.program, c.request, c.attachTo), c.expected);
}

// Folder and name join into the start path. With an empty name, "/p" becomes "/p/", so the slash
// marks it as a folder to start in and not as a file called p. Without a folder kdialog gets ".",
// because its start path is positional and the filter has to follow it.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogCommands,
    ::testing::Values(
        CommandCase{"ZenitySave",
                    DialogProgram::zenity,
                    request(true, "/home/u/presets", "My Riser.ascpreset"),
                    4194305,
                    {"--file-selection", "--title=Save a preset - choose a name", "--save", "--confirm-overwrite",
                     "--filename=/home/u/presets/My Riser.ascpreset", "--file-filter=Presets (*.ascpreset) | *.ascpreset",
                     "--attach=4194305"}},
        CommandCase{"ZenityLoadStartsInTheFolder",
                    DialogProgram::zenity,
                    request(false, "/home/u/presets", ""),
                    0,
                    {"--file-selection", "--title=Load a preset", "--filename=/home/u/presets/",
                     "--file-filter=Presets (*.ascpreset) | *.ascpreset"}},
        CommandCase{"ZenityFilterOfTwoPatterns",
                    DialogProgram::zenity,
                    twoPatterns(request(false, "/p", "")),
                    0,
                    {"--file-selection", "--title=Load a preset", "--filename=/p/",
                     "--file-filter=Presets (*.a, *.b) | *.a *.b"}},
        CommandCase{"KdialogFilterOfTwoPatterns",
                    DialogProgram::kdialog,
                    twoPatterns(request(false, "/p", "")),
                    0,
                    {"--title", "Load a preset", "--getopenfilename", "/p/", "*.a *.b|Presets (*.a, *.b)"}},
        CommandCase{"KdialogSave",
                    DialogProgram::kdialog,
                    request(true, "/home/u/presets", "My Riser.ascpreset"),
                    77,
                    {"--title", "Save a preset - choose a name", "--attach", "77", "--getsavefilename",
                     "/home/u/presets/My Riser.ascpreset", "*.ascpreset|Presets (*.ascpreset)"}},
        CommandCase{"KdialogLoadWithoutAFolder",
                    DialogProgram::kdialog,
                    request(false, "", ""),
                    0,
                    {"--title", "Load a preset", "--getopenfilename", ".", "*.ascpreset|Presets (*.ascpreset)"}}),
    [](const ::testing::TestParamInfo<CommandCase>& command) { return command.param.name; });

struct ResultCase {
  const char* name;
  // Written as {ended by an exit, number}: {true, 5} is exit code 5, while {false, 9} is a process
  // that was killed.
  ChildExit exit;
  std::string output;
  FileDialogOutcome outcome;
  // Empty unless the outcome is chosen, even when the program printed a path.
  std::string path;
};

class DialogResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(DialogResults, FollowTheExitAndTheOutput) {
  const ResultCase& c = GetParam();
  const FileDialogResult result = dialogResult(c.exit, c.output);
  EXPECT_EQ(result.outcome, c.outcome);
  // Compared as raw bytes: the \xFF in one row is not valid UTF-8 and must still come through
  // unchanged.
  EXPECT_EQ(result.path.string(), c.path);
}

// The exit is judged before the output: code 255 with "/a/b\n" fails and drops the path. With code
// 0 one newline is cut off, so "/a/b\n\n" gives "/a/b\n", as a file name may end in a newline, and
// a lone "\n" leaves nothing and counts as cancelled.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogResults,
    ::testing::Values(
        ResultCase{"Chosen", {true, 0}, "/home/u/My Riser.ascpreset\n", FileDialogOutcome::chosen,
                   "/home/u/My Riser.ascpreset"},
        ResultCase{"ChosenWithoutANewline", {true, 0}, "/a/b.ascpreset", FileDialogOutcome::chosen, "/a/b.ascpreset"},
        ResultCase{"OnlyOneNewlineIsTheProgramsOwn", {true, 0}, "/a/b\n\n", FileDialogOutcome::chosen, "/a/b\n"},
        ResultCase{"BytesAsTheyCame", {true, 0}, "/a/R\xC3\xBC\xFF.ascpreset\n", FileDialogOutcome::chosen,
                   "/a/R\xC3\xBC\xFF.ascpreset"},
        ResultCase{"NothingChosen", {true, 0}, "\n", FileDialogOutcome::cancelled, ""},
        ResultCase{"Cancelled", {true, 1}, "", FileDialogOutcome::cancelled, ""},
        ResultCase{"ZenitysTimeout", {true, 5}, "", FileDialogOutcome::failed, ""},
        ResultCase{"ZenitysError", {true, 255}, "/a/b\n", FileDialogOutcome::failed, ""},
        ResultCase{"NotStarted", {true, 127}, "", FileDialogOutcome::failed, ""},
        ResultCase{"Killed", {false, 9}, "/a/b\n", FileDialogOutcome::failed, ""}),
    [](const ::testing::TestParamInfo<ResultCase>& result) { return result.param.name; });

TEST(DialogPrograms, KdialogComesFirstOnlyOnAKdeDesktop) {
  using P = std::array<DialogProgram, 2>;
  const P zenityFirst{DialogProgram::zenity, DialogProgram::kdialog};
  const P kdialogFirst{DialogProgram::kdialog, DialogProgram::zenity};
  EXPECT_EQ(dialogProgramOrder(""), zenityFirst);
  EXPECT_EQ(dialogProgramOrder("GNOME"), zenityFirst);
  EXPECT_EQ(dialogProgramOrder("ubuntu:GNOME"), zenityFirst);
  // The desktop variable is a list separated by colons and is matched by whole entries: "KDEish"
  // only begins with KDE, while "X-Generic:KDE" has it as its second entry.
  EXPECT_EQ(dialogProgramOrder("KDEish"), zenityFirst);
  EXPECT_EQ(dialogProgramOrder("KDE"), kdialogFirst);
  EXPECT_EQ(dialogProgramOrder("X-Generic:KDE"), kdialogFirst);
  EXPECT_STREQ(programName(DialogProgram::zenity), "zenity");
  EXPECT_STREQ(programName(DialogProgram::kdialog), "kdialog");
}

TEST(ChildEnvironment, DropsTheHostsLibraryPathsAndKeepsTheRest) {
  // Laid out like a process environment, with a null pointer as its end. LD_LIBRARY_PATHS checks
  // that the whole name up to "=" is compared, and NOVALUE that an entry without "=" is passed on.
  const char* environment[] = {"DISPLAY=:3",      "LD_LIBRARY_PATH=/opt/host/lib", "PATH=/usr/bin",
                               "LD_PRELOAD=x.so", "LD_LIBRARY_PATHS=kept",         "NOVALUE",
                               nullptr};
  EXPECT_EQ(childEnvironment(environment),
            (std::vector<std::string>{"DISPLAY=:3", "PATH=/usr/bin", "LD_LIBRARY_PATHS=kept", "NOVALUE"}));
  EXPECT_TRUE(childEnvironment(nullptr).empty());
  EXPECT_EQ(environmentValue(environment, "PATH"), "/usr/bin");
  EXPECT_EQ(environmentValue(environment, "LD_LIBRARY_PATH"), "/opt/host/lib");
  // A mere beginning of DISPLAY must not match; an absent variable reads as an empty string.
  EXPECT_EQ(environmentValue(environment, "DISPLA"), "");
  EXPECT_EQ(environmentValue(environment, "HOME"), "");
}

TEST(ChildEnvironment, FindsTheFirstExecutableFileOnThePath) {
  test::TempFolder temp;
  const std::filesystem::path a = temp.path() / "a";
  const std::filesystem::path b = temp.path() / "b";
  const std::filesystem::path c = temp.path() / "c";
  for (const auto& folder : {a, b, c}) std::filesystem::create_directory(folder);
  std::ofstream(a / "tool") << "not executable";
  std::filesystem::create_directory(b / "tool");  // a folder of that name
  std::ofstream(c / "tool") << "#!/bin/sh\n";
  // A stream creates its file without execute permission, so only this tool becomes a program.
  chmod((c / "tool").c_str(), 0755);

  // The double colon makes an empty entry between a and b. The search has to get past it, past the
  // plain file in a and past the folder in b, before it finds the tool in c.
  const std::string path = a.string() + "::" + b.string() + ":" + c.string();
  EXPECT_EQ(findProgram("tool", path), c / "tool");
  EXPECT_EQ(findProgram("tool", a.string()), std::filesystem::path());
  EXPECT_EQ(findProgram("other", path), std::filesystem::path());
  EXPECT_EQ(findProgram("tool", ""), std::filesystem::path());
}

}  // namespace
}  // namespace riser
