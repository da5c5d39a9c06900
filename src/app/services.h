// Shell services the start-up and the main window call: help, window positions,
// recent files, the splash screen. The full interfaces are in help.h, winpos.h,
// recent.h, about.h, msgbox.h, filechooser.h, tabstrip.h and core/progress.h.
#pragma once
#include <cstdint>

class QWidget;
class QMenu;

namespace kelm {

// Locates the help file; true when found.
bool FindHelpFile();
// Shows help topic context for the calling window.
void ShowHelp(QWidget* caller, int32_t context);
// Closes the help window.
void CloseHelp();
// Notes the work area.
void GetWorkArea();
// action 0 restores window from its slot, 1 saves it into the slot.
void GetPut_WindowStatus(int action, QWidget* window, int slot);
// Fills the recent-files part of the File menu from item startIndex on.
void ShowRecentFilesMenu(QMenu* fileMenu, int startIndex);
// The About box as splash screen.
void ShowSplash();
void CloseSplash();
// The window the font table is measured with (the splash screen while it shows).
QWidget* SplashWindow();

// Installs the file chooser and the help viewer for the layers below the shell.
void RegisterShellWindows();

// Registers the program's own dialogs with the running program's dialog front:
// the message box with its check box and the common dialogs (and the shell's windows).
void RegisterServiceDialogs();

}  // namespace kelm
