#include "ide/vb_error_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "app/help.h"
#include "app/status_window.h"
#include "app/winpos.h"
#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "ide/ide.h"
#include "platform/cp1252.h"
#include "platform/deadline.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/window_system.h"
#include "template/records.h"

namespace kelm {

IDEStateRec IDEState;

namespace {

using cp1252::kCrLf;
// The dialog watch: milliseconds between two looks, and the most time spent
// looking (1000 looks; the time a dialog takes to be confirmed and go is not
// counted). Waits are measured on the clock WaitMS spends (steady).
constexpr int32_t kWatchStepMs = 10;
constexpr int32_t kWatchMs = 1000 * kWatchStepMs;
// Quiet time that ends the watch, and the longest wait for a confirmed dialog to go.
constexpr int64_t kWatchSettleMs = 400;
constexpr int32_t kDialogGoneMs = 3000;
// Take control: one look at the IDE per second, made of short waits.
constexpr int32_t kControlStepMs = 10;
constexpr int32_t kControlLookMs = 1000;

// frmAutoExit: the separators' x positions, their height and the highlight's offset (twips).
constexpr std::array<int32_t, 3> kSeparatorX = {600, 1560, 2340};
constexpr int32_t kSeparatorHeight = 645, kHighlightOffset = 30, kAutoExitWidth = 2940;
constexpr int kLabelPadding = 4;  // pixels each side of a caption
constexpr int kFramePlacementMs = 100;

const char* ActionWords(int32_t action) {
  switch (action) {
    case ideaction::Load: return " load ";
    case ideaction::Compile: return " compile ";
    default: return " convert file formats for ";
  }
}

QString Shown(const std::string& text) { return platform::MessageToQString(text); }

}  // namespace

VBErrorTexts BuildVBErrorTexts() {
  VBErrorTexts t;
  t.Intro = std::string("VB popped an unexpected dialog when commanded to") + ActionWords(IDEState.Action) +
            platform::PathInMessage(CurrentData.Project.Project.File.FullPath) + ".";
  t.Headings = {"Dialog Text", "Line Highlighted by VB", "Token Highlighted by VB"};
  t.Values[0] = IDEState.DialogText;
  if (IDEState.Action == ideaction::Compile) {
    t.Values[1] = IDEState.HighlightedLine;
    if (IDEState.HighlightedToken != IDEState.HighlightedLine) t.Values[2] = IDEState.HighlightedToken;
  }
  return t;
}

std::string VBErrorLogText(const VBErrorTexts& texts) {
  std::string text = texts.Intro;
  for (size_t i = 0; i < texts.Values.size(); ++i) {
    if (texts.Values[i].empty()) continue;
    text += kCrLf + texts.Headings[i] + ":" + kCrLf + "\"" + texts.Values[i] + "\"";
  }
  return text;
}

// ---------------------------------------------------------------------------

frmVBError::frmVBError(const VBErrorTexts& texts, QWidget* parent)
    : DialogBase(parent, kVBErrorForm, -1, kVBErrorHelp) {
  setWindowTitle("Unexpected VB Dialog");
  UseFixedBorder();
  auto label = [this](const std::string& name, int index, int y, int height, const std::string& text) {
    auto* l = new QLabel(this);
    l->setObjectName(ControlName(name, index));
    l->setTextFormat(Qt::PlainText);  // an "&" shows as it is
    l->setWordWrap(true);
    l->setGeometry(12, y, 456, height);
    l->setText(Shown(text));
    return l;
  };
  label("lblErrText", 0, 10, 44, texts.Intro);
  int y = 58;
  for (int row = 1; row <= 3; ++row) {
    const std::string& value = texts.Values[static_cast<size_t>(row - 1)];
    QLabel* heading = label("lblErr", row, y, 18, texts.Headings[static_cast<size_t>(row - 1)]);
    QLabel* text = label("lblErrText", row, y + 18, 40, value);
    text->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    heading->setVisible(!value.empty());
    text->setVisible(!value.empty());
    if (!value.empty()) y += 64;
  }
  label("lblErr", 4, y + 4, 18, "What would you like to do?");
  const char* captions[] = {"Attempt to &Continue", "&Abort VB", "&Take Control of VB", "Help"};
  const int widths[] = {150, 90, 150, 50};
  int x = 12;
  for (int i = vberrcmd::Continue; i <= vberrcmd::Help; ++i) {
    AddCommand(i, captions[i])->setGeometry(x, y + 28, widths[i], 28);
    x += widths[i] + 6;
  }
  Command(vberrcmd::Continue)->setDefault(false);
  Command(vberrcmd::TakeControl)->setDefault(true);
  Command(vberrcmd::Help)->setEnabled(HelpAvailable);
  setFixedSize(480, y + 66);
  CenterFormOnScreen(this);
  RemoveSysMenuItems(this);
}

void frmVBError::cmd_Click(int index) {
  if (index == vberrcmd::Help) {
    if (HelpAvailable) ShowHelp(this, kVBErrorHelp);
    return;
  }
  if (index < vberrcmd::Continue || index > vberrcmd::TakeControl) return;
  IDEState.Outcome = index;
  SetTag(std::to_string(index));
  hide();
}

void frmVBError::KeyDown(int& keyCode, int) {
  if (keyCode != kKeyF1) return;
  keyCode = 0;
  PressCommand(vberrcmd::Help);
}

void ShowVBErrorDialog() {
  const VBErrorTexts texts = BuildVBErrorTexts();
  const Settings& s = CurrentSettings();
  const bool noStop = s.General[gen::NoStop] != 0;
  if (noStop || s.General[gen::ErrorLogging] != 0) WriteErrorLog(VBErrorLogText(texts), -1);
  if (noStop) {
    IDEState.Outcome = ideoutcome::Abort;
    return;
  }
  // A window closed without a choice leaves the run aborted.
  IDEState.Outcome = ideoutcome::Abort;
  frmVBError dialog(texts);
  platform::PumpEvents();
  dialog.ShowModal();
  dialog.Unload();
}

// ---------------------------------------------------------------------------

frmAutoExit::frmAutoExit(QWidget* parent) : DialogBase(parent, kAutoExitForm, -1, kAutoExitHelp) {
  setWindowTitle("VB Control Window");
  // No control box: only the labels act.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
  const char* captions[] = {" Exit VB", " Exit w/o Save", " Retry EXE", "Help"};
  const int32_t lefts[] = {0, kSeparatorX[0], kSeparatorX[1], kSeparatorX[2]};
  const int32_t rights[] = {kSeparatorX[0], kSeparatorX[1], kSeparatorX[2], kAutoExitWidth};
  // The window grows evenly until every caption fits in this font.
  const QFontMetrics metrics(font());
  for (int i = 0; i < autoexit::Count; ++i) {
    const int need = metrics.horizontalAdvance(QString::fromLatin1(captions[i])) + 2 * kLabelPadding;
    const int have = TwipsToPixelsX(rights[i] - lefts[i] - kHighlightOffset);
    if (have > 0) scale_ = std::max(scale_, static_cast<double>(need) / have);
  }
  for (int i = 0; i < autoexit::Count; ++i) {
    auto* l = new QLabel(captions[i], this);
    l->setObjectName(ControlName("lblAX", i));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignCenter);
    const int left = X(lefts[i] + kHighlightOffset);
    l->setGeometry(left, 0, X(rights[i]) - left, TwipsToPixelsY(kSeparatorHeight));
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
    labels_[static_cast<size_t>(i)] = l;
  }
  setFixedSize(X(kAutoExitWidth), TwipsToPixelsY(kSeparatorHeight));
  PlaceAtBottomLeft();
}

