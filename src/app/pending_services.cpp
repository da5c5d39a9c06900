// Shell services that do nothing yet.
#include "app/services.h"

namespace kelm {

bool FindHelpFile() { return false; }
void ShowHelp(QWidget*, int32_t) {}
void CloseHelp() {}
void GetWorkArea() {}
void GetPut_WindowStatus(int, QWidget*, int) {}
void ShowRecentFilesMenu(QMenu*, int) {}
void ShowSplash() {}
void CloseSplash() {}
QWidget* SplashWindow() { return nullptr; }

}  // namespace kelm
