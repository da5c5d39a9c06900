/*
 * Implements the shared dialog base and its modal run. Construction names the dialog and routes
 * every key through KeyDown. The command buttons are kept by index, and a press of OK or Cancel
 * writes the Tag and hides the dialog, which ends the run in ShowModal. ShowModal uses the
 * globally installed runner or the dialog's own exec, and Unload or the destructor saves the
 * window slot once. Tab strip painting, keys and clicks are handed to the tab strip routines.
 * Focus filters tell a change of control apart from the window losing and regaining the focus.
 * ScriptedDialogs drives dialogs from queued scripts in tests.
 */
#include "app/dialog_base.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <utility>

#include "app/help.h"
#include "app/system_end.h"
#include "app/utility_widgets.h"
#include "app/winpos.h"

namespace kelm {

namespace {

// A single global, swapped by SetDialogRunner; nullptr means each dialog runs exec().
DialogRunner* gRunner = nullptr;

// Focus that comes back with the window (after a message box or another
// program) or goes away with it is no change of control.
bool WindowFocusReason(Qt::FocusReason reason) {
  // These two reasons arise when the window is reactivated or a popup closes.
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// Parented to the box, so it is deleted together with the box.
class SelectOnFocus : public QObject {
 public:
  explicit SelectOnFocus(QWidget* box) : QObject(box), box_(box) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == box_ && event->type() == QEvent::FocusIn &&
        !WindowFocusReason(static_cast<QFocusEvent*>(event)->reason())) {
      // Later, or the click that gave the focus places the caret over the selection.
      QWidget* box = box_;
      // With the box as the timer's context, the call is dropped if the box is destroyed before it
      // fires.
      QTimer::singleShot(0, box, [box] { SelectAllText(box); });
    }
    // Returning false lets the focus event still reach the box.
    return false;
  }

 private:
  QWidget* box_;
};

}  // namespace

// The GotFocus and LostFocus handlers of one control.
class FocusWatch : public QObject {
 public:
  FocusWatch(DialogBase* dialog, QWidget* control, std::function<void()> got, std::function<void()> lost)
      : QObject(control), dialog_(dialog), control_(control), got_(std::move(got)), lost_(std::move(lost)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != control_) return false;
    if (event->type() == QEvent::FocusIn) {
      // The window's focus returning to the control that had it last counts as no change, so got
      // is not run. Landing on a different control does run it.
      const bool back = WindowFocusReason(static_cast<QFocusEvent*>(event)->reason()) &&
                        dialog_->lastFocus_ == control_;
      // Updated on every FocusIn, returns included, so the next return is compared with the right
      // control.
      dialog_->lastFocus_ = control_;
      if (!back && got_) got_();
    } else if (event->type() == QEvent::FocusOut) {
      // Focus lost because the window deactivates skips lost, matching the return that skips got.
      if (!WindowFocusReason(static_cast<QFocusEvent*>(event)->reason()) && lost_) lost_();
    }
    return false;
  }

 private:
  DialogBase* dialog_;
  QWidget* control_;
  std::function<void()> got_, lost_;
};

QString ControlName(const std::string& name, int index) {
  // For example, ("txtDir", 1) gives "txtDir(1)".
  return QString::fromStdString(name) + QString("(%1)").arg(index);
}

void SelectAllOnFocus(QWidget* textBox) {
  if (textBox) textBox->installEventFilter(new SelectOnFocus(textBox));
}

DialogBase::DialogBase(QWidget* parent, const std::string& formName, int slot, int32_t helpBase)
    : QDialog(parent), formName_(formName), slot_(slot), helpBase_(helpBase) {
  setObjectName(QString::fromStdString(formName));
  // KeyDown may set the code to 0 to consume the key before the focused control sees it.
  InstallKeyPreview(this, [this](int& keyCode, int shift) { KeyDown(keyCode, shift); });
}

DialogBase::~DialogBase() {
  // A watch already destroyed with its control is a null QPointer here, and deleting nullptr does
  // nothing.
  for (const QPointer<QObject>& watch : focusWatches_) delete watch.data();
  // A dialog destroyed without its unload still keeps its place.
  if (!unloaded_ && slot_ >= 0) GetPut_WindowStatus(1, this, slot_);
}

void DialogBase::SetSetup(const std::string& value) {
  if (value == setup_) return;
  setup_ = value;
  if (inSetup_) return;
  inSetup_ = true;
  lblSetup_Change();
  inSetup_ = false;
}

