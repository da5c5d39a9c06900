/*
 * Runs the capture window and the run dialog, which capture bitmaps of a project's forms either
 * from VB at design time or from the compiled program at run time. Setting the setup text picks
 * the kind, fills the window list from the project's form-like files and starts VB or the chosen
 * program. A timer then watches the foreground window and shows its class and title. When that
 * title matches an entry's expected caption, the timer selects the entry and stops itself. Capture
 * saves the shown window under the name in the box, counts captures per file so that later ones
 * get numbered names, and restarts the timer.
 */
#include "app/capture_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "analysis/records.h"
#include "app/bitmap_titles.h"
#include "app/filechooser.h"
#include "app/utility_widgets.h"
#include "app/winpos.h"
#include "app/unattended_front.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/msgbox.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/utility.h"
#include "generate/bitmap_files.h"
#include "generate/bmp_capture.h"
#include "ide/ide.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "template/records.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {

using platform::Windows;
using platform::WindowHandle;

// The MsgState entry of the question before an entry is removed from the list.
constexpr int kMsgRemoveCaptureEntry = 9;
// How often Capture lets pending events run around bringing the target to the front.
constexpr int kCapturePumps = 10;


// The table entry of a file and kind; nullptr when the table has none.
const BitmapFileEntry* EntryOf(int32_t file, int32_t kind) {
  // Files are 1-based, so index 0, an index past the table or a kind outside 0..Count-1 gives
  // nullptr; callers then use an empty file name or treat the form as not to be created.
  if (file < 1 || static_cast<size_t>(file) >= BitmapFileTable.size() || kind < 0 || kind >= bmpkind::Count)
    return nullptr;
  return &BitmapFileTable[static_cast<size_t>(file)][static_cast<size_t>(kind)];
}

bool ContainsNoCase(const std::string& text, const char* part) {
  return cp1252::FindNoCase(text, part) != std::string::npos;
}

// The number in front of a list entry's colon.
int32_t EntryFile(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toInt() : 0; }

// Lets pending events run n times, so that hiding or activating a window takes effect before the
// next step.
void PumpTimes(int n) {
  for (int i = 0; i < n; ++i) platform::PumpEvents();
}

// A text width in twips in a widget's font.
int32_t TextWidthTwips(const QWidget* widget, const std::string& text) {
  // Measures in the widget's own font and converts pixels to twips, the unit ExecuteApp compares
  // widths in.
  return PixelsToTwipsX(QFontMetrics(widget->font()).horizontalAdvance(cp1252::ToQString(text)));
}

// Right-button releases over the window list.
class RightRelease : public QObject {
 public:
  RightRelease(QObject* parent, std::function<void()> handler) : QObject(parent), handler_(std::move(handler)) {}
  // Calls the handler on each right-button release and always returns false, so the list still
  // handles the event itself.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
      handler_();
    return false;
  }

 private:
  std::function<void()> handler_;
};

// The window list. An entry is chosen only by a match or by the person: a list
// view that takes the focus (window activation, Tab) with no current entry makes
// its first entry current, which draws the first form as picked beside a window
// that matched nothing. That current entry is undone; the arrow keys still start
// at the first entry and select as they move.
class WindowList : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  // The current index is cleared only when focus itself made an entry current and nothing is
  // selected; NoUpdate leaves the selection untouched.
  void focusInEvent(QFocusEvent* event) override {
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid() && selectedItems().isEmpty())
      selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
};

}  // namespace

// Splits on blanks and tabs outside double quotes; quotes are dropped and only toggle quoting. A
// pair of quotes with nothing between still yields a part, e.g. a "" b gives a, an empty part and
// b. Runs of blanks give no empty parts.
std::vector<std::string> SplitCommandLine(const std::string& command) {
  std::vector<std::string> parts;
  std::string part;
  bool inQuotes = false, any = false;
  for (char c : command) {
    if (c == '"') {
      inQuotes = !inQuotes;
      any = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (any) parts.push_back(part);
      part.clear();
      any = false;
    } else {
      part += c;
      any = true;
    }
  }
  if (any) parts.push_back(part);
  return parts;
}

