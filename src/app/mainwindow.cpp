#include "app/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QUrl>
#include <cmath>

#include "app/file_commands.h"
#include "app/main_client.h"
#include "app/msgbox.h"
#include "app/option_commands.h"
#include "app/recent.h"
#include "app/recovery_copy.h"
#include "app/services.h"
#include "app/unattended_front.h"
#include "app/winpos.h"
#include "core/files.h"
#include "core/shell.h"
#include "core/utility.h"
#include "editors/tree.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "template/compare.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {

MainWindow* MainForm = nullptr;

namespace {

// The command buttons' captions and their smallest size (twips).
constexpr const char* kButtonCaptions[mainbutton::kCount] = {"&Analyze", "&Generate", "Help", "E&xit"};
constexpr int32_t kButtonWidthTwips = 1215, kButtonHeightTwips = 375;
// The window never gets lower than this (twips), nor is it first shown smaller
// than the default size.
constexpr int32_t kMinimumHeightTwips = 4000;
constexpr int32_t kDefaultWidthTwips = 9600, kDefaultHeightTwips = 7200;

}  // namespace

MainWindow::MainWindow() {
  setObjectName("frmKelm");
  client_ = new MainClientArea(this);
  setCentralWidget(client_);
  tree_ = new QTreeWidget(client_);
  tree_->setObjectName("tvDocLayout");
  tree_->setHeaderHidden(true);
  tree_->setMouseTracking(true);
  tree_->viewport()->installEventFilter(this);
  border_ = new QWidget(client_);
  border_->setObjectName("Border");
  border_->setAttribute(Qt::WA_TransparentForMouseEvents);
  int32_t b = TwipsToPixelsX(kButtonWidthTwips), h = TwipsToPixelsY(kButtonHeightTwips);
  for (int i = 0; i < mainbutton::kCount; ++i) {
    auto* button = new QPushButton(kButtonCaptions[i], client_);
    button->setObjectName(QString("cmd(%1)").arg(i));
    b = std::max(b, button->sizeHint().width());
    h = std::max(h, button->sizeHint().height());
    cmd_[static_cast<size_t>(i)] = button;
    connect(button, &QPushButton::clicked, this, [this, i] { CommandClick(i); });
  }
  for (QPushButton* button : cmd_) button->setFixedSize(b, h);
  cmd_[mainbutton::Analyze]->setEnabled(false);
  cmd_[mainbutton::Generate]->setEnabled(false);

  BuildMainMenus(this, menus_);
  for (int i = filemenu::kFirstRecent; i <= filemenu::kLastRecent; ++i)
    connect(menus_.fileItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { FileMenuClick(i); });
  for (int i = 0; i < bitmapsmenu::kItems; ++i)
    connect(menus_.bitmapsItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { BitmapsMenuClick(i); });
  for (int i = 0; i < optionsmenu::kItems; ++i)
    if (QAction* a = menus_.optionsItems[static_cast<size_t>(i)])
      connect(a, &QAction::triggered, this, [this, i] { OptionsMenuClick(i); });
  for (int i = 0; i < helpmenu::kItems; ++i)
    connect(menus_.helpItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { HelpMenuClick(i); });
  for (int i = 0; i < tvedit::kEntries; ++i) {
    if (i != tvedit::NewItem)
      connect(menus_.tvEdit[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { TreeMenuClick(i); });
    connect(menus_.tvEditFormat[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { FormatMenuClick(i); });
  }
  for (int i = 0; i < insertpos::kEntries; ++i)
    connect(menus_.insertItems[static_cast<size_t>(i)], &QAction::triggered, this, [this, i] { InsertMenuClick(i); });

  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { NodeClick(node); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
    if (node) NodeClick(node);
  });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { TreeDoubleClick(); });

  // F1 anywhere on the window runs the Help button.
  auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(f1, &QShortcut::activated, this, [this] { CommandClick(mainbutton::Help); });

  setAcceptDrops(true);
  layoutMargin_ = static_cast<int32_t>(std::lround(60.0 / platform::TwipsPerPixelX()));
  client_->setMinimumWidth(MinimumMainWidth(layoutMargin_, b));
  setMinimumHeight(TwipsToPixelsY(kMinimumHeightTwips));
  resize(TwipsToPixelsX(kDefaultWidthTwips), TwipsToPixelsY(kDefaultHeightTwips));
}

void MainWindow::EnableAnalyze(bool on) { cmd_[mainbutton::Analyze]->setEnabled(on); }
void MainWindow::EnableGenerate(bool on) { cmd_[mainbutton::Generate]->setEnabled(on); }

