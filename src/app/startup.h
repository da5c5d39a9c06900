// Start-up of the program.
#pragma once
#include <string>
#include <vector>

#include "core/shell.h"

namespace kelm {

constexpr int kKeepRunning = -1;
// Exit statuses of a start-up that leaves nothing running.
constexpr int kExitQuit = 0;            // the user chose to quit (or to end the program)
constexpr int kExitAlreadyRunning = 1;  // another instance runs
constexpr int kExitAborted = 2;         // a step was aborted; the error is logged
constexpr int kExitUnanswered = 3;      // unattended, the start-up needed an answer; the question is logged

// Runs the start-up with the program's arguments (without the program name):
// returns kKeepRunning when the main window is up, else the exit status.
// Unattended (/NOS, or NoStop=Yes in the settings file, which is read for it
// before the first question: the settings file named by /INI, or the usual one),
// the start-up shows no box: each question is answered as its close box would
// answer it and written to the error log. A QApplication must exist.
int Main(const std::vector<std::string>& args, int variant);

// Locates the settings file from the command line, asking when the file given
// with /INI is missing; "" when the user cancels. The answer "DEFAULTS" (Enter)
// keeps the name given, or the usual settings file in the program's folder when
// /INI named none; unattended, that is taken without asking.
std::string LocateSettingsFile(const CommandLine& args);

}  // namespace kelm
