#pragma once
// The file dialogs as dialog programs show them: which program to try first, the command line
// that shows a request with the same title, filter, proposed name, folder and overwrite
// question as the Windows dialog, and how the program's exit and output become a result.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/window_services.h"
#include "gui_x11/child_process.h"

namespace riser {

enum class DialogProgram { zenity, kdialog };

/// The program's file name, as found on PATH.
const char* programName(DialogProgram program);

/// The order to try the programs in: kdialog first on a KDE desktop (XDG_CURRENT_DESKTOP lists
/// KDE), zenity first everywhere else.
std::array<DialogProgram, 2> dialogProgramOrder(std::string_view currentDesktop);

/// The arguments after the program's name that show `request`, transient for the X window
/// `attachTo` (0 for none).
std::vector<std::string> dialogArguments(DialogProgram program, const FileDialogRequest& request,
                                         unsigned long attachTo);

/// The result of a dialog program that ended as `exit` after writing `output`: the chosen path
/// on exit code 0 (an empty answer chose nothing), cancelled on 1, failed otherwise.
FileDialogResult dialogResult(const ChildExit& exit, std::string_view output);

}  // namespace riser