// If the trimmed whole command names an existing file, it is the program with no arguments, so an
// unquoted path with blanks still works; otherwise the command is split.
std::vector<std::string> ProgramAndArguments(const std::string& command) {
  const size_t first = command.find_first_not_of(" \t");
  const size_t last = command.find_last_not_of(" \t");
  // A project's output path is written without quotes, blanks and all.
  if (first != std::string::npos) {
    const std::string whole = command.substr(first, last - first + 1);
    if (FileExists(whole)) return {whole};
  }
  return SplitCommandLine(command);
}

// Empty when there is no first part, or the first part is empty or names no existing file.
std::string ExistingProgramOf(const std::string& command) {
  const std::vector<std::string> parts = ProgramAndArguments(command);
  if (parts.empty() || parts[0].empty() || !FileExists(parts[0])) return {};
  return parts[0];
}

// Count 0 keeps the path; count 2 turns form1.bmp into form1_2.bmp. A path without a dot is left
// as it is, whatever the count.
std::string NumberedBitmapName(const std::string& path, int32_t count) {
  if (count <= 0) return path;
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return path;
  return path.substr(0, dot) + "_" + std::to_string(count) + path.substr(dot);
}

// ---------------------------------------------------------------------------
// The capture window.

frmCapture::frmCapture(QWidget* parent) : DialogBase(parent, kCaptureForm, slot::Capture, kCaptureHelp) {
  platform::BusyCursor busy;
  setWindowTitle("Kelm: Capture Bitmaps");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* heading = new QLabel("Active Window (Class=\"Title\")", this);
  heading->setGeometry(8, 8, 364, 18);
  lblActiveWindow_ = new QLabel(this);
  lblActiveWindow_->setObjectName("lblActiveWindow");
  lblActiveWindow_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblActiveWindow_->setAlignment(Qt::AlignCenter);
  lblActiveWindow_->setGeometry(8, 26, 364, 24);

  auto* listHeading = new QLabel("Window List", this);
  listHeading->setGeometry(8, 58, 200, 18);
  lstWindows_ = new WindowList(this);
  lstWindows_->setObjectName("lstWindows");
  lstWindows_->setGeometry(8, 76, 364, 120);
  listHeading->setBuddy(lstWindows_);

  auto* fileHeading = new QLabel("Save-as &File Name", this);
  fileHeading->setGeometry(8, 204, 200, 18);
  txtFileName_ = new QLineEdit(this);
  txtFileName_->setObjectName("txtFileName");
  txtFileName_->setGeometry(8, 222, 364, 24);
  fileHeading->setBuddy(txtFileName_);
  SelectAllOnFocus(txtFileName_);

  AddCommand(capturecmd::Capture, "&Capture")->setGeometry(8, 256, 116, 28);
  AddCommand(capturecmd::Done, "&Done")->setGeometry(132, 256, 116, 28);
  AddCommand(capturecmd::Help, "Help")->setGeometry(256, 256, 116, 28);
  Command(capturecmd::Capture)->setEnabled(false);
  Command(capturecmd::Capture)->setDefault(true);

  cmbColors_ = new QComboBox(this);
  cmbColors_->setObjectName("cmbColors");
  cmbColors_->setGeometry(8, 294, 176, 26);
  chkRemove_ = new QCheckBox("R&emove on", this);
  chkRemove_->setObjectName("chkRemove");
  chkRemove_->setGeometry(200, 294, 172, 22);
  auto* removeLabel = new QLabel("capture", this);
  removeLabel->setGeometry(220, 314, 150, 18);
  chkAuto_ = new QCheckBox("&Automatic", this);
  chkAuto_->setObjectName("chkAuto");
  chkAuto_->setGeometry(8, 330, 176, 22);
  chkOnTop_ = new QCheckBox("Stay &on top", this);
  chkOnTop_->setObjectName("chkOnTop");
  chkOnTop_->setGeometry(200, 334, 172, 22);
  chkMDIChild_ = new QCheckBox("&MDI Form: Capture Child", this);
  chkMDIChild_->setObjectName("chkMDIChild");
  chkMDIChild_->setGeometry(8, 360, 364, 22);
  chkMDIChild_->hide();
  setFixedSize(380, 390);

  tmr_ = new QTimer(this);
  tmr_->setObjectName("tmr");
  tmr_->setInterval(kCaptureTickMs);
  QObject::connect(tmr_, &QTimer::timeout, this, [this] { Tick(); });
  QObject::connect(lstWindows_, &QListWidget::itemSelectionChanged, this, [this] { ListSelectionChanged(); });
  QObject::connect(lstWindows_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    if (item && item->isSelected()) PressCommand(capturecmd::Capture);
  });
  lstWindows_->viewport()->installEventFilter(new RightRelease(this, [this] { ListRightRelease(); }));
  QObject::connect(chkOnTop_, &QCheckBox::toggled, this, [this] { ApplyTopmost(); });
  QObject::connect(chkMDIChild_, &QCheckBox::clicked, this, [this] { tmr_->start(); });

  // The second load step runs only if the first succeeded: the window is shown and made topmost
  // before the captions are read and the colour list is filled.
  RunStep("frmCapture.Form_Load", [&] {
    RemoveSysMenuItems(this);
    chkOnTop_->setChecked(true);
    RestoreWindowSlot();
    show();
    ApplyTopmost();
    platform::PumpEvents();
  }) && RunStep("frmCapture.Form_Load", [&] {
    ProjectDesignCaptions(expectedTitles_);
    // One count for each code file plus slot 0, so file indexes 1..CodeFileCount index it
    // directly; a negative count still gives one slot.
    captureCounts_.assign(static_cast<size_t>(std::max(CurrentProject().CodeFileCount, 0) + 1), 0);
    FillColorDepthList(cmbColors_);
  });
}

