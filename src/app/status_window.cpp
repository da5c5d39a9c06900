/*
 * Shows the state of a long operation in a window and keeps it current. The constructor registers
 * a listener and a provider with the status texts: each write goes to FieldChanged, which copies
 * it into a label and redraws the step or overall bar, and the provider fills a snapshot from the
 * labels. Each bar draws into its own off-screen image, which the bar then paints. A timer
 * refreshes memory, disk and time figures and makes a stalled step percentage flicker. StatusForm
 * creates one window on first use and only under a QApplication. UnloadStatusWindow and the
 * destructor both detach the listener, the provider and StatusStepReset.
 */
#include "app/status_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <set>

#include "core/errhandl.h"
#include "core/files.h"
#include "app/help.h"
#include "core/shell.h"
#include "core/status.h"
#include "core/utility.h"
#include "app/winpos.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

// Set true at the end of the constructor, and false by the destructor and by UnloadStatusWindow.
bool StatusWindowLoaded = false;
// Zero means not measured yet: the constructor fills a baseline only while it is zero, so the
// values outlive an unloaded window; Tick raises them.
int32_t StatusDiskBaseline = 0;
int32_t StatusMemoryBaseline = 0;

namespace {

constexpr int kStatusHelpContext = 1200;
// The margin of the frames around the two groups of controls (twips).
constexpr int32_t kGroupMargin = 120;
// The colours of the sides and jaws of the squeeze graphic in DrawProgressBar.
const QColor kLightGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);

// The one window StatusForm hands out; UnloadStatusWindow clears it before deletion, and the
// destructor clears it only if it still points here.
StatusWindow* gWindow = nullptr;

// Twips per pixel, at least 1, so ToPixels and the other divisions by it never divide by zero.
int32_t Tpp() { return std::max(1, platform::TwipsPerPixelX()); }
// Truncates: at 15 twips per pixel, 29 twips gives 1 pixel.
int32_t ToPixels(int32_t twips) { return twips / Tpp(); }

// The value vb::Val reads from text, or 0 when that is not finite or does not fit an int32_t, so
// the cast below stays defined.
int32_t LeadingNumber(const std::string& text) {
  double v = vb::Val(text);
  if (!std::isfinite(v) || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

// The percentage a bar draws: the leading number of its text, kept within 0 to
// 100 (a scan can read more lines than the project counted).
int32_t BarPercent(const std::string& text) { return std::clamp(LeadingNumber(text), 0, 100); }

// Keeps a KB figure within 0 to INT32_MAX: a negative reading gives 0 and a larger one is capped.
int32_t SaturatedKB(int64_t kb) { return static_cast<int32_t>(std::clamp<int64_t>(kb, 0, INT32_MAX)); }

}  // namespace

// Counts each file system once: a folder whose FileSystemId is 0 or was already seen is skipped,
// so two paths on one drive add its free space once.
int64_t AllDisksRoom() {
  int64_t total = 0;
  std::set<uint64_t> seen;
  for (const std::string& folder : CurrentSettings().Paths) {
    if (folder.empty()) continue;
    uint64_t id = platform::FileSystemId(folder);
    if (id == 0 || !seen.insert(id).second) continue;
    total += platform::FreeDiskSpaceKB(folder);
  }
  return total;
}

// ---------------------------------------------------------------------------

StatusBar::StatusBar(QWidget* parent) : QWidget(parent), fore_(255, 0, 0), back_(64, 64, 64) {
  setMinimumHeight(22);
  setFocusPolicy(Qt::ClickFocus);
}

// Keeps the image at the widget's size (at least 1x1). A new image starts in the back colour, so a
// resize erases what was drawn.
void StatusBar::Ensure() {
  QSize size = this->size().expandedTo(QSize(1, 1));
  if (image_ && image_->size() == size) return;
  delete image_;
  image_ = new QImage(size, QImage::Format_RGB32);
  image_->fill(back_);
}

int32_t StatusBar::WidthTwips() const { return width() * Tpp(); }
int32_t StatusBar::HeightTwips() const { return height() * Tpp(); }

void StatusBar::Clear() {
  Ensure();
  image_->fill(back_);
  update();
}

// The corners may come in either order. A QRect built from two points includes both corners.
void StatusBar::FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, QColor color) {
  Ensure();
  QPainter p(image_);
  QRect r(QPoint(ToPixels(std::min(x1, x2)), ToPixels(std::min(y1, y2))),
          QPoint(ToPixels(std::max(x1, x2)), ToPixels(std::max(y1, y2))));
  p.fillRect(r, color);
  update();
}

