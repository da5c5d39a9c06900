// The shell's windows that the lower layers open: the file chooser and the help
// viewer. The shell installs them when it starts; a layer below it reaches them
// only through this table.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace kelm {

struct ShellWindowTable {
  std::function<std::string(int mode)> getDirOrFile;           // the file chooser
  std::function<void(QWidget* caller, int32_t context)> showHelp;  // the help viewer
};
extern ShellWindowTable ShellWindows;

// The file chooser of the given mode: the chosen full path, or "" when the user
// cancelled or no chooser is installed.
std::string ChooseDirOrFile(int mode);
// Shows a help topic for the calling window; does nothing when no viewer is installed.
void ShowHelpTopic(QWidget* caller, int32_t context);

}  // namespace kelm