// The bottom-left corner of the work area, frame included.
void frmAutoExit::PlaceAtBottomLeft() {
  MoveWindowTwips(this, WorkArea.Left, WorkArea.Top + WorkArea.Height - PlacementOf(this).Height);
}

void frmAutoExit::showEvent(QShowEvent* event) {
  DialogBase::showEvent(event);
  // The window manager adds the frame after the window is mapped.
  QTimer::singleShot(kFramePlacementMs, this, [this] { PlaceAtBottomLeft(); });
}

bool frmAutoExit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int i = 0; i < autoexit::Count; ++i)
      if (watched == labels_[static_cast<size_t>(i)]) {
        ClickLabel(i);
        return true;
      }
  }
  return DialogBase::eventFilter(watched, event);
}

void frmAutoExit::ClickLabel(int index) {
  switch (index) {
    case autoexit::ExitVB:
    case autoexit::ExitNoSave: {
      {
        platform::BusyCursor busy;
        VBControl(index == autoexit::ExitVB ? vbi::CloseSave : vbi::CloseNoSave);
      }
      SetTag(std::to_string(index));
      hide();
      break;
    }
    case autoexit::RetryExe:
      SetTag("retry");
      break;
    case autoexit::Help:
      if (HelpAvailable) ShowHelp(this, kAutoExitHelp);
      break;
    default:
      break;
  }
}

