// The base of the program's dialogs and the way they are run.
//
// A dialog answers through its Tag: the command buttons form the control array
// "cmd": cmd(0) OK and cmd(1) Cancel store their index as text in the Tag and hide
// the dialog, which ends its modal run; cmd(2) Help shows the dialog's help
// context, as F1 does anywhere in the dialog. The hidden setup value (lblSetup)
// lets a caller configure a dialog before it shows. A tabbed dialog's strip is
// drawn on the dialog and switched by keys and clicks; its help context is the
// base context on the first tab and the base plus 100 times (tab + 1) on a later
// one. The dialog's window slot is restored when it loads and saved when it
// unloads.
//
// Controls carry their names as object names, an element of a control array with
// its index in parentheses ("txtDir(1)"), and are found with ctl<T>(dialog, name).
//
// A modal dialog runs through the installed runner: the program's runner is the
// dialog's own modal loop; tests install ScriptedDialogs, which shows the dialog,
// runs a script on it (set controls, press cmd(0) or cmd(1)) and returns.
#pragma once
#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/tabstrip.h"

class QAbstractButton;
class QFrame;
class QPainter;
class QPushButton;

namespace kelm {

// The indexes of the command buttons every dialog shares.
namespace cmdidx {
constexpr int OK = 0, Cancel = 1, Help = 2;
}

// The Tag a dialog closed by OK holds.
inline constexpr const char* kTagOK = "0";

// "name(index)", the object name of an element of a control array.
QString ControlName(const std::string& name, int index);

// The dialog's control of type T with that object name (searched among all its
// descendants); nullptr when it holds none, or none of that type.
template <class T>
T* ctl(const QObject* dialog, const std::string& name) {
  return dialog ? dialog->findChild<T*>(QString::fromStdString(name)) : nullptr;
}
// An element of a control array: ctl<T>(dialog, "txtDir", 1) finds "txtDir(1)".
template <class T>
T* ctl(const QObject* dialog, const std::string& name, int index) {
  return dialog ? dialog->findChild<T*>(ControlName(name, index)) : nullptr;
}

// Selects a text box's whole text whenever it gets the focus, by mouse as well as
// by keyboard (the selection is made once the click that focused it is done).
void SelectAllOnFocus(QWidget* textBox);

class DialogBase : public QDialog {
 public:
  // formName becomes the object name; slot is the window slot (-1 none); helpBase
  // the help context of the dialog (of its first tab).
  DialogBase(QWidget* parent, const std::string& formName, int slot, int32_t helpBase);
  ~DialogBase() override;

  const std::string& FormName() const { return formName_; }
  int Slot() const { return slot_; }

  const std::string& Tag() const { return tag_; }
  void SetTag(const std::string& tag) { tag_ = tag; }

  // The hidden setup value: setting a different value runs lblSetup_Change once;
  // a value set while that handler runs is stored without running it again.
  const std::string& Setup() const { return setup_; }
  void SetSetup(const std::string& value);

  // Shows the dialog modally through the installed runner; returns when it is
  // hidden again. True when its Tag is then "0" (OK). Once the program is asked
  // to end (system_end.h) the dialog is not shown, as if cancelled: false.
  bool ShowModal();
  // The unload: runs FormUnload and saves the window slot, once; the destructor
  // runs it when the caller did not.
  void Unload();

  // The command button of an index (nullptr when the dialog has none).
  QPushButton* Command(int index) const;
  // Presses a command button as a click does (runs cmd_Click when the dialog has
  // no such button).
  void PressCommand(int index);

  // The help context for the tab shown now.
  int32_t HelpContext() const;
  void SetHelpBase(int32_t helpBase) { helpBase_ = helpBase; }
  bool Tabbed() const { return tabbed_; }
  int CurrentTab() const { return tabbed_ ? tabs_.CurrentTab : 0; }
  TabStruct& Tabs() { return tabs_; }
  // Shows a tab as a click on its header does; false for a tab the strip does not have.
  bool SelectTab(int tab);

