// Start-up of the program.
#pragma once
#include <string>
#include <vector>

#include "core/shell.h"

namespace kelm {

constexpr int kKeepRunning = -1;

// Runs the start-up with the program's arguments (without the program name):
// returns kKeepRunning when the main window is up, else the exit status.
// A QApplication must exist.
int Main(const std::vector<std::string>& args, int variant);

// Locates the settings file from the command line, asking when the file given
// with /INI is missing; "" when the user cancels.
std::string LocateSettingsFile(const CommandLine& args);

// Runs the close path of the main window when the process is asked to end
// (SIGTERM or the desktop session ending).
void InstallShutdownHandlers();

}  // namespace kelm