void frmAutoExit::KeyDown(int& keyCode, int) {
  if (keyCode != kKeyF1) return;
  keyCode = 0;
  ClickLabel(autoexit::Help);
}

int frmAutoExit::X(int32_t twips) const { return static_cast<int>(std::lround(TwipsToPixelsX(twips) * scale_)); }

void frmAutoExit::FormPaint(QPainter& painter) {
  const int bottom = TwipsToPixelsY(kSeparatorHeight);
  for (int32_t x : kSeparatorX) {
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(X(x), 0, X(x), bottom);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(X(x + kHighlightOffset), 0, X(x + kHighlightOffset), bottom);
  }
}

// ---------------------------------------------------------------------------

int32_t WatchForIDEDialogs() {
  const bool noStop = CurrentSettings().General[gen::NoStop] != 0;
  bool seen = false;
  // The watch ends once nothing new has shown for a settle period while the IDE
  // has no modal dialog open: a dialog the IDE maps late is still seen, and one
  // the IDE has opened (its main window disabled) is waited for until it shows.
  platform::Deadline watch(kWatchMs, platform::WaitClockMs);
  int64_t quietSince = platform::WaitClockMs();
  while (!watch.Expired() && !CancelFlag) {
    platform::WaitMS(kWatchStepMs);
    const WindowHandle dialog = FindNewIDEDialog(1, "");
    if (dialog == 0) {
      if (IDEShowsDialog()) quietSince = platform::WaitClockMs();
      if (platform::WaitClockMs() - quietSince >= kWatchSettleMs) break;
      continue;
    }
    seen = true;
    if (IDEState.DialogText.empty()) IDEState.DialogText = GetDialogText(dialog);
    // Without NoStop the dialog stays for the user to see.
    if (!noStop) break;
    const int64_t lookingLeft = watch.RemainingMs();
    SendIDEKeys("~", true);
    // The next look is made once this dialog has gone, so that no key meant for
    // it reaches the next one.
    platform::WaitMSUntil(
        [dialog] { return !platform::Windows().Exists(dialog) || !platform::Windows().IsVisible(dialog); },
        kDialogGoneMs, kWatchStepMs);
    watch = platform::Deadline(lookingLeft, platform::WaitClockMs);
    quietSince = platform::WaitClockMs();
  }
  if (!seen) return -1;
  ShowVBErrorDialog();
  return IDEState.Outcome;
}

AfterWatch WatchAndDecide() {
  const int32_t outcome = WatchForIDEDialogs();
  if (outcome < 0 || outcome == ideoutcome::Continue) return AfterWatch::GoOn;
  if (outcome == ideoutcome::TakeControl) return AfterWatch::TakeControl;
  CancelFlag = true;
  return AfterWatch::Unload;
}

void TakeControlOfIDE() {
  if (StatusWindow* status = StatusWindowLoaded ? StatusForm() : nullptr) status->hide();
  auto control = std::make_unique<frmAutoExit>();
  control->show();
  platform::PumpEvents();
  const platform::Deadline limit(int64_t{kTakeControlLimitSeconds} * 1000, platform::WaitClockMs);
  while (!limit.Expired() && !CancelFlag) {
    if (!VBControl(vbi::IsOpen) || !control->isVisible()) break;
    platform::WaitMSUntil([&] { return !control->isVisible(); }, kControlLookMs, kControlStepMs);
  }
  control->Unload();
  control.reset();
  platform::PumpEvents();
}

}  // namespace kelm