void StatusBar::VLine(int32_t x, QColor color) {
  Ensure();
  QPainter p(image_);
  p.setPen(color);
  // A line down the full height of the image.
  p.drawLine(ToPixels(x), 0, ToPixels(x), image_->height() - 1);
  update();
}

void StatusBar::Print(int32_t x, int32_t y, const QString& text, QColor color) {
  Ensure();
  QPainter p(image_);
  p.setPen(color);
  p.setFont(font());
  // y is the top of the text, and drawText takes a baseline, so the font's ascent is added.
  p.drawText(QPoint(ToPixels(x), ToPixels(y) + fontMetrics().ascent()), text);
  update();
}

// Ensure runs here too, so a test can read the drawing before the first paint.
const QImage& StatusBar::Image() const {
  const_cast<StatusBar*>(this)->Ensure();
  return *image_;
}

// Only copies the image: all drawing goes through Clear, FillBox, VLine and Print.
void StatusBar::paintEvent(QPaintEvent*) {
  Ensure();
  QPainter p(this);
  p.drawImage(0, 0, *image_);
}

void StatusBar::resizeEvent(QResizeEvent*) { Ensure(); }

// ---------------------------------------------------------------------------

StatusWindow::StatusWindow() {
  setObjectName("frmStatus");
  // The title bar has no close button, and closeEvent ignores closes as well.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  setWindowTitle("Analysis by Paktwise Pro");
  auto label = [this](const QString& name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
  };
  // Captions 0 to 5 are fixed texts; 6 to 10 are the figures Tick writes (6 and 8 memory used and
  // free, 7 and 9 disk, 10 time).
  const char* labTexts[11] = {"Paktwise is", "File:", "Routine:", "Memory", "Disk", "Time", "", "", "", "", ""};
  for (int i = 0; i < 11; ++i) lab_[static_cast<size_t>(i)] = label(QString("Lab(%1)").arg(i), labTexts[i]);
  action_ = label("Action", "");
  file_ = label("File", "");
  routine_ = label("Routine", "");
  complete_ = label("Complete", "");
  acomplete_ = label("AComplete", "");
  // The markers of the two framed groups: empty lines across the whole width
  // below each group, so that a frame from a group's first label to its marker
  // holds every control of the group.
  for (int i = 0; i < 2; ++i) {
    lbl_[static_cast<size_t>(i)] = label(QString("lbl(%1)").arg(i), "");
    lbl_[static_cast<size_t>(i)]->setFixedHeight(0);
  }
  progress_ = new StatusBar(this);
  progress_->setObjectName("Progress");
  aprogress_ = new StatusBar(this);
  aprogress_->setObjectName("AProgress");
  const char* comTexts[3] = {"&Idle", "Cancel", "Help"};
  for (int i = 0; i < 3; ++i) {
    com_[static_cast<size_t>(i)] = new QPushButton(comTexts[i], this);
    com_[static_cast<size_t>(i)]->setObjectName(QString("Com(%1)").arg(i));
    com_[static_cast<size_t>(i)]->setCursor(Qt::ArrowCursor);
  }
  connect(com_[0], &QPushButton::clicked, this, [this] { IdleClick(); });
  connect(com_[1], &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(com_[2], &QPushButton::clicked, this, [this] { HelpClick(); });
  // See eventFilter: a click on the Memory caption cancels, and one on the action text minimizes
  // while idling.
  lab_[3]->installEventFilter(this);
  action_->installEventFilter(this);

  auto* grid = new QGridLayout();
  grid->addWidget(lab_[0], 0, 0);
  grid->addWidget(action_, 0, 1, 1, 3);
  grid->addWidget(lab_[1], 1, 0);
  grid->addWidget(file_, 1, 1, 1, 3);
  grid->addWidget(lab_[2], 2, 0);
  grid->addWidget(routine_, 2, 1, 1, 3);
  grid->addWidget(progress_, 3, 0, 1, 3);
  grid->addWidget(complete_, 3, 3);
  grid->addWidget(aprogress_, 4, 0, 1, 3);
  grid->addWidget(acomplete_, 4, 3);
  grid->addWidget(lbl_[0], 5, 0, 1, 4);
  grid->addWidget(lab_[3], 7, 0);
  grid->addWidget(lab_[6], 7, 1);
  grid->addWidget(lab_[8], 7, 2);
  grid->addWidget(lab_[4], 8, 0);
  grid->addWidget(lab_[7], 8, 1);
  grid->addWidget(lab_[9], 8, 2);
  grid->addWidget(lab_[5], 9, 0);
  grid->addWidget(lab_[10], 9, 1);
  grid->addWidget(lbl_[1], 10, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  // Room for the frames: a frame reaches kGroupMargin before a group's first
  // control and twice that beyond its marker, and its 3-D lines one step further.
  const int margin = TwipsToPixelsY(kGroupMargin), step = 2;
  // Row 6 is empty and separates the groups: the first frame reaches 2 margins plus a step below
  // its marker, and the second 1 margin plus a step above its first label.
  grid->setRowMinimumHeight(6, 3 * margin + 2 * step);
  auto* buttons = new QHBoxLayout();
  for (QPushButton* b : com_) buttons->addWidget(b);
  auto* outer = new QVBoxLayout(this);
  // The right side gets twice the margin because a frame reaches that far beyond its marker, which
  // spans all columns.
  outer->setContentsMargins(margin + step + 2, margin + step + 2, 2 * margin + step + 2, margin + step + 2);
  outer->addLayout(grid);
  outer->addSpacing(2 * margin + step);
  outer->addLayout(buttons);
  // Room for "100%" so that the changing percentage never shifts the layout.
  complete_->setMinimumWidth(fontMetrics().horizontalAdvance("100%  "));
  setMinimumWidth(420);
  setCursor(Qt::WaitCursor);
  timer_ = new QTimer(this);
  timer_->setObjectName("Timer1");
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });

  // Load.
  setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
  adjustSize();
  // The controls get their places now, not at the first show: the bars are
  // measured and drawn into before that.
  layout()->activate();
  int32_t tpp = Tpp();
  int32_t w = width() * tpp, h = height() * tpp;
  // Centred across the screen and a third of the way down. The sums are in twips, then turned back
  // into pixels, and never placed above or left of 0.
  move(std::max(0, (platform::ScreenWidthTwips() - w) / 2) / tpp,
       std::max(0, (platform::ScreenHeightTwips() - h) / 3) / tpp);
  if (StatusDiskBaseline == 0) StatusDiskBaseline = SaturatedKB(AllDisksRoom());
  if (StatusMemoryBaseline == 0) StatusMemoryBaseline = SaturatedKB(platform::FreeMemoryKB());
  // DisplayUpdating 0 hides the step bar and the statistics captions and starts no timer; 1 runs
  // the timer; only 2 keeps the routine caption and shows the routine text.
  if (DisplayUpdating < 2) lab_[2]->setText("");
  if (DisplayUpdating == 0) {
    routine_->setText("[Display Updating = Minimal]");
    progress_->hide();
    complete_->hide();
    for (int i : {3, 4, 5}) lab_[static_cast<size_t>(i)]->setText("");
  } else {
    if (DisplayUpdating == 1) routine_->setText("[Display Updating = Less Frequent]");
    timer_->start();
    // An immediate tick fills the figures without waiting a second.
    Tick();
  }
  // The width of 'E' in twips is the letter width DrawProgressBar uses to centre letters in their
  // cells.
  letterWidth_ = fontMetrics().horizontalAdvance('E') * tpp;
  // The buttons work only when the Interaction setting is nonzero; Help also needs HelpAvailable.
  bool interaction = CurrentSettings().General[gen::Interaction] != 0;
  com_[0]->setEnabled(interaction);
  com_[1]->setEnabled(interaction);
  com_[2]->setEnabled(interaction && HelpAvailable);
  com_[1]->setShortcut(QKeySequence(Qt::Key_Escape));

  // Show what the operation wrote before the window was loaded.
  action_->setText(platform::MessageToQString(StatusText(StatusField::Action)));
  file_->setText(platform::MessageToQString(StatusText(StatusField::File)));
  if (DisplayUpdating == 2) routine_->setText(platform::MessageToQString(StatusText(StatusField::Routine)));
  complete_->setText(cp1252::ToQString(StatusText(StatusField::Complete)));
  acomplete_->setText(cp1252::ToQString(StatusText(StatusField::Overall)));
  // From here on each status write reaches FieldChanged, and the provider always answers true
  // after FillSnapshot.
  SetStatusListener([this](StatusField f) { FieldChanged(static_cast<int>(f)); });
  SetStatusProvider([this](StatusSnapshot& s) {
    FillSnapshot(s);
    return true;
  });
  // Resets the step: 0% complete, and an empty routine when clearRoutine is true.
  StatusStepReset = [](bool clearRoutine) {
    StatusComplete("0%");
    if (clearRoutine) StatusRoutine("");
  };
  StatusWindowLoaded = true;
}

