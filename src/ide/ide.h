// The Visual Basic IDE as the analysis and the bitmaps use it: the command set
// that starts, finds, activates and closes it; resaving binary sources; its
// document mode and project explorer; the automatic capture of design-time
// bitmaps. The IDE is another program, driven through the window system
// (platform/window_system.h) with keys in the send-keys notation.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/records.h"
#include "platform/window_system.h"

namespace kelm {

using platform::WindowHandle;

// ---------------------------------------------------------------------------
// The command set (ide/ide_control.cpp).

// Commands of VBControl.
namespace vbi {
constexpr int32_t IsOpenSpecific = -1, IsOpen = 0, CloseIfOpen = 1, Open = 2, Activate = 3, RefreshTitle = 4,
                  CloseSave = 5, CloseNoSave = 6;
}
// Indexes of the [VBKeys] strings (VBKeys in core/settings.h).
namespace vbkey {
constexpr int AppName = 0, LoadProjectName = 1, SaveTextName = 2, SaveFileAsName = 3, SaveAsText = 4,
              RestoreMin = 5, TopOfProjWin = 6, MakeDLLWindow = 7, Replace = 8, OpenCodeWindow = 9,
              CloseCodeWindow = 10, MakeExeWindow = 11, MakeExeName = 12, VBExit = 13, MinimizeWin = 14,
              DialogYes = 15, DialogNo = 16, SaveAsTextCaption = 17, SaveFileWinTitle = 18;
}
// IDE slots (VBVersionSlot).
namespace vbslot {
constexpr int32_t VB3 = 0, VB4_16 = 1, VB4_32 = 2, VB5 = 3, VB6 = 4;
}
inline constexpr const char* kIDEMainClass = "wndclass_desked_gsk";

// What the program knows of the IDE it drives.
struct IDELinkRec {
  WindowHandle IDEWindow = 0;  // main window; 0 while none has been found
  std::string IDETitle;
  int64_t IDEProcessId = 0;
  int64_t IDEProcessHandle = 0;
  std::string LoopName;  // "ELoop" or "NLoop" while a closing wait runs
  int32_t LastError = 0;
  std::vector<WindowHandle> OwnedSnapshot;
};
extern IDELinkRec IDELink;

// The IDE slot in use (0 VB3 to 4 VB6; -1 not settled).
int32_t VBVersionSlot();
// Runs one IDE command; arguments (Open only) are appended to the IDE's path and
// split into the program's arguments (never through a shell). True on success.
bool VBControl(int32_t command, const std::string& arguments = "");
// The first window of the process with that class (any class when empty): top
// level windows without a parent first; 0 when none.
WindowHandle FindProcessWindow(int64_t processId, const std::string& className);
std::string GetWindowTitle(WindowHandle window);
std::string GetWindowClass(WindowHandle window);
// The windows owned, directly or through owned windows, by the IDE's root window.
int32_t GetOwnedWindows(std::vector<WindowHandle>& list);
// mode 0 notes the IDE-owned windows (answers 0); mode 1 answers a window not
// noted then that looks like an IDE dialog (see the .cpp); 0 when none.
WindowHandle FindNewIDEDialog(int32_t mode, const std::string& text);
// The message of a dialog: its first static text that reads as one, else
// "hWnd=<handle>, no text available".
std::string GetDialogText(WindowHandle window);
// The entries of the VB3/VB4 project window's list into items(1 to count)
// (items[0] unused); the count, 0 when a window is missing.
int32_t GetIDEProjectList(std::vector<std::string>& items);
// The first child of class "MDIClient" (ignoring case); 0 when none.
WindowHandle FindMDIClient(WindowHandle window);
// Text typed literally in the send-keys notation: every character with a meaning
// there (+ ^ % ~ ( ) { } [ ]) is written in braces.
std::string EscapeSendKeys(const std::string& text);
// True while the IDE's main window is disabled: one of its modal dialogs is open.
bool IDEShowsDialog();
// Sends keys to the IDE: only when the window in front belongs to the started
// IDE; otherwise the IDE is brought to the front first, and when that fails
// nothing is sent. False when nothing was sent.
bool SendIDEKeys(const std::string& keys, bool wait);
// Sends keys to the IDE as one step of a run and waits until it has handled
// them: when they were not sent, or the IDE shows that it did not handle them
// (platform/window_system.h), raises err::kDeviceIO, so that the step fails
// through the error routine.
void SendIDEKeysInStep(const std::string& keys);

// ---------------------------------------------------------------------------
// Resaving binary sources and unexpected IDE dialogs (ide/resave.cpp,
// ide/vb_error_dialog.cpp).

// Values of IDEStateRec::Action and ::Outcome.
namespace ideaction {
constexpr int32_t Load = 0, Compile = 1, Convert = 2;
}
namespace ideoutcome {
constexpr int32_t Continue = 0, Abort = 1, TakeControl = 2;
}
struct IDEStateRec {
  int32_t Action = 0;
  std::string DialogText;
  std::string HighlightedLine;
  std::string HighlightedToken;
  int32_t Outcome = 0;
};
extern IDEStateRec IDEState;

// Resaves the project's files through the IDE: format 1 text, any other binary.
// True when every entry of the IDE's project list was handled.
bool ResaveFiles(VBProjectRec& project, std::vector<ProjectFileRec>& files, int32_t format, int32_t binaryFiles);
// Every save is checked: a file the IDE did not write in the wanted format ends
// the run with false (logged), and what was changed for it is put back (a
// partial copy removed, the original restored from its copy). A restore to
// binary that does not finish tells the user, in a message and the error log,
// where the copies of the originals are kept.
// The project's own file whose text copy the last ConvertCopies run wrote to
// copy; "" when copy is no such file.
std::string ResavedOriginal(const std::string& copy);
// Returns at once unless the status window is minimised; then waits until it is not.
void WaitWhilePaused();
// Reports IDEState in "Unexpected VB Dialog"; IDEState.Outcome holds the choice.
void ShowVBErrorDialog();

// ---------------------------------------------------------------------------
// SDI mode and the project explorer (ide/sdi_tree.cpp).

// action 1 switches the IDE of version 5 or 6 to single-document windows, 2
// restores what 1 changed; other versions change nothing. False when the switch failed.
bool SetIDESDIMode(int32_t action, int32_t version);
// At start-up: an SDI value switched by an earlier run that did not restore it
// (the program died) is restored.
void RestoreIDESDIModeLeftOver();
// The explorer's tree view of the project (0 when not found); palette receives its
// palette window. Only the started IDE's windows (IDELink.IDEProcessId) are searched,
// an explorer captioned exactly "Project - <name>" first.
WindowHandle ProjectTreeviewHandle(const std::string& projectName, WindowHandle& palette);
// File indexes (order(1 to file count), order[0] unused) in the explorer's order.
void SortFilesByClassName(std::vector<int32_t>& order);
// A row of the explorer map: a tree item and the project file it stands for.
struct TreeFileRow {
  uint32_t Item = 0;
  int32_t File = 0;
};
// Pairs the explorer's form-like items with the project files (map[0] is the first
// row); an item whose text does not name its file is left out. The number of rows.
int32_t GetProjectTreeViewHandles(WindowHandle& palette, WindowHandle& tree, std::vector<TreeFileRow>& map);

// ---------------------------------------------------------------------------
// Automatic design-time capture (ide/auto_capture.cpp).

// The automatic design-time capture; pause is cleared when the user switches the
// pausing off during the run.
void AutoGenerateDTBitmaps(bool& pause);
// Shows the wait window (frmWait) modally: true for Capture, false for Cancel.
bool WaitForCaptureGo();

}  // namespace kelm