 protected:
  // Builds the command button cmd(index) (the dialog places it); OK is the
  // default button. Clicking it runs cmd_Click(index).
  QPushButton* AddCommand(int index, const QString& caption);
  // The three buttons most dialogs have: cmd(0) "OK", cmd(1) "Cancel", cmd(2) "Help".
  void AddOKCancelHelp();
  // A fixed border with a title and a close box only (the close box presses Cancel).
  void UseFixedBorder();
  // The frame of a tab ("fraTab(index)"), a borderless child of the dialog.
  QFrame* AddTabFrame(int index);
  // Sets the tab strip up over the frames already added (the dialog has its size).
  void SetUpTabs(const std::string& captionList);
  // Lays a tabbed dialog out before SetUpTabs: every tab frame gets frameSize
  // (an empty size: that of the largest frame's size hint), the strip's header
  // band fits the font, and OK, Cancel and Help stand in a row below the tab box
  // on the right; the dialog gets its fixed size.
  void LayOutTabbedDialog(QSize frameSize = QSize());
  // The rest of the load: restores the window slot.
  void RestoreWindowSlot();
  // Runs got when the control gets the focus and lost when it loses it to
  // another control of the dialog (not when another window takes the focus and
  // gives it back).
  void OnFocusChange(QWidget* control, std::function<void()> got, std::function<void()> lost);

  // The command buttons: OK and Cancel set the Tag and hide the dialog, Help
  // shows the help context; a dialog overrides to check before it closes.
  virtual void cmd_Click(int index);
  virtual void lblSetup_Change() {}
  // Every key pressed in the dialog comes here first (keyCode a Visual Basic key
  // code; setting it to 0 consumes the key): F1 presses Help, then the tab strip
  // takes its keys.
  virtual void KeyDown(int& keyCode, int shift);
  // Painting on the dialog's surface after the tab strip.
  virtual void FormPaint(QPainter& painter) {}
  // The dialog's own unload actions.
  virtual void FormUnload() {}

  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Esc and the close box press Cancel.
  void reject() override;

 private:
  friend class FocusWatch;
  // The focus handlers, dropped first when the dialog goes: its controls lose
  // the focus while they are destroyed, after the derived dialog is gone.
  std::vector<QPointer<QObject>> focusWatches_;
  std::string formName_;
  int slot_;
  int32_t helpBase_;
  std::string tag_;
  std::string setup_;
  bool inSetup_ = false;
  bool unloaded_ = false;
  bool tabbed_ = false;
  TabStruct tabs_;
  std::map<int, QPushButton*> cmd_;
  QPointer<QWidget> lastFocus_;
};

// Runs a dialog modally.
class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  virtual void Run(DialogBase& dialog) = 0;
};
// Installs a runner (nullptr: the dialog's own modal loop); returns the previous one.
DialogRunner* SetDialogRunner(DialogRunner* runner);

// A runner for tests: each dialog shown takes the next script queued for its
// form name. The runner shows the dialog, runs the script and returns; a dialog
// with no script queued is pressed Cancel, and one the script leaves open is
// hidden with its Tag as it was (not OK); both are recorded as unexpected.
class ScriptedDialogs : public DialogRunner {
 public:
  using Script = std::function<void(DialogBase&)>;
  void Expect(const std::string& formName, Script script);
  void Run(DialogBase& dialog) override;

  std::vector<std::string> shown;       // the form names, in order
  std::vector<std::string> unexpected;  // one line per dialog that went wrong
  std::deque<std::pair<std::string, Script>> queue;
};

// Installs a runner for the lifetime of the object and restores the previous one.
class ScopedDialogRunner {
 public:
  explicit ScopedDialogRunner(DialogRunner* runner) : previous_(SetDialogRunner(runner)) {}
  ~ScopedDialogRunner() { SetDialogRunner(previous_); }
  ScopedDialogRunner(const ScopedDialogRunner&) = delete;
  ScopedDialogRunner& operator=(const ScopedDialogRunner&) = delete;

 private:
  DialogRunner* previous_;
};

}  // namespace kelm