StatusWindow::~StatusWindow() {
  if (gWindow == this) gWindow = nullptr;
  SetStatusListener(nullptr);
  SetStatusProvider(nullptr);
  StatusStepReset = nullptr;
  StatusWindowLoaded = false;
  delete progress_;
}

void StatusWindow::FillSnapshot(StatusSnapshot& s) const {
  auto text = [](const QLabel* l) { return cp1252::FromQString(l->text()); };
  // A line that shows its status text gives that text, with the paths in it whole.
  auto line = [&](const QLabel* l, StatusField field) {
    const std::string& status = StatusText(field);
    // While a label still shows the converted status text, the unconverted status string is
    // returned, so paths keep what conversion to display text would drop.
    return l->text() == platform::MessageToQString(status) ? status : text(l);
  };
  s.actionLabel = text(lab_[0]);
  s.action = line(action_, StatusField::Action);
  s.completion = text(complete_);
  s.fileLabel = text(lab_[1]);
  s.file = line(file_, StatusField::File);
  s.routineLabel = text(lab_[2]);
  s.routine = line(routine_, StatusField::Routine);
  s.memoryLabel = text(lab_[3]);
  s.memory1 = text(lab_[6]);
  s.memory2 = text(lab_[8]);
  s.diskLabel = text(lab_[4]);
  s.disk1 = text(lab_[7]);
  s.disk2 = text(lab_[9]);
  s.timeLabel = text(lab_[5]);
  s.time = text(lab_[10]);
}

