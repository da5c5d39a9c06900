#include "app/services.h"

#include "app/code_analysis_dialog.h"
#include "app/filechooser.h"
#include "app/msgbox.h"
#include "core/shell_windows.h"
#include "platform/qt_front.h"

namespace kelm {

void RegisterShellWindows() {
  ShellWindows.getDirOrFile = [](int mode) { return Kelm_GetDirOrFile(mode); };
  ShellWindows.showHelp = ShowHelp;
}

void RegisterServiceDialogs() {
  RegisterShellWindows();
  platform::QtFront& front = platform::ProgramFront();
  front.SetHandler(platform::QuestionKind::MyMessage, ShowMsgBoxDialog);
  front.SetHandler(platform::QuestionKind::FileDialog, ShowCommonDialog);
  InstallCodeAnalysisDialog();
}

}  // namespace kelm