frmCapture::~frmCapture() { tmr_->stop(); }

bool frmCapture::TimerOn() const { return tmr_->isActive(); }

void frmCapture::ApplyTopmost() {
  const WindowHandle self = Windows().HandleOf(this);
  if (self != 0) Windows().SetTopmost(self, chkOnTop_->isChecked());
}

// Stops the timer before Unload, so no tick runs while the window unloads.
void frmCapture::UnloadSelf() {
  tmr_->stop();
  Unload();
}

// unloaded_ makes any later tick return at once.
void frmCapture::FormUnload() {
  tmr_->stop();
  unloaded_ = true;
}

// The setup text's number is the kind. setupGuard_ lets the reset to "" at the end pass through
// without starting anything again. If the kind is neither Runtime nor Design, or VB or the program
// could not be started, the window unloads.
void frmCapture::lblSetup_Change() {
  if (setupGuard_) return;
  setupKind_ = static_cast<int32_t>(std::atoi(Setup().c_str()));
  GetPut_BMPOptToForm(0);
  platform::WaitMS(25);
  bool started = false;
  if (setupKind_ == bmpkind::Runtime)
    started = ExecuteApp();
  else if (setupKind_ == bmpkind::Design)
    started = ExecuteVB();
  if (!started) {
    UnloadSelf();
    return;
  }
  setupGuard_ = true;
  SetSetup("");
  setupGuard_ = false;
}