void StatusWindow::FieldChanged(int field) {
  switch (static_cast<StatusField>(field)) {
    case StatusField::Action: action_->setText(platform::MessageToQString(StatusText(StatusField::Action))); break;
    case StatusField::File: file_->setText(platform::MessageToQString(StatusText(StatusField::File))); break;
    case StatusField::Routine: routine_->setText(platform::MessageToQString(StatusText(StatusField::Routine))); break;
    case StatusField::Complete:
      complete_->setText(cp1252::ToQString(StatusText(StatusField::Complete)));
      // Tick sets flickering_ while it shows temporary texts, so they do not redraw the bar.
      if (!flickering_) StepBarChanged();
      break;
    case StatusField::Overall:
      acomplete_->setText(cp1252::ToQString(StatusText(StatusField::Overall)));
      OverallChanged();
      break;
  }
}

// The first four letters of the action, in lower case, choose the drawing. With a 3000-twip bar at
// 40%, "anal" gives jaws inset 3000*40/200 = 600, closing as the step goes on. "iden" gives
// 3000*60/200 = 900, opening. "rewr" fills from 1200 to the right end, which shrinks. Any other
// prefix fills 0 to 1200.
void StatusWindow::StepBarChanged() {
  try {
    int32_t p = BarPercent(cp1252::FromQString(complete_->text()));
    std::string action = cp1252::FromQString(action_->text());
    std::string prefix = cp1252::LowerCase(action.substr(0, std::min<size_t>(4, action.size())));
    const QString file = file_->text();
    // The file text up to its first space, in upper case; with no space, indexOf gives -1 and
    // left(-1) keeps the whole text.
    QString text = file.left(file.indexOf(' ')).toUpper();
    // While idling, each call swaps between 25 and 80, so the jaws open and close with the timer.
    if (idle_ == 1) {
      prefix = "anal";
      alternate_ = !alternate_;
      p = alternate_ ? 25 : 80;
      text = " Idling ";
    }
    int32_t w = progress_->WidthTwips();
    if (prefix == "anal" || prefix == "merg" || prefix == "chec") {
      DrawProgressBar(false, text, w * p / 200);
    } else if (prefix == "iden" || prefix == "sepa" || prefix == "extr") {
      DrawProgressBar(false, text, w * (100 - p) / 200);
    } else if (prefix == "rewr" || prefix == "sear" || prefix == "test" || prefix == "retr") {
      progress_->Clear();
      progress_->FillBox(w * p / 100, 0, w, progress_->HeightTwips(), progress_->ForeColor());
      progress_->VLine(w * p / 100, Qt::black);
    } else {
      // The bar is cleared only when the percentage falls; while it grows, the fill is painted
      // over the old one.
      if (p < prevStepPercent_) progress_->Clear();
      progress_->FillBox(0, 0, w * p / 100, progress_->HeightTwips(), progress_->ForeColor());
      progress_->VLine(w * p / 100, Qt::black);
    }
    prevStepPercent_ = p;
    complete_->update();
  } catch (...) {
    // Drawing errors are ignored.
  }
}