void MainWindow::FormLoad() {
  Steps steps("frmKelm.Form_Load");
  Settings& s = CurrentSettings();
  steps.Run([&] {
    layoutMargin_ = static_cast<int32_t>(std::lround(60.0 / platform::TwipsPerPixelX()));
    treeFraction_ = static_cast<float>(s.General[gen::TVFraction]) / 100.0f;
    if (treeFraction_ < kMinTreeFraction) treeFraction_ = static_cast<float>(kMinTreeFraction);
  }) && steps.Run([&] { MainForm = this; }) && steps.Run([&] { ManageMenus(); }) && steps.Run([&] {
    // A project or template file named is loaded, or told why it cannot be.
    const std::string& file = Args.file;
    if (file.size() < 4) return;
    std::string last4 = file.substr(file.size() - 4);
    if (cp1252::EqualsNoCase(last4, s.Extensions[ext::Data]) || cp1252::EqualsNoCase(last4, s.Extensions[ext::Template]))
      LoadFile(file);
  }) && steps.Run([&] {
    std::string caption = std::string(kProductTitle) + kVersionText;
    if (s.General[gen::DebugMode] != 0) caption += " (DebugMode=" + std::to_string(s.General[gen::DebugMode]) + ")";
    setWindowTitle(cp1252::ToQString(caption));
  }) && steps.Run([&] { GetPut_WindowStatus(0, this, kMainWindowSlot); }) && steps.Run([&] {
    LoadTreeView(tree_, -1);
    if (s.General[gen::PreserveTreeState] != 0) GetPut_TreeStateToDisk(0, tree_, s.FilePaths[fpath::SettingsFile]);
  }) && steps.Run([&] {
    show();
    ShowRecentFilesMenu(menus_.file, filemenu::kRecentBase);
  }) && steps.Run([&] { RunningInsideVB = IsRunningInsideVB(false); }) && steps.Run([&] { CloseSplash(); }) &&
      steps.Run([&] {
        if (HelpAvailable && kVersionTimes100 > s.General[gen::Init]) {
          ShowHelp(this, 5600);
          s.General[gen::Init] = kVersionTimes100;
          WaitMS(10);
        }
      });
  // The window is shown after its Load handler, also when the handler left early.
  if (!isVisible()) show();
  LayOut();
}

void MainWindow::FileMenuClick(int index) { RunFileCommand(index, Requester::kPerson); }

bool MainWindow::CloseOnRequest(Requester by) { return RunFileCommand(filemenu::kExit, by); }

bool MainWindow::RunFileCommand(int index, Requester by) {
  // Once the program is ending nothing is left to do; while an Exit asks about
  // unsaved changes, another Exit waits for its answer, but for the system's.
  if (Ending() || (index == filemenu::kExit && exitAsking_ && by != Requester::kSystem)) return unloaded_;
  FileCommandOutcome outcome = FileCommandOutcome::kDone;
  {
    const bool wasAsking = exitAsking_;
    exitAsking_ = exitAsking_ || index == filemenu::kExit;
    outcome = FileMenuCommand(index, by);
    exitAsking_ = wasAsking;
  }
  if (outcome != FileCommandOutcome::kExit) return unloaded_;
  programClosing_ = true;
  exitBy_ = by;
  // Inside an outside close the window is already closing: that close goes on.
  if (inOutsideClose_) return false;
  close();
  // A close the unload refused leaves the window as it was, ready for the next one.
  if (!unloaded_) {
    programClosing_ = false;
    exitBy_ = Requester::kPerson;
  }
  return unloaded_;
}

void MainWindow::ManageMenus() {
  RunStep("frmKelm.ManageMenus", [&] {
    for (int i = bitmapsmenu::DesignTime; i <= bitmapsmenu::All; ++i)
      menus_.bitmapsItems[static_cast<size_t>(i)]->setEnabled(LoadState == loadstate::kProject);
    menus_.fileItems[filemenu::kSaveTemplate]->setEnabled(!CurrentData.FileNames[2].empty());
  });
}

void MainWindow::FileDropped(const std::string& file) {
  // A drop reports no errors of its own; the commands it runs report theirs.
  try {
    DropFile(file);
  } catch (...) {
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  FileDropped(platform::PathFromQString(urls.first().toLocalFile()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!programClosing_) {
    // Every outside close runs the Exit command; the window closes when it unloads it.
    inOutsideClose_ = true;
    FileMenuClick(filemenu::kExit);
    inOutsideClose_ = false;
    if (!programClosing_) {
      event->ignore();
      return;
    }
  }
  if (!Unload()) {
    programClosing_ = false;
    exitBy_ = Requester::kPerson;
    event->ignore();
    return;
  }
  unloaded_ = true;
  event->accept();
  // An operation still running (the close came while an analysis pumped events)
  // stops where it is, and the event loop ends once it has returned. quit() asks
  // the other windows to close first and gives up when one refuses (the status
  // window of a running analysis does): exit() ends the loop all the same.
  CancelFlag = true;
  QApplication::quit();
  QCoreApplication::exit(0);
}

bool MainWindow::Unload() {
  Steps steps("frmKelm.Form_Unload");
  Settings& s = CurrentSettings();
  bool keepRunning = false;
  steps.Run([&] {
    // Hidden (by a running analysis) or minimised, the window has no place worth keeping.
    if (isVisible() && !isMinimized()) GetPut_WindowStatus(1, this, kMainWindowSlot);
  }) &&
      steps.Run([&] { s.General[gen::TVFraction] = static_cast<int32_t>(std::lround(treeFraction_ * 100.0f)); }) &&
      steps.Run([&] { GetPut_CFG(1, s, s.FilePaths[fpath::SettingsFile]); }) && steps.Run([&] {
        if (!AnyNonZero(DefaultData.Changed)) return;
        if (exitBy_ == Requester::kSystem && !Unattended()) {
          // Nobody may be asked: the changes are kept in a recovery copy beside
          // the default template. An unattended run takes the question's default
          // answer, as in any Exit.
          WriteDefaultTemplateRecoveryCopy();
          return;
        }
        int answer = MyMsgBox("Save changes to default template?", platform::mb::kYesNoCancel | platform::mb::kQuestion,
                              1, s.MsgState[4], platform::mb::kYes);
        if (answer == platform::mb::kYes) {
          GetPut_DefaultData(1);
        } else if (answer == platform::mb::kCancel) {
          // A loaded project or template stays as it is.
          if (LoadState == loadstate::kNothing) CurrentData = DefaultData;
          keepRunning = true;
        }
      });
  if (keepRunning) return false;
  steps.Run([&] { CloseHelp(); });
  return true;
}

}  // namespace kelm