bool DialogBase::ShowModal() {
  if (EndRequested()) return false;
  if (gRunner) gRunner->Run(*this);
  else exec();
  // Cancel stores "1", so only an OK press returns true.
  return tag_ == kTagOK;
}

void DialogBase::Unload() {
  if (unloaded_) return;
  // Set before FormUnload, so an Unload reached again from within it returns at once.
  unloaded_ = true;
  FormUnload();
  if (slot_ >= 0) GetPut_WindowStatus(1, this, slot_);
  hide();
}

QPushButton* DialogBase::Command(int index) const {
  auto it = cmd_.find(index);
  return it == cmd_.end() ? nullptr : it->second;
}

void DialogBase::PressCommand(int index) {
  // click() does nothing for a disabled button; otherwise it reaches cmd_Click through the clicked
  // signal.
  if (QPushButton* b = Command(index)) b->click();
  else cmd_Click(index);
}

int32_t DialogBase::HelpContext() const {
  const int tab = CurrentTab();
  // For example, a base of 3700 gives 3700 on tab 0 and 3700 + 200 = 3900 on tab 1.
  return tab == 0 ? helpBase_ : helpBase_ + 100 * (tab + 1);
}

bool DialogBase::SelectTab(int tab) {
  if (!tabbed_ || tab < 0 || tab >= tabs_.TabCount) return false;
  // A zero in the entry after the last tab is taken to mean the positions have not been computed
  // yet.
  if (tabs_.TabX[static_cast<size_t>(tabs_.TabCount)] == 0) ComputeTabX(tabs_);
  int none = 0;
  // Makes the same call a mouse release does, one twip inside the tab's left edge and halfway down
  // the header band.
  return CheckChangeTab(this, tabs_, none, 0, 1, tabs_.TabX[static_cast<size_t>(tab)] + 1,
                        tabs_.TabTop + tabs_.TabHeight / 2, slot_) == tab;
}

QPushButton* DialogBase::AddCommand(int index, const QString& caption) {
  auto* b = new QPushButton(caption, this);
  b->setObjectName(ControlName("cmd", index));
  // Being the default button, OK is pressed by Enter.
  if (index == cmdidx::OK) b->setDefault(true);
  connect(b, &QPushButton::clicked, this, [this, index] { cmd_Click(index); });
  cmd_[index] = b;
  return b;
}

QFrame* DialogBase::AddTabFrame(int index) {
  auto* f = new QFrame(this);
  f->setObjectName(ControlName("fraTab", index));
  f->setFrameShape(QFrame::NoFrame);
  return f;
}

void DialogBase::AddOKCancelHelp() {
  AddCommand(cmdidx::OK, "OK");
  AddCommand(cmdidx::Cancel, "Cancel");
  AddCommand(cmdidx::Help, "Help");
}

void DialogBase::UseFixedBorder() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
}

void DialogBase::LayOutTabbedDialog(QSize frameSize) {
  std::vector<QWidget*> frames;
  // Frames are counted from 0 until the first missing index, so with fraTab(0), fraTab(1) and
  // fraTab(3) only the first two are laid out.
  for (int i = 0;; ++i) {
    QWidget* frame = ctl<QWidget>(this, "fraTab", i);
    if (!frame) break;
    frames.push_back(frame);
  }
  // QSize() is (-1,-1), so the first size hint sets both dimensions and later hints only widen
  // them.
  if (!frameSize.isValid())
    for (QWidget* frame : frames) frameSize = frameSize.expandedTo(frame->sizeHint());
  for (QWidget* frame : frames) frame->setFixedSize(frameSize);
  const int margin = 10;
  const QFontMetrics fm(font());
  // The height is in twips, never below 300.
  tabs_.TabHeight = std::max(300, PixelsToTwipsY(fm.height() + 8));
  const int width = frameSize.width() + 2 * margin;
  // The strip's body runs from TabTop to TabTop + BoxHeight, which holds a frame
  // and the header band and 180 twips.
  const int boxBottom = TwipsToPixelsY(30 + tabs_.TabHeight + 180) + frameSize.height();
  // Requires OK, Cancel and Help to exist already, since Command returns nullptr for a missing
  // one.
  const QSize button = Command(cmdidx::Cancel)->sizeHint().expandedTo(QSize(88, 0));
  const int top = boxBottom + 8;
  for (int i = cmdidx::OK; i <= cmdidx::Help; ++i)
    Command(i)->setGeometry(width - margin - (3 - i) * (button.width() + 6) + 6, top, button.width(), button.height());
  setFixedSize(width, top + button.height() + margin);
}