// The overall text "shrink" or "restore" moves the window; any other text is a percentage drawn
// with the project name.
void StatusWindow::OverallChanged() {
  std::string text = cp1252::FromQString(acomplete_->text());
  int32_t tpp = Tpp();
  // The first call records the home place and height, in twips, that "restore" returns to.
  if (!homeKnown_) {
    homeKnown_ = true;
    homeLeft_ = x() * tpp;
    homeTop_ = y() * tpp;
    homeHeight_ = height() * tpp;
  }
  if (text == "shrink") {
    hide();
    timer_->stop();
    platform::WorkAreaRec wa = WorkArea.Width > 0 ? WorkArea : platform::ScreenWorkArea();
    shrunk_ = true;
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(0, 0);
    // Drops the layout's limits so the window can be 1200 twips tall, and places it at the left,
    // 1200 twips above the bottom of the work area. WorkArea is used when its width is positive.
    move(wa.Left / tpp, (wa.Top + wa.Height - 1200) / tpp);
    resize(width(), 1200 / tpp);
    show();
  } else if (text == "restore") {
    hide();
    aprogress_->Clear();
    shrunk_ = false;
    move(homeLeft_ / tpp, homeTop_ / tpp);
    resize(width(), homeHeight_ / tpp);
    // The timer restarts only when DisplayUpdating is nonzero, as in the constructor.
    if (DisplayUpdating != 0) timer_->start();
    show();
  } else {
    // At 50% on a 3000-twip bar the inset is 3000*50/200 = 750 from each end.
    DrawProgressBar(true, platform::PathToQString(CurProjectName).toUpper(),
                    aprogress_->WidthTwips() * BarPercent(text) / 200);
  }
}

void StatusWindow::DrawProgressBar(bool overall, const QString& shown, int32_t inset) {
  StatusBar* bar = overall ? aprogress_ : progress_;
  const int32_t W = aprogress_->WidthTwips(), H = aprogress_->HeightTwips();
  // For a bar 330 twips high: H2 = 165, H4 = lround(82.5) = 83, H5 = lround(66) = 66, and each jaw
  // is 165 wide.
  const int32_t H2 = static_cast<int32_t>(std::lround(H / 2.0));
  const int32_t H4 = static_cast<int32_t>(std::lround(H / 4.0));
  const int32_t H5 = static_cast<int32_t>(std::lround(H2 / 2.5));
  const int32_t jaw = H2;
  bar->Clear();
  // The letters sit in the middle of the bar as it is laid out now.
  textOffsetY_ = BarTextTop(*bar);
  // One cell per character (a character beyond 16 bits is one, not two halves).
  const QList<uint> text = shown.toUcs4();
  int32_t n = std::max<int32_t>(1, static_cast<int32_t>(text.size()));
  // With W = 3000, inset 600 and six letters, each cell is 1800/6 = 300 twips. A 120-twip letter
  // gets a pad of 90: the first letter is moved 15, the last 180 and the others 90.
  int32_t cell = (W - 2 * inset) / n;
  int32_t pad = letterWidth_ < cell ? (cell - letterWidth_) / 2 : 0;
  for (int32_t i = 1; i <= static_cast<int32_t>(text.size()); ++i) {
    int32_t extra = pad == 0 ? 0 : i == 1 ? 15 : i == n ? 2 * pad : pad;
    const char32_t letter = text[static_cast<qsizetype>(i) - 1];
    bar->Print(inset + cell * (i - 1) + extra, textOffsetY_, QString::fromUcs4(&letter, 1), Qt::white);
  }
  // Painted after the letters: grey sides from each end to the jaws (light from H4, dark from
  // H4+H5), dark jaws of full height with a light top H5 high, and black edges on both sides of
  // each jaw.
  bar->FillBox(0, H4, inset, H - H4 - 15, kLightGrey);
  bar->FillBox(W - inset, H4, W, H - H4 - 15, kLightGrey);
  bar->FillBox(0, H4 + H5, inset, H - H4 - 15, kDarkGrey);
  bar->FillBox(W - inset, H4 + H5, W, H - H4 - 15, kDarkGrey);
  bar->FillBox(inset - jaw, 0, inset, H, kDarkGrey);
  bar->FillBox(W - inset, 0, W - inset + jaw, H, kDarkGrey);
  bar->FillBox(inset - jaw, 0, inset, H5, kLightGrey);
  bar->FillBox(W - inset, 0, W - inset + jaw, H5, kLightGrey);
  for (int32_t x : {inset - jaw, inset, W - inset, W - inset + jaw}) bar->VLine(x, Qt::black);
}

