#include "core/shell_windows.h"

namespace kelm {

ShellWindowTable ShellWindows;

std::string ChooseDirOrFile(int mode) { return ShellWindows.getDirOrFile ? ShellWindows.getDirOrFile(mode) : std::string(); }

void ShowHelpTopic(QWidget* caller, int32_t context) {
  if (ShellWindows.showHelp) ShellWindows.showHelp(caller, context);
}

}  // namespace kelm
