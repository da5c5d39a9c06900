#include "app/mainwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "app/analyze.h"
#include "app/batch.h"
#include "app/file_commands.h"
#include "core/files.h"
#include "app/msgbox.h"
#include "app/recent.h"
#include "app/services.h"
#include "core/shell.h"
#include "core/utility.h"
#include "editors/tree.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/screen.h"
#include "template/compare.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {

MainWindow* MainForm = nullptr;

MainWindow::MainWindow() {
  setObjectName("frmKelm");
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  tree_ = new QTreeWidget(central);
  tree_->setObjectName("tvDocLayout");
  tree_->setHeaderHidden(true);
  outer->addWidget(tree_, 1);
  auto* buttons = new QHBoxLayout();
  const char* captions[4] = {"&Analyze", "&Generate", "Help", "E&xit"};
  for (int i = 0; i < 4; ++i) {
    cmd_[static_cast<size_t>(i)] = new QPushButton(captions[i], central);
    cmd_[static_cast<size_t>(i)]->setObjectName(QString("cmd(%1)").arg(i));
    buttons->addWidget(cmd_[static_cast<size_t>(i)]);
  }
  cmd_[0]->setEnabled(false);
  cmd_[1]->setEnabled(false);
  outer->addLayout(buttons);
  setCentralWidget(central);

  fileMenu_ = menuBar()->addMenu("&File");
  fileMenu_->setObjectName("mnuFile");
  BuildFileMenu(fileMenu_);
  for (QAction* a : fileMenu_->actions())
    if (a->objectName() == QString("mnuFile(%1)").arg(filemenu::kExit)) exitAction_ = a;
  BuildBatchMenu(menuBar());
  setAcceptDrops(true);
  connect(cmd_[0], &QPushButton::clicked, this, [] { AnalyzeButton(); });
  connect(cmd_[3], &QPushButton::clicked, this, [this] { FileMenuClick(11); });
  connect(cmd_[2], &QPushButton::clicked, this, [this] { ShowHelp(this, 20400); });
}

void MainWindow::EnableGenerate(bool on) { cmd_[1]->setEnabled(on); }

void MainWindow::EnableAnalyze(bool on) { cmd_[0]->setEnabled(on); }

void MainWindow::ShowProjectInfo() {
  panelNotice_.clear();
  update();
}

void MainWindow::ShowPanelNotice(const std::string& text) {
  panelNotice_ = text;
  repaint();
}

void MainWindow::ManageMenus() {
  for (QAction* a : fileMenu_->actions())
    if (a->objectName() == QString("mnuFile(%1)").arg(filemenu::kSaveTemplate))
      a->setEnabled(!CurrentData.FileNames[2].empty());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  DropFile(cp1252::FromQString(urls.first().toLocalFile()));
}

void MainWindow::FormLoad() {
  Steps steps("frmKelm.Form_Load");
  Settings& s = CurrentSettings();
  steps.Run([&] {
    layoutMargin_ = static_cast<int32_t>(std::lround(60.0 / platform::TwipsPerPixelX()));
    treeFraction_ = static_cast<float>(s.General[gen::TVFraction]) / 100.0f;
    if (treeFraction_ < 0.1f) treeFraction_ = 0.1f;
  }) && steps.Run([&] { MainForm = this; }) && steps.Run([&] {
    const std::string& file = Args.file;
    if (file.empty() || !FileExists(file) || file.size() < 4) return;
    std::string last4 = file.substr(file.size() - 4);
    if (cp1252::EqualsNoCase(last4, s.Extensions[ext::Data]) || cp1252::EqualsNoCase(last4, s.Extensions[ext::Template]))
      LoadFile(file);
  }) && steps.Run([&] {
    std::string caption = std::string(kProductTitle) + kVersionText;
    if (s.General[gen::DebugMode] != 0) caption += " (DebugMode=" + std::to_string(s.General[gen::DebugMode]) + ")";
    setWindowTitle(cp1252::ToQString(caption));
  }) && steps.Run([&] { GetPut_WindowStatus(0, this, 27); }) && steps.Run([&] {
    LoadTreeView(tree_, -1);
    if (s.General[gen::PreserveTreeState] != 0) GetPut_TreeStateToDisk(0, tree_, s.FilePaths[fpath::SettingsFile]);
  }) && steps.Run([&] {
    show();
    ShowRecentFilesMenu(fileMenu_, 12);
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
}

void MainWindow::FileMenuClick(int index) {
  if (FileMenuCommand(index) != FileCommandOutcome::kExit) return;
  programClosing_ = true;
  // Inside an outside close the window is already closing: let that close go on.
  if (!inOutsideClose_) close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!programClosing_) {
    // Every outside close runs the Exit command; the window closes when it unloads it.
    inOutsideClose_ = true;
    FileMenuClick(11);
    inOutsideClose_ = false;
    if (!programClosing_) {
      event->ignore();
      return;
    }
  }
  if (!Unload()) {
    programClosing_ = false;
    event->ignore();
    return;
  }
  unloaded_ = true;
  event->accept();
  QApplication::quit();
}

bool MainWindow::Unload() {
  Steps steps("frmKelm.Form_Unload");
  Settings& s = CurrentSettings();
  bool keepRunning = false;
  steps.Run([&] { GetPut_WindowStatus(1, this, 27); }) &&
      steps.Run([&] { s.General[gen::TVFraction] = static_cast<int32_t>(std::lround(treeFraction_ * 100.0f)); }) &&
      steps.Run([&] { GetPut_CFG(1, s, s.FilePaths[fpath::SettingsFile]); }) && steps.Run([&] {
        if (!AnyNonZero(DefaultData.Changed)) return;
        int answer = MyMsgBox("Save changes to default template?", platform::mb::kYesNoCancel | platform::mb::kQuestion,
                              1, s.MsgState[4], platform::mb::kYes);
        if (answer == platform::mb::kYes) {
          GetPut_DefaultData(1);
        } else if (answer == platform::mb::kCancel) {
          // A loaded project or template stays as it is.
          if (LoadState == 0) CurrentData = DefaultData;
          keepRunning = true;
        }
      });
  if (keepRunning) return false;
  steps.Run([&] { CloseHelp(); });
  return true;
}

}  // namespace kelm