// blink_ flips on each tick. While minimized, only the icon swaps. Disk figures and the stall
// check run every other tick; memory and time run on every tick.
void StatusWindow::Tick() {
  blink_ = !blink_;
  if (isMinimized()) {
    setWindowIcon(style()->standardIcon(blink_ ? QStyle::SP_ComputerIcon : QStyle::SP_DriveHDIcon));
    return;
  }
  if (blink_) {
    std::string complete = cp1252::FromQString(complete_->text());
    int32_t step = LeadingNumber(complete);
    // A percentage below 100 that has not changed since the last check shows "Ugh!" (then "Idle"
    // while idling), each repainted at once. The text is then put back and the bar redrawn, which
    // also swings the idle jaws.
    if (step == lastStepPercent_ && step < 100 && !complete.empty()) {
      flickering_ = true;
      complete_->setText("Ugh!");
      complete_->repaint();
      if (idle_ == 1) {
        complete_->setText("Idle");
        complete_->repaint();
      }
      flickering_ = false;
      complete_->setText(cp1252::ToQString(complete));
      StepBarChanged();
    }
    lastStepPercent_ = step;
    int32_t free = SaturatedKB(AllDisksRoom());
    // A raised baseline keeps "using" (baseline minus free) from going negative.
    if (free > StatusDiskBaseline) StatusDiskBaseline = free;
    lab_[7]->setText(cp1252::ToQString(vb::FormatNumber(StatusDiskBaseline - free, "  \\U\\s\\i\\n\\g ###,##0 \\K")));
    lab_[9]->setText(cp1252::ToQString(vb::FormatNumber(free, "#####,##0 \\K \\f\\r\\e\\e")));
  }
  int32_t free = SaturatedKB(platform::FreeMemoryKB());
  if (free > StatusMemoryBaseline) StatusMemoryBaseline = free;
  lab_[6]->setText(cp1252::ToQString(vb::FormatNumber(StatusMemoryBaseline - free, "  \\U\\s\\i\\n\\g ###,##0 \\K")));
  lab_[8]->setText(cp1252::ToQString(vb::FormatNumber(free, "#####,##0 \\K \\f\\r\\e\\e")));
  lab_[10]->setText(cp1252::ToQString(ElapsedTimeString(false)));
}

// A click while the button reads "&Resume" resumes. Any other click saves the idle state and timer
// state, then enters the idle state with a 750 ms timer.
void StatusWindow::IdleClick() {
  if (idle_ == 1 && com_[0]->text() == "&Resume") {
    Resume();
    return;
  }
  com_[0]->setText("&Resume");
  savedIdle_ = idle_;
  idle_ = 1;
  savedTimerEnabled_ = timer_->isActive();
  flickering_ = true;
  // flickering_ stops FieldChanged from drawing the bar for "Idle"; StepBarChanged then draws the
  // idle graphic itself.
  StatusComplete("Idle");
  flickering_ = false;
  StepBarChanged();
  setCursor(Qt::ArrowCursor);
  timer_->setInterval(750);
  timer_->start();
  // Writing the overall text again makes FieldChanged redraw the overall bar.
  StatusOverall(StatusText(StatusField::Overall));
  // The running operation waits here until Resume (or Cancel) ends the idle state.
  QPointer<StatusWindow> self(this);
  while (self && self->com_[0]->text() == "&Resume" && self->idle_ == 1) platform::WaitMS(10);
}