// Only action 0 does anything: it fills the list and the controls from the options of setupKind_.
// Steps stop at the first failure, and a failure sets CancelFlag.
void frmCapture::GetPut_BMPOptToForm(int32_t action) {
  if (action != 0) return;
  Steps steps("GetPut_BMPOptToForm");
  const int32_t kind = setupKind_;
  steps.Run([&] {
    lstWindows_->clear();
    // The count is also bounded by the file records, so a CodeFileCount larger than the records
    // cannot index past them.
    const int32_t codeFiles = std::min<int32_t>(CurrentProject().CodeFileCount, static_cast<int32_t>(CurrentFiles().size()) - 1);
    for (int32_t i = 1; i <= codeFiles; ++i) {
      const ProjectFileRec& file = CurrentFiles()[static_cast<size_t>(i)];
      if (file.IsFormLike == 0) continue;
      const BitmapFileEntry* entry = EntryOf(i, kind);
      // With ShowMissing set, a form is listed only when its table entry is marked to be created.
      if (BitmapOption(bmpopt::ShowMissing, kind) != 0 && (!entry || entry->Create == 0)) continue;
      const std::string title =
          static_cast<size_t>(i) < expectedTitles_.size() ? expectedTitles_[static_cast<size_t>(i)] : "";
      // Entry text is "index: name="caption""; the index is also stored under UserRole, which
      // EntryFile reads back.
      auto* item = new QListWidgetItem(
          cp1252::ToQString(std::to_string(i) + ": " + file.ObjectName + "=\"" + title + "\""), lstWindows_);
      item->setData(Qt::UserRole, i);
    }
  }) && steps.Run([&] {
    if (kind >= 0 && kind < static_cast<int32_t>(BitmapKindNames.size()))
      setWindowTitle(windowTitle() + " (" + cp1252::ToQString(BitmapKindNames[static_cast<size_t>(kind)]) + ")");
  }) && steps.Run([&] {
    chkRemove_->setChecked(BitmapOption(bmpopt::RemoveOnCapture, kind) != 0);
    chkAuto_->setChecked(BitmapOption(bmpopt::AutoCapture, kind) != 0);
    chkOnTop_->setChecked(BitmapOption(bmpopt::Topmost, kind) != 0);
    ApplyTopmost();
    const int32_t colors = BitmapOption(bmpopt::Colors, kind);
    // A stored colour code outside the list leaves no colour chosen (index -1).
    cmbColors_->setCurrentIndex(colors >= 0 && colors < cmbColors_->count() ? colors : -1);
  });
  if (steps.Aborted()) CancelFlag = true;
}

// VB version slots below 2 get the short path; later slots get the path quoted when it contains a
// blank. For slot 0 or below, an open instance is closed first. The timer starts only once the
// project has opened.
bool frmCapture::ExecuteVB() {
  const int32_t slot = CurrentSettings().RunState[runstate::VBVersionSlot];
  std::string path = CurrentProject().File.FullPath;
  if (slot < 2)
    path = GetShortPath(path);
  else if (path.find(' ') != std::string::npos)
    path = "\"" + path + "\"";
  if (slot <= 0 && !VBControl(vbi::CloseIfOpen)) return false;
  if (!VBControl(vbi::Open, " " + path + " ")) return false;
  tmr_->start();
  return true;
}

