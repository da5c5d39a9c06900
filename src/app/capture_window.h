// The capture window (frmCapture, "Kelm: Capture Bitmaps") and the run dialog
// (frmRun, "Specify Path & File to Execute").
//
// The capture window makes the bitmaps of one kind interactively: it starts the
// program that shows the forms (the IDE with the project, or the project's own
// program for run-time bitmaps), lists the forms whose bitmaps are wanted, and
// watches the foreground window twice a second. A form window whose caption is a
// listed form's design caption selects that entry and proposes its bitmap file;
// with Automatic ticked it is captured at once, otherwise the user presses
// Capture. The window unloads itself on Done, when removal on capture empties the
// list, or when the start of the program fails.
#pragma once
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialog_base.h"
#include "platform/window_system.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;

namespace kelm {

inline constexpr const char* kCaptureForm = "frmCapture";
inline constexpr const char* kRunForm = "frmRun";
namespace slot {
constexpr int Capture = 1;
}
constexpr int32_t kCaptureHelp = 3700, kRunHelp = 4000;
constexpr int kCaptureTickMs = 500;
// The command buttons of the capture window.
namespace capturecmd {
constexpr int Capture = 0, Done = 1, Help = 2;
}
inline constexpr const char* kCaptureFailed = "Capture failed - Please try again.";

// A command line as program and arguments: blanks separate, double quotes group
// (and are dropped). Empty for a blank line.
std::vector<std::string> SplitCommandLine(const std::string& command);
// The program and arguments of a command: the whole text when it names an
// existing file (an unquoted path with blanks), else SplitCommandLine.
std::vector<std::string> ProgramAndArguments(const std::string& command);
// The program part of a command when it names an existing file; "" otherwise.
std::string ExistingProgramOf(const std::string& command);
// The bitmap file proposed after count earlier captures: "_" and the count go
// before the last "." of the name ("D_Main.bmp" becomes "D_Main_1.bmp").
std::string NumberedBitmapName(const std::string& path, int32_t count);

class frmCapture : public DialogBase {
 public:
  // The load: builds the window, shows it in its stored place (stay on top
  // ticked), reads the forms' design captions and fills the colour list.
  explicit frmCapture(QWidget* parent = nullptr);
  ~frmCapture() override;

  bool Unloaded() const { return unloaded_; }

  // One tick of the watching timer (the timer calls it every 500 ms while on).
  void Tick();
  bool TimerOn() const;
  // Starts the IDE with the project (design-time kind): true when it started.
  bool ExecuteVB();
  // Asks for the command with the run dialog and starts it (run-time kind).
  bool ExecuteApp();
  // Action 0 fills the window list and takes the kind's options into the
  // controls; any other action does nothing. Errors go to the error routine as
  // "GetPut_BMPOptToForm"; Abort sets CancelFlag.
  void GetPut_BMPOptToForm(int32_t action);

  int32_t SetupKind() const { return setupKind_; }
  int32_t SelectedFile() const { return selectedFile_; }
  platform::WindowHandle TargetWindow() const { return target_; }
  int64_t StartedTaskId() const { return startedTaskId_; }
  const std::vector<std::string>& ExpectedTitles() const { return expectedTitles_; }

 protected:
  void lblSetup_Change() override;
  void cmd_Click(int index) override;
  void FormUnload() override;

 private:
  void ListSelectionChanged();
  void ListRightRelease();
  void Capture();
  bool CaptureTarget(const std::string& file);
  void ApplyTopmost();
  void UnloadSelf();

  QLabel* lblActiveWindow_ = nullptr;
  QListWidget* lstWindows_ = nullptr;
  QLineEdit* txtFileName_ = nullptr;
  QComboBox* cmbColors_ = nullptr;
  QCheckBox *chkRemove_ = nullptr, *chkAuto_ = nullptr, *chkOnTop_ = nullptr, *chkMDIChild_ = nullptr;
  QTimer* tmr_ = nullptr;

  int32_t setupKind_ = -1;
  bool setupGuard_ = false;
  std::vector<std::string> expectedTitles_;  // by project file, 1-based
  std::vector<int32_t> captureCounts_;       // by code file, 1-based
  int32_t selectedFile_ = 0;
  platform::WindowHandle target_ = 0;
  // The top-level window in front when target_ was taken (its MDI form for an MDI child).
  platform::WindowHandle targetFront_ = 0;
  // The window whose class and caption the active-window label shows.
  platform::WindowHandle shown_ = 0;
  int64_t startedTaskId_ = 0;
  bool unloaded_ = false;
  bool inTick_ = false;
};

class frmRun : public DialogBase {
 public:
  explicit frmRun(QWidget* parent = nullptr);
  QLineEdit* PathBox() const { return txtPath_; }
  QWidget* PathImage() const { return imgPath_; }

 protected:
  void FormPaint(QPainter& painter) override;

 private:
  void PathChanged();
  void ChooseFile();

  QLineEdit* txtPath_ = nullptr;
  QWidget* imgPath_ = nullptr;
};

}  // namespace kelm