// Brings back the idle state saved by IdleClick. When the timer was not running before, the
// figures are cleared instead of restarted.
void StatusWindow::Resume() {
  progress_->Clear();
  com_[0]->setText("&Idle");
  idle_ = savedIdle_;
  StatusComplete("Resuming");
  setCursor(Qt::WaitCursor);
  timer_->setInterval(1000);
  if (savedTimerEnabled_) {
    timer_->start();
  } else {
    timer_->stop();
    StatusComplete("");
    for (int i = 6; i <= 10; ++i) lab_[static_cast<size_t>(i)]->setText("");
  }
  StatusOverall(StatusText(StatusField::Overall));
}

void StatusWindow::CancelClick() {
  int answer = platform::MsgBox("Cancel analysis?", platform::mb::kYesNo | platform::mb::kQuestion,
                                "Process Interruptus");
  // The flag takes the answer each time, so answering No clears a cancel chosen earlier.
  CancelFlag = answer == platform::mb::kYes;
  // Resuming ends the waiting loop in IdleClick, so the operation can see the cancel.
  if (CancelFlag && idle_ == 1) Resume();
  StatusOverall(StatusText(StatusField::Overall));
}

void StatusWindow::HelpClick() { ShowHelp(this, kStatusHelpContext); }

void StatusWindow::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    HelpClick();
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    if (com_[1]->isEnabled()) CancelClick();
    return;
  }
  QWidget::keyPressEvent(e);
}

// Closes are ignored; the window goes only through UnloadStatusWindow or deletion.
void StatusWindow::closeEvent(QCloseEvent* e) { e->ignore(); }

// Tick may leave the drive icon showing, so the usual icon comes back when the window is restored.
void StatusWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && !isMinimized())
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
}

void StatusWindow::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  // No frames while idling, minimized or shrunk.
  if (idle_ == 1 || isMinimized() || shrunk_) return;
  QPainter painter(this);
  DrawFrameAroundControls(painter, this, lab_[0], lbl_[0], kGroupMargin, true, false);
  DrawFrameAroundControls(painter, this, lab_[3], lbl_[1], kGroupMargin, true, false);
}

FrameRect StatusWindow::GroupFrame(int group) const {
  return group == 0 ? FrameAroundControls(this, lab_[0], lbl_[0], kGroupMargin)
                    : FrameAroundControls(this, lab_[3], lbl_[1], kGroupMargin);
}

// A 330-twip bar with a 225-twip font gives (330-225)/2 = 52; a font taller than the bar gives 0.
int32_t StatusWindow::BarTextTop(const StatusBar& bar) {
  return std::max(0, (bar.HeightTwips() - bar.fontMetrics().height() * Tpp()) / 2);
}

bool StatusWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == lab_[3] && com_[1]->isEnabled()) {
      CancelClick();
      return true;
    }
    if (watched == action_ && idle_ == 1) {
      showMinimized();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

StatusWindow* StatusForm() {
  // Created only when the application object is a QApplication; otherwise this stays nullptr, and
  // ShowStatusWindow does nothing.
  if (!gWindow && qobject_cast<QApplication*>(QCoreApplication::instance())) gWindow = new StatusWindow();
  return gWindow;
}

void ShowStatusWindow() {
  if (StatusWindow* w = StatusForm()) {
    w->show();
  }
}

// gWindow is cleared first, so a StatusForm call before the deferred deletion creates a new
// window, and the old window's destructor leaves gWindow alone.
void UnloadStatusWindow() {
  if (!gWindow) return;
  StatusWindow* w = gWindow;
  gWindow = nullptr;
  w->hide();
  w->deleteLater();
  // Nothing more is shown: the window no longer answers the error report.
  SetStatusListener(nullptr);
  SetStatusProvider(nullptr);
  StatusStepReset = nullptr;
  StatusWindowLoaded = false;
}

}  // namespace kelm