bool frmCapture::ExecuteApp() {
  std::array<std::string, 3>& outputs = CurrentProject().OutputNames;
  // Proposes output name 1, else 2 when only that one is set, else the empty name 1.
  const size_t from = !outputs[1].empty() ? 1 : !outputs[2].empty() ? 2 : 1;
  const std::string proposed = outputs[from];
  std::string tag, command;
  {
    frmRun run(this);
    run.PathBox()->setText(platform::PathToQString(proposed));
    const int32_t textWidth = TextWidthTwips(run.PathBox(), proposed);
    const int32_t boxWidth = PixelsToTwipsX(run.PathBox()->width());
    // Widens the dialog and the path box, and moves the browse button, by the same number of
    // pixels, so the text fits with about 10% to spare. E.g. text of 4400 twips in a 4000-twip box
    // at 15 twips per pixel: (4840 - 4000) / 15 = 56 pixels.
    if (textWidth > boxWidth) {
      const int extra = static_cast<int>(std::lround((1.1 * textWidth - boxWidth) / PixelsToTwipsX(1)));
      run.setFixedSize(run.width() + extra, run.height());
      run.PathBox()->resize(run.PathBox()->width() + extra, run.PathBox()->height());
      run.PathImage()->move(run.PathImage()->x() + extra, run.PathImage()->y());
    }
    CenterFormOnScreen(&run);
    run.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    run.ShowModal();
    platform::WaitMS(25);
    tag = run.Tag();
    command = platform::PathFromQString(run.PathBox()->text());
    run.Unload();
  }
  // The command is started as a program with arguments, never through a shell.
  const std::string program = ExistingProgramOf(command);
  // Nothing starts unless OK was pressed and the command names an existing program.
  if (tag != kTagOK || program.empty()) return false;
  // A changed command is stored back as the output name and the project data is marked changed; a
  // change of letter case alone is not stored.
  if (!cp1252::EqualsNoCase(command, proposed)) {
    outputs[from] = command;
    CurrentData.Changed[cat::VBProjectData] = -1;
  }
  // The first part is the program itself, so it is dropped from the arguments; program is
  // non-empty here, so there is at least one part.
  std::vector<std::string> args = ProgramAndArguments(command);
  args.erase(args.begin());
  int64_t pid = 0;
  // The timer starts even when starting failed; the false result then makes lblSetup_Change unload
  // the window.
  const bool started = platform::StartProgram(program, args, &pid);
  startedTaskId_ = pid;
  tmr_->start();
  return started;
}

void frmCapture::Tick() {
  // inTick_ keeps a tick from running inside another; ticks after unload do nothing.
  if (inTick_ || unloaded_) return;
  inTick_ = true;
  RunStep("tmr_Timer", [&] {
    const WindowHandle w = Windows().Foreground();
    // No foreground window, or the capture window itself in front, changes nothing.
    if (w == 0 || w == Windows().HandleOf(this)) return;
    // target_ is set before the class check, but shown_ changes only further down, so
    // CaptureTarget refuses a window the label was not updated for.
    target_ = targetFront_ = w;
    const std::string cls = Windows().ClassName(w);
    // Only windows whose class contains both "Thunder" and "Form", in any case, go on; others
    // leave the label as it was.
    if (!ContainsNoCase(cls, "Thunder") || !ContainsNoCase(cls, "Form")) return;
    // For run-time capture, the first MDI form seen shows the child checkbox and returns. Once the
    // box is ticked and shown, the MDI form's active child becomes the target, while targetFront_
    // stays the MDI form. A non-MDI form hides the box again.
    if (setupKind_ == bmpkind::Runtime) {
      if (!ContainsNoCase(cls, "MDI")) {
        if (chkMDIChild_->isVisible()) {
          chkMDIChild_->hide();
          platform::WaitMS(25);
        }
      } else if (chkMDIChild_->isChecked() && chkMDIChild_->isVisible()) {
        if (const WindowHandle client = FindMDIClient(w))
          if (const WindowHandle child = Windows().MDIActiveChild(client)) target_ = child;
      } else if (!chkMDIChild_->isVisible()) {
        chkMDIChild_->show();
        platform::WaitMS(25);
        return;
      }
    }
    const std::string title = Windows().Title(target_);
    lblActiveWindow_->setText(cp1252::ToQString(cls + ":\"" + title + "\""));
    // shown_ records the target whose class and title the label now shows; CaptureTarget captures
    // only that window.
    shown_ = target_;
    // An untitled window never matches an entry.
    if (title.empty()) return;
    // The first entry whose expected caption equals the title, ignoring case, is made current and
    // the timer stops. With Automatic ticked, capture follows at once.
    for (int row = 0; row < lstWindows_->count(); ++row) {
      // Only a match changes the file counted: an entry the person chose stays counted.
      const int32_t file = EntryFile(lstWindows_->item(row));
      if (file < 1 || static_cast<size_t>(file) >= expectedTitles_.size()) continue;
      if (!cp1252::EqualsNoCase(expectedTitles_[static_cast<size_t>(file)], title)) continue;
      selectedFile_ = file;
      lstWindows_->setCurrentRow(row);
      tmr_->stop();
      platform::WaitMS(25);
      if (chkAuto_->isChecked()) PressCommand(capturecmd::Capture);
      return;
    }
  });
  inTick_ = false;
}

