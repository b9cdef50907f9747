/*
 * Turns a file dialog request into a command line for zenity or kdialog, and the program's ending
 * into a result. Nothing here keeps state or starts a process: FileDialogRun takes the order for
 * the desktop, starts the first program it finds with the arguments built here, and hands back the
 * exit and collected output once the child has ended.
 */
#include "gui_x11/dialog_command.h"

#include <string>

namespace riser {
namespace {

/// Where the dialog starts: the proposed file in the folder, or the folder itself (a trailing
/// slash tells both programs it is a folder).
std::string startPath(const FileDialogRequest& request) {
  if (request.initialFolder.empty()) return request.initialName.string();
  // Appending an empty path adds the separator: "/home/a" becomes "/home/a/".
  if (request.initialName.empty()) return (request.initialFolder / "").string();
  return (request.initialFolder / request.initialName).string();
}

// Both programs take the patterns of one filter separated by blanks.
std::string joinedPatterns(const FileDialogRequest& request) {
  std::string joined;
  // Extensions come without a dot: "wav" and "mp3" give "*.wav *.mp3".
  for (const std::string& extension : request.extensions) joined += (joined.empty() ? "*." : " *.") + extension;
  return joined;
}

}  // namespace

const char* programName(DialogProgram program) {
  return program == DialogProgram::kdialog ? "kdialog" : "zenity";
}

std::array<DialogProgram, 2> dialogProgramOrder(std::string_view currentDesktop) {
  // A colon-separated list, such as "KDE" or "ubuntu:GNOME".
  while (!currentDesktop.empty()) {
    const std::size_t end = currentDesktop.find(':');
    if (currentDesktop.substr(0, end) == "KDE") return {DialogProgram::kdialog, DialogProgram::zenity};
    // The last entry has no colon; without the npos case, end + 1 would wrap to 0 and the loop
    // would never finish.
    currentDesktop = end == std::string_view::npos ? std::string_view{} : currentDesktop.substr(end + 1);
  }
  return {DialogProgram::zenity, DialogProgram::kdialog};
}

std::vector<std::string> dialogArguments(DialogProgram program, const FileDialogRequest& request,
                                         unsigned long attachTo) {
  const std::string start = startPath(request);
  std::vector<std::string> arguments;
  if (program == DialogProgram::zenity) {
    arguments = {"--file-selection", "--title=" + request.title};
    if (request.kind == FileDialogKind::save) {
      arguments.emplace_back("--save");
      arguments.emplace_back("--confirm-overwrite");
    }
    if (!start.empty()) arguments.push_back("--filename=" + start);
    if (!request.extensions.empty()) {
      arguments.push_back("--file-filter=" + request.filterDescription + " | " + joinedPatterns(request));
    }
    if (attachTo != 0) arguments.push_back("--attach=" + std::to_string(attachTo));
    return arguments;
  }
  // kdialog asks before overwriting on its own.
  arguments = {"--title", request.title};
  if (attachTo != 0) {
    arguments.emplace_back("--attach");
    arguments.push_back(std::to_string(attachTo));
  }
  arguments.emplace_back(request.kind == FileDialogKind::save ? "--getsavefilename" : "--getopenfilename");
  arguments.push_back(start.empty() ? std::string(".") : start);
  // The reverse of zenity's order: "*.wav|Audio" here, "Audio | *.wav" there.
  if (!request.extensions.empty()) arguments.push_back(joinedPatterns(request) + "|" + request.filterDescription);
  return arguments;
}

FileDialogResult dialogResult(const ChildExit& exit, std::string_view output) {
  // The code counts only if the child exited by itself.
  if (!exit.exited || (exit.code != 0 && exit.code != 1)) return FileDialogResult{FileDialogOutcome::failed, {}};
  if (exit.code == 1) return FileDialogResult{FileDialogOutcome::cancelled, {}};
  // The path and one newline.
  if (!output.empty() && output.back() == '\n') output.remove_suffix(1);
  // Only one newline was removed, so "\n" alone ends here, while a file name that itself ends in a
  // newline keeps its own.
  if (output.empty()) return FileDialogResult{FileDialogOutcome::cancelled, {}};
  return FileDialogResult{FileDialogOutcome::chosen, std::filesystem::path(std::string(output))};
}

}  // namespace riser
