// The windows of an IDE run that goes wrong: "Unexpected VB Dialog" (frmVBError),
// which reports a dialog the IDE opened by itself and asks what to do, and the
// "VB Control Window" (frmAutoExit), which stays while the user works the IDE by
// hand. Also the two steps the resave and the design-time capture share: the
// dialog watch after each command sent to the IDE, and taking control.
#pragma once
#include <QLabel>
#include <array>
#include <cstdint>
#include <string>

#include "app/dialog_base.h"

namespace kelm {

inline constexpr const char* kVBErrorForm = "frmVBError";
inline constexpr const char* kAutoExitForm = "frmAutoExit";
inline constexpr const char* kPausedCaption = "Pakt is Paused";
constexpr int32_t kVBErrorHelp = 1400, kAutoExitHelp = 1300;

// The command buttons of frmVBError (the first three are IDEState.Outcome values).
namespace vberrcmd {
constexpr int Continue = 0, Abort = 1, TakeControl = 2, Help = 3;
}
// The clickable labels of frmAutoExit.
namespace autoexit {
constexpr int ExitVB = 0, ExitNoSave = 1, RetryExe = 2, Help = 3, Count = 4;
}

// The texts of a report on IDEState: the first text, then three rows of heading
// and value (a row without a value is not shown).
struct VBErrorTexts {
  std::string Intro;
  std::array<std::string, 3> Headings;
  std::array<std::string, 3> Values;
};
VBErrorTexts BuildVBErrorTexts();
// The error-log form: the first text, then per row with a value the heading, ":",
// a line break and the value in double quotes; rows separated by line breaks.
std::string VBErrorLogText(const VBErrorTexts& texts);

class frmVBError : public DialogBase {
 public:
  explicit frmVBError(const VBErrorTexts& texts, QWidget* parent = nullptr);

 protected:
  void cmd_Click(int index) override;
  void KeyDown(int& keyCode, int shift) override;
  // The choice is made by the buttons only.
  void reject() override {}
};

// Not modal; it has no close box: its Exit labels close the IDE and then the window.
class frmAutoExit : public DialogBase {
 public:
  explicit frmAutoExit(QWidget* parent = nullptr);
  // Acts as a click on lblAX(index).
  void ClickLabel(int index);

 protected:
  void KeyDown(int& keyCode, int shift) override;
  void FormPaint(QPainter& painter) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override {}
  // Placed again once shown, when the window frame's height is known.
  void showEvent(QShowEvent* event) override;

 private:
  void PlaceAtBottomLeft();
  // A position in twips as pixels, widened so that every caption fits.
  int X(int32_t twips) const;
  std::array<QLabel*, autoexit::Count> labels_{};
  double scale_ = 1.0;
};

// The dialog watch after a command: every 10 ms a new IDE dialog is looked for;
// the first one's message goes to IDEState.DialogText (while that is empty);
// under NoStop each is confirmed with Enter and waited for until it has gone.
// The watch ends when nothing new has shown for a settle period while the IDE
// has no modal dialog open, without NoStop at the first dialog (it stays for the
// user), after a bound of rounds, or when CancelFlag is set. When a dialog was
// seen the user is asked (ShowVBErrorDialog) and the answer is IDEState.Outcome;
// -1 when none was seen.
int32_t WatchForIDEDialogs();

// What a run does after its dialog watch: go on, unload the IDE (the user
// aborted: CancelFlag is then set) or hand the IDE to the user.
enum class AfterWatch { GoOn, Unload, TakeControl };
AfterWatch WatchAndDecide();

// Take control: the status window is hidden and the VB Control Window shown
// until the IDE is no longer open (asked once a second), the window was closed
// by its Exit labels, CancelFlag is set or kTakeControlLimitSeconds have passed;
// then the window is unloaded. The caller deals with the status window.
constexpr int32_t kTakeControlLimitSeconds = 1800;
void TakeControlOfIDE();

}  // namespace kelm