void DialogBase::SetUpTabs(const std::string& captionList) {
  tabbed_ = true;
  InitTabStruct(this, tabs_, captionList, slot_);
}

void DialogBase::RestoreWindowSlot() {
  // Action 0 restores the slot, where Unload passes 1 to save it.
  if (slot_ >= 0) GetPut_WindowStatus(0, this, slot_);
}

void DialogBase::OnFocusChange(QWidget* control, std::function<void()> got, std::function<void()> lost) {
  if (!control) return;
  auto* watch = new FocusWatch(this, control, std::move(got), std::move(lost));
  control->installEventFilter(watch);
  // The watch is parented to the control, so the QPointer becomes null if the control is destroyed
  // first.
  focusWatches_.emplace_back(watch);
}

void DialogBase::cmd_Click(int index) {
  switch (index) {
    case cmdidx::OK:
    case cmdidx::Cancel:
      // Hiding a dialog run by exec() ends its modal loop.
      tag_ = std::to_string(index);
      hide();
      break;
    case cmdidx::Help: ShowHelp(this, HelpContext()); break;
    default: break;
  }
}

void DialogBase::KeyDown(int& keyCode, int shift) {
  if (keyCode == kKeyF1) {
    // F1 is consumed here, so the tab strip never sees it.
    keyCode = 0;
    PressCommand(cmdidx::Help);
    return;
  }
  if (tabbed_) CheckChangeTab(this, tabs_, keyCode, shift, 0, 0, 0, slot_);
}

void DialogBase::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Drawing the strip first lets the dialog's own painting lie on top of it.
  if (tabbed_) DrawTabs(this, tabs_, &p);
  FormPaint(p);
}

void DialogBase::mouseReleaseEvent(QMouseEvent* event) {
  if (tabbed_ && event->button() != Qt::RightButton) {
    int none = 0;
    const QPoint at = event->position().toPoint();
    CheckChangeTab(this, tabs_, none, VBShift(static_cast<int>(event->modifiers())), 1, PixelsToTwipsX(at.x()),
                   PixelsToTwipsY(at.y()), slot_);
  }
  // The base class still handles every release, tab click or not.
  QDialog::mouseReleaseEvent(event);
}

// Going through PressCommand lets a derived cmd_Click handle Esc and the close box as a Cancel
// press; the Tag becomes "1".
void DialogBase::reject() { PressCommand(cmdidx::Cancel); }

// Returning the previous runner lets ScopedDialogRunner put it back.
DialogRunner* SetDialogRunner(DialogRunner* runner) { return std::exchange(gRunner, runner); }

void ScriptedDialogs::Expect(const std::string& formName, Script script) {
  // Run only takes the front entry, so scripts must be queued in the order the dialogs will show.
  queue.emplace_back(formName, std::move(script));
}

void ScriptedDialogs::Run(DialogBase& dialog) {
  const std::string& name = dialog.FormName();
  shown.push_back(name);
  dialog.show();
  dialog.activateWindow();
  QElapsedTimer waited;
  waited.start();
  // Waits up to 2000 ms, processing events in slices of 10 ms, until the dialog is active or is
  // the focus window.
  while (!dialog.isActiveWindow() && QGuiApplication::focusWindow() != dialog.windowHandle() &&
         waited.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  // A platform without a window manager (offscreen) keeps a hidden window as its
  // focus window and so does not activate it again when it shows.
  if (!dialog.isActiveWindow() && QGuiApplication::focusWindow() == dialog.windowHandle())
    QApplication::setActiveWindow(&dialog);
  // One more pass so the activation and focus events are delivered before the script runs.
  QCoreApplication::processEvents();
  // On a mismatch the front script stays queued for a later dialog.
  if (queue.empty() || queue.front().first != name) {
    unexpected.push_back("no script for " + name);
    dialog.PressCommand(cmdidx::Cancel);
  } else {
    // The script is taken off the queue before it runs, so a dialog it opens takes the next entry.
    Script script = std::move(queue.front().second);
    queue.pop_front();
    script(dialog);
  }
  if (dialog.isVisible()) {
    unexpected.push_back(name + " was left open");
    // The dialog is hidden without touching the Tag, so ShowModal does not report OK unless the
    // Tag already held "0".
    dialog.hide();
  }
}

}  // namespace kelm