// Without a selected current entry, Capture is disabled and the name is cleared. Otherwise the
// name is the bitmap folder plus the table's file name for this kind, numbered by earlier captures
// of this file, e.g. one earlier capture turns X.bmp into X_1.bmp.
void frmCapture::ListSelectionChanged() {
  QListWidgetItem* item = lstWindows_->currentItem();
  if (!item || !item->isSelected()) {
    Command(capturecmd::Capture)->setEnabled(false);
    txtFileName_->clear();
    return;
  }
  Command(capturecmd::Capture)->setEnabled(true);
  selectedFile_ = EntryFile(item);
  const BitmapFileEntry* entry = EntryOf(selectedFile_, setupKind_);
  std::string file = BitmapFolder() + (entry ? entry->FileName : std::string());
  const int32_t count = static_cast<size_t>(selectedFile_) < captureCounts_.size()
                            ? captureCounts_[static_cast<size_t>(selectedFile_)]
                            : 0;
  txtFileName_->setText(platform::PathToQString(NumberedBitmapName(file, count)));
  platform::WaitMS(10);
}

void frmCapture::ListRightRelease() {
  QListWidgetItem* item = lstWindows_->currentItem();
  // Removal is offered only when Remove on capture is off, since that mode removes entries itself.
  if (!item || !item->isSelected() || chkRemove_->isChecked()) return;
  const std::string text = cp1252::FromQString(item->text());
  int32_t& flag = CurrentSettings().MsgState[kMsgRemoveCaptureEntry];
  if (MyMsgBox("Remove " + text + " from list", platform::mb::kYesNo | platform::mb::kQuestion, 1, flag,
               platform::mb::kYes, kProductTitle) == platform::mb::kYes)
    delete lstWindows_->takeItem(lstWindows_->row(item));
}

void frmCapture::cmd_Click(int index) {
  switch (index) {
    case capturecmd::Capture:
      Capture();
      break;
    case capturecmd::Done:
      UnloadSelf();
      break;
    default:
      DialogBase::cmd_Click(index);
      break;
  }
}

bool frmCapture::CaptureTarget(const std::string& file) {
  // Only the window the label shows is ever captured, and only when it is the
  // one in front once brought there: nothing else may land in a document.
  if (target_ == 0 || target_ != shown_ || !Windows().Exists(target_)) return false;
  // Hides itself and lets events run, so the capture window is out of the way before the target's
  // front window is activated.
  hide();
  PumpTimes(kCapturePumps);
  Windows().Activate(targetFront_);
  PumpTimes(kCapturePumps);
  platform::WaitMS(50);
  // An MDI child is captured while its MDI form is in front.
  if (!Windows().Exists(target_) || Windows().Foreground() != targetFront_) return false;
  // A colour choice outside ColorDepths, or none, gives depth 0 to WinBMPToFile.
  const int index = cmbColors_->currentIndex();
  int32_t depth = index >= 0 && index < static_cast<int>(ColorDepths.size()) ? ColorDepths[static_cast<size_t>(index)].Bits : 0;
  return WinBMPToFile(target_, depth, file);
}

void frmCapture::Capture() {
  const std::string file = platform::PathFromQString(txtFileName_->text());
  // An invalid folder in the name returns at once, leaving the list, the label and the timer as
  // they are.
  if (!ValidatePathSpec(RemoveBackslash(GetPathPart(file, 0)), false)) return;
  // A successful capture bumps the file's count, so the next name for it is numbered. With Remove
  // on capture its entry goes, and an empty list closes the window.
  if (CaptureTarget(file)) {
    if (static_cast<size_t>(selectedFile_) < captureCounts_.size() && selectedFile_ > 0)
      ++captureCounts_[static_cast<size_t>(selectedFile_)];
    if (chkRemove_->isChecked())
      if (QListWidgetItem* item = lstWindows_->currentItem()) delete lstWindows_->takeItem(lstWindows_->row(item));
    if (lstWindows_->count() == 0) {
      UnloadSelf();
      return;
    }
  } else if (CurrentSettings().General[gen::NoStop] == 0) {
    platform::MsgBox(kCaptureFailed, platform::mb::kOKOnly | platform::mb::kExclamation, kProductTitle);
  }
  // Whatever the outcome, the selection and the label are cleared, shown_ is reset and the timer
  // restarts to watch for the next window; the window then comes back topmost.
  lstWindows_->setCurrentRow(-1);
  lstWindows_->clearSelection();
  Command(capturecmd::Capture)->setEnabled(false);
  tmr_->start();
  lblActiveWindow_->clear();
  shown_ = 0;
  platform::PumpEvents();
  show();
  ApplyTopmost();
}

// ---------------------------------------------------------------------------
// The run dialog.

frmRun::frmRun(QWidget* parent) : DialogBase(parent, kRunForm, -1, kRunHelp) {
  setWindowTitle("Specify Path & File to Execute");
  UseFixedBorder();
  txtPath_ = new QLineEdit(this);
  txtPath_->setObjectName("txtPath");
  txtPath_->setGeometry(12, 14, 330, 24);
  SelectAllOnFocus(txtPath_);
  auto* image = new QToolButton(this);
  image->setObjectName("imgPath");
  image->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  image->setGeometry(346, 14, 26, 24);
  image->setToolTip("Browse");
  imgPath_ = image;
  AddOKCancelHelp();
  Command(cmdidx::OK)->setGeometry(62, 52, 96, 28);
  Command(cmdidx::Cancel)->setGeometry(166, 52, 96, 28);
  Command(cmdidx::Help)->setGeometry(270, 52, 96, 28);
  // OK stays disabled until the path names an existing program; PathChanged checks again on each
  // edit.
  Command(cmdidx::OK)->setEnabled(false);
  setFixedSize(384, 92);
  QObject::connect(txtPath_, &QLineEdit::textChanged, this, [this] { PathChanged(); });
  QObject::connect(image, &QToolButton::clicked, this, [this] { ChooseFile(); });
  RemoveSysMenuItems(this);
}

void frmRun::PathChanged() {
  Command(cmdidx::OK)->setEnabled(!ExistingProgramOf(platform::PathFromQString(txtPath_->text())).empty());
}

// The chooser starts in the current program's folder when there is one. Topmost is dropped while
// the chooser is open and restored after it. An empty result leaves the box unchanged.
void frmRun::ChooseFile() {
  const std::string program = ExistingProgramOf(platform::PathFromQString(txtPath_->text()));
  if (!program.empty()) DialogRequest.InitDir = RemoveBackslash(GetPathPart(program, 0));
  const WindowHandle self = Windows().HandleOf(this);
  if (self != 0) Windows().SetTopmost(self, false);
  const PersonChooses person;  // the window's button: a person chooses
  const std::string chosen = Kelm_GetDirOrFile(7);
  if (self != 0) Windows().SetTopmost(self, true);
  if (!chosen.empty()) txtPath_->setText(platform::PathToQString(chosen));
}

void frmRun::FormPaint(QPainter& painter) { DrawFrameAroundControls(painter, this, txtPath_, imgPath_, 0, true, false); }

}  // namespace kelm
