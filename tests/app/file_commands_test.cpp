// The File commands: New Project, Open, Save and Save As of projects with their
// VB data file, templates, recent files, dropped files, and the protection of
// unsaved work (which save and which command run for each answer and outcome).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>

#include "analysis/project_state_file.h"
#include "analysis/tables.h"
#include "app/analyze.h"
#include "app/file_commands.h"
#include "app/main_commands.h"
#include "app/mainwindow.h"
#include "app_testing.h"
#include "unprivileged.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "platform/system.h"
#include "template/compare.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::QuestionKind;
namespace mb = platform::mb;
using namespace filemenu;

constexpr const char* kVbp = "StockKeeper.vbp";

class FileCommandsTest : public testing::AppFixture {
 protected:
  // A project made from the sample: new, analysed, not yet saved.
  void NewAnalysedProject() {
    ASSERT_EQ(NewProject(Sample(kVbp)), loaded::kVBProject);
    PostFileLoadTasks(loaded::kVBProject);
    AnalyzeButton();
    ASSERT_GT(CurrentData.Project.DateAnalysed, 0);
  }
  // Saves the project in use under a new name through Save Project As.
  void SaveProjectAs(const std::string& file) {
    ExpectFileDialog("Save VB Scrivane Project", file);
    FileMenuCommand(kSaveProjectAs);
  }
  bool Enabled(const char* name) {
    auto* button = MainForm->findChild<QPushButton*>(name);
    return button && button->isEnabled();
  }
  QAction* FileItem(int index) {
    for (QAction* a : MainForm->FileMenu()->actions())
      if (a->objectName() == QString("mnuFile(%1)").arg(index)) return a;
    return nullptr;
  }
  // What the commands may change: the load state, the data in use with its file
  // names and flags, the live analysis tables and the window's buttons.
  std::string State() {
    std::ostringstream o;
    const TemplateData& d = CurrentData;
    o << "LoadState=" << LoadState << "\n";
    for (int i = 1; i <= 3; ++i) o << "FileNames(" << i << ")=" << d.FileNames[static_cast<size_t>(i)] << "\n";
    o << "Changed=";
    for (int32_t c : d.Changed) o << c;
    o << "\nInfo=";
    for (const std::string& s : d.Info.Info) o << s << "|";
    o << "\nCounts=";
    for (int32_t c : d.Counts) o << c << ",";
    o << "\nStyles=" << d.Styles.size() << " Sections=" << d.Layout.NumSections << "\n";
    const std::string project = EncodeProjectState(d.Project);
    o << "Project=" << project.size() << ":" << std::hash<std::string>{}(project)
      << "\nProcTable=" << ProcTable.size() << " CurProjectName=" << CurProjectName << "\n";
    o << "Analyze=" << Enabled("cmd(0)") << " Generate=" << Enabled("cmd(1)") << "\n";
    return o.str();
  }
};

TEST_F(FileCommandsTest, SaveAndOpenRoundTripKeepsTheProjectAndItsVBData) {
  NewAnalysedProject();
  EXPECT_EQ(CurrentData.FileNames[1], "%" + Sample("StockKeeper.kmd"));
  EXPECT_EQ(CurrentData.Info.Info[0].rfind("Inherited from ", 0), 0u) << CurrentData.Info.Info[0];
  const std::string kmd = Sample("Saved.kmd");
  SaveProjectAs(kmd);
  ASSERT_TRUE(FileExists(kmd));
  ASSERT_TRUE(FileExists(Sample("Saved.kmb")));
  EXPECT_EQ(CurrentData.FileNames[1], kmd);
  EXPECT_EQ(CurrentData.FileNames[3], Sample("Saved.kmb"));
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  EXPECT_EQ(CurrentSettings().RecentFiles[0], kmd);
  EXPECT_EQ(CurrentSettings().Paths[path::LastProject], sampleDir->path());
  const std::string saved = EncodeProjectState(CurrentData.Project);
  const double dateSaved = CurrentData.Project.DateSaved;
  EXPECT_GT(dateSaved, 0);

  // A fresh window opens it from the command line, with its analysis.
  Restart({kmd});
  EXPECT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.FileNames[1], kmd);
  EXPECT_EQ(CurrentData.FileNames[3], Sample("Saved.kmb"));
  EXPECT_EQ(EncodeProjectState(CurrentData.Project), saved);
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  EXPECT_GT(ProcTable.size(), 1u);  // the stored analysis is back in the live tables
  EXPECT_TRUE(Enabled("cmd(0)"));
  EXPECT_TRUE(Enabled("cmd(1)"));
  EXPECT_TRUE(FileItem(kSaveProject)->isEnabled());
  EXPECT_EQ(NewestFileName.substr(0, sampleDir->path().size()), sampleDir->path());
  EXPECT_EQ(CurrentSettings().RecentFiles[0], kmd);
}


// Save Project As names the project file and its VB data file from the name
// typed: the project extension added where none (or another of the program's
// own) was typed, the VB data file named after the whole project file; every
// file that stood in the folder before stays as it was.
TEST_F(FileCommandsTest, SaveAsNamesTheProjectAndItsVBDataFileFromTheWholeName) {
  struct Row {
    const char* typed;
    const char* project;
    const char* vbData;
  };
  const Row rows[] = {
      {"Stock Keeper v2", "Stock Keeper v2.kmd", "Stock Keeper v2.kmb"},
      {"StockKeeper.bak", "StockKeeper.bak", "StockKeeper.bak.kmb"},
      {"StockKeeper.vbp", "StockKeeper.vbp.kmd", "StockKeeper.vbp.kmb"},
      {"Copy.KMD", "Copy.KMD", "Copy.kmb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
    const auto before = testing::FolderChecksums(sampleDir->path());
    SaveProjectAs(Sample(row.typed));
    EXPECT_EQ(CurrentData.FileNames[1], Sample(row.project));
    EXPECT_EQ(CurrentData.FileNames[3], Sample(row.vbData));
    EXPECT_EQ(ini::ReadString(Sample(row.project), "General", "VBDataFile"), Sample(row.vbData));
    auto after = testing::FolderChecksums(sampleDir->path());
    EXPECT_EQ(after.erase(row.project) + after.erase(row.vbData), 2u);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    // Each opens with its own VB data file.
    ASSERT_EQ(LoadFile(Sample(row.project)), kProjectFile);
    EXPECT_EQ(CurrentData.FileNames[3], Sample(row.vbData));
  }
  // Only the file dialogs asked: no name given was taken.
  EXPECT_EQ(front.asked.size(), std::size(rows));
}

// The question before Save As replaces files covers the VB data file: No keeps
// both and asks for another name; Yes writes both.
TEST_F(FileCommandsTest, SaveAsAsksBeforeReplacingTheVBDataFileToo) {
  NewAnalysedProject();
  const testing::TempDir dir;
  dir.Write("Taken.kmb", "another project's analysis");
  ExpectFileDialog("Save VB Scrivane Project", dir.File("Taken"));
  front.ExpectButton("Taken.kmb already exists.\r\n\r\nDo you want to replace it?", mb::kNo);
  ExpectCancelledFileDialog("Save VB Scrivane Project");
  FileMenuCommand(kSaveProjectAs);
  EXPECT_EQ(testing::FolderChecksums(dir.path()),
            (std::map<std::string, std::string>{{"Taken.kmb", testing::Checksum("another project's analysis")}}));
  EXPECT_EQ(CurrentData.FileNames[1], "%" + Sample("StockKeeper.kmd"));

  dir.Write("Both.kmd", "kmd");
  dir.Write("Both.kmb", "kmb");
  ExpectFileDialog("Save VB Scrivane Project", dir.File("Taken.kmd"));
  front.ExpectButton("Taken.kmb already exists.", mb::kNo);
  ExpectFileDialog("Save VB Scrivane Project", dir.File("Both.kmd"));
  front.ExpectButton("Both.kmd and Both.kmb already exist.\r\n\r\nDo you want to replace them?", mb::kYes);
  FileMenuCommand(kSaveProjectAs);
  EXPECT_EQ(CurrentData.FileNames[1], dir.File("Both.kmd"));
  EXPECT_EQ(dir.Read("Taken.kmb"), "another project's analysis");
  EXPECT_NE(dir.Read("Both.kmb"), "kmb");
  EXPECT_EQ(LoadFile(dir.File("Both.kmd")), kProjectFile);
  EXPECT_TRUE(front.queue.empty() && front.unexpected.empty());
}

// ---------------------------------------------------------------- protection of unsaved work

enum class Start { kNothing, kProject, kNewProject, kNewAnalysed, kTemplate };
enum class Reply { kNone, kYes, kNo, kCancel };  // kNone: no question is asked
enum class Save { kNone, kWritten, kFailed, kRefused, kDialogCancelled };
enum class Saved { kNone, kProject, kTemplate };

struct ProtectionRow {
  const char* name;
  Start start;
  bool changed;
  int index;
  Reply reply;
  Save save;       // how the save of a Yes ends
  Saved saved;     // which file was written
  bool commandRan;
};

const ProtectionRow kProtectionRows[] = {
    // Nothing loaded: the edited default template is kept for the exit; nothing is asked.
    {"nothing, changed, New", Start::kNothing, true, kNewProject, Reply::kNone, Save::kNone, Saved::kNone, true},
    // A project from its file.
    {"project, unchanged, New", Start::kProject, false, kNewProject, Reply::kNone, Save::kNone, Saved::kNone, true},
    {"project, changed, Save never asks", Start::kProject, true, kSaveProject, Reply::kNone, Save::kNone,
     Saved::kProject, true},
    {"project, changed, Load Template never asks", Start::kProject, true, kLoadTemplate, Reply::kNone, Save::kNone,
     Saved::kNone, true},
    {"project, changed, New, Cancel", Start::kProject, true, kNewProject, Reply::kCancel, Save::kNone, Saved::kNone,
     false},
    {"project, changed, New, No", Start::kProject, true, kNewProject, Reply::kNo, Save::kNone, Saved::kNone, true},
    {"project, changed, New, Yes, written", Start::kProject, true, kNewProject, Reply::kYes, Save::kWritten,
     Saved::kProject, true},
    {"project, changed, New, Yes, failed", Start::kProject, true, kNewProject, Reply::kYes, Save::kFailed,
     Saved::kNone, false},
    {"project, changed, Open, Yes, written", Start::kProject, true, kOpenProject, Reply::kYes, Save::kWritten,
     Saved::kProject, true},
    {"project, changed, Open, Yes, failed", Start::kProject, true, kOpenProject, Reply::kYes, Save::kFailed,
     Saved::kNone, false},
    {"project, changed, Exit, Yes, written", Start::kProject, true, kExit, Reply::kYes, Save::kWritten,
     Saved::kProject, true},
    {"project, changed, Exit, Yes, failed", Start::kProject, true, kExit, Reply::kYes, Save::kFailed, Saved::kNone,
     false},
    {"project, changed, Exit, No", Start::kProject, true, kExit, Reply::kNo, Save::kNone, Saved::kNone, true},
    {"project, changed, Exit, Cancel", Start::kProject, true, kExit, Reply::kCancel, Save::kNone, Saved::kNone, false},
    {"project, changed, recent file, Yes, written", Start::kProject, true, kFirstRecent + 1, Reply::kYes,
     Save::kWritten, Saved::kProject, true},
    {"project, changed, recent file, Yes, failed", Start::kProject, true, kFirstRecent + 1, Reply::kYes,
     Save::kFailed, Saved::kNone, false},
    {"project, changed, recent file, Cancel", Start::kProject, true, kFirstRecent + 1, Reply::kCancel, Save::kNone,
     Saved::kNone, false},
    // A new project: never analysed, then analysed under its proposed name.
    {"new project, changed, Exit, Yes, refused", Start::kNewProject, true, kExit, Reply::kYes, Save::kRefused,
     Saved::kNone, false},
    {"new project, changed, Open, Yes, name not given", Start::kNewAnalysed, true, kOpenProject, Reply::kYes,
     Save::kDialogCancelled, Saved::kNone, false},
    {"new project, changed, Open, Yes, named and written", Start::kNewAnalysed, true, kOpenProject, Reply::kYes,
     Save::kWritten, Saved::kProject, true},
    {"new project, changed, Open, Yes, named and failed", Start::kNewAnalysed, true, kOpenProject, Reply::kYes,
     Save::kFailed, Saved::kNone, false},
    // A template alone.
    {"template, changed, Open, Yes, written", Start::kTemplate, true, kOpenProject, Reply::kYes, Save::kWritten,
     Saved::kTemplate, true},
    {"template, changed, Open, Yes, failed", Start::kTemplate, true, kOpenProject, Reply::kYes, Save::kFailed,
     Saved::kNone, false},
    {"template, changed, New, No", Start::kTemplate, true, kNewProject, Reply::kNo, Save::kNone, Saved::kNone, true},
    {"template, changed, Exit, Cancel", Start::kTemplate, true, kExit, Reply::kCancel, Save::kNone, Saved::kNone,
     false},
    {"template, unchanged, Exit", Start::kTemplate, false, kExit, Reply::kNone, Save::kNone, Saved::kNone, true},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
    text.replace(p, from.size(), to);
  return text;
}

TEST_F(FileCommandsTest, ProtectionOfUnsavedWorkRunsTheCommandOnlyAfterAWrittenSave) {
  // The project and template files every row starts from.
  const testing::TempDir base;
  NewAnalysedProject();
  SaveProjectAs(base.File("P.kmd"));
  ExpectFileDialog("Save VB Scrivane Template", base.File("T.kmt"));
  FileMenuCommand(kSaveTemplateAs);
  ASSERT_TRUE(FileExists(base.File("T.kmt")));
  ASSERT_TRUE(front.queue.empty() && front.unexpected.empty());
  const std::string projectBytes = base.Read("P.kmd"), vbDataBytes = base.Read("P.kmb"),
                    templateBytes = base.Read("T.kmt");
  const TemplateData startData = DefaultData;
  const std::string gone = base.File("Gone.kmd");

  int n = 0;
  for (const ProtectionRow& row : kProtectionRows) {
    SCOPED_TRACE(row.name);
    const std::string dir = base.File("row" + std::to_string(++n));
    const std::string kmd = dir + "/P.kmd", kmb = dir + "/P.kmb", kmt = dir + "/T.kmt", named = dir + "/Named.kmd";
    testing::WriteFile(kmd, Replaced(projectBytes, base.File("P.kmb"), kmb));
    testing::WriteFile(kmb, vbDataBytes);
    testing::WriteFile(kmt, templateBytes);
    CurrentData = startData;
    DefaultData = startData;
    LoadState = loadstate::kNothing;
    CancelFlag = false;
    switch (row.start) {
      case Start::kNothing: break;
      case Start::kProject: ASSERT_EQ(LoadFile(kmd), kProjectFile); break;
      case Start::kNewProject:
      case Start::kNewAnalysed:
        ASSERT_EQ(NewProject(Sample(kVbp)), loaded::kVBProject);
        PostFileLoadTasks(loaded::kVBProject);
        if (row.start == Start::kNewAnalysed) CurrentData.Project.DateAnalysed = platform::Now();
        break;
      case Start::kTemplate: ASSERT_EQ(LoadTemplateFile(kmt), kTemplateFile); break;
    }
    if (row.changed) {
      CurrentData.Changed[cat::Styles] = 1;
      CurrentData.Info.Info[2] = "Edited in the row";
    }
    CurrentSettings().General[gen::NumRecentFiles] = 4;
    CurrentSettings().RecentFiles[1] = gone;
    const bool projectLoaded = row.start != Start::kTemplate;
    const bool newProject = row.start == Start::kNewProject || row.start == Start::kNewAnalysed;
    const std::string namedVBData = dir + "/Named.kmb";
    if (newProject && row.save == Save::kFailed) {
      // The name given is taken by files that cannot be written.
      testing::WriteFile(named, projectBytes);
      testing::WriteFile(namedVBData, vbDataBytes);
    }
    const std::string namedBytes = testing::ReadFile(named);
    if (row.save == Save::kFailed) {
      const std::vector<std::string> files = newProject      ? std::vector<std::string>{named, namedVBData}
                                             : projectLoaded ? std::vector<std::string>{kmd, kmb}
                                                             : std::vector<std::string>{kmt};
      for (const std::string& f : files) ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    }

    // The answers, in the order the questions come.
    const int button = row.reply == Reply::kYes ? mb::kYes : row.reply == Reply::kNo ? mb::kNo : mb::kCancel;
    if (row.reply != Reply::kNone)
      front.ExpectButton(std::string("You have made changes to ") + (projectLoaded ? "" : "T.kmt"), button);
    switch (row.save) {
      case Save::kRefused: front.ExpectButton("Files can't be saved until you \"Analyze\"", mb::kOK); break;
      case Save::kDialogCancelled: ExpectCancelledFileDialog("Save VB Scrivane Project"); break;
      case Save::kWritten:
        if (row.start == Start::kNewAnalysed) ExpectFileDialog("Save VB Scrivane Project", named);
        break;
      case Save::kFailed:
        if (newProject) {
          ExpectFileDialog("Save VB Scrivane Project", named);
          front.ExpectButton("Named.kmd and Named.kmb already exist.\r\n\r\nDo you want to replace them?", mb::kYes);
        }
        // A project's VB data are written first, and refused first.
        front.ExpectButton(
            projectLoaded ? "\"GetPut_ProjectStateToDisk\" Procedure" : "\"GetPut_DataToDisk\" Procedure", mb::kAbort);
        break;
      case Save::kNone: break;
    }
    const char* commandDialog = row.index == kNewProject     ? "Select VB Project"
                                : row.index == kOpenProject  ? "Open VB Scrivane Project"
                                : row.index == kLoadTemplate ? "Open VB Scrivane Template"
                                                             : nullptr;
    if (row.commandRan && commandDialog) ExpectCancelledFileDialog(commandDialog);

    const FileCommandOutcome outcome = FileMenuCommand(row.index);

    Saved saved = Saved::kNone;
    if (testing::ReadFile(kmd) != Replaced(projectBytes, base.File("P.kmb"), kmb) ||
        testing::ReadFile(named) != namedBytes)
      saved = Saved::kProject;
    if (testing::ReadFile(kmt) != templateBytes) saved = Saved::kTemplate;
    EXPECT_EQ(saved, row.saved);
    bool ran = false;
    if (commandDialog)
      for (const platform::Question& q : front.asked) ran = ran || q.title.find(commandDialog) != std::string::npos;
    if (row.index == kExit) ran = outcome == FileCommandOutcome::kExit;
    if (row.index == kFirstRecent + 1) ran = CurrentSettings().RecentFiles[1] != gone;
    if (row.index == kSaveProject) ran = saved == Saved::kProject;
    EXPECT_EQ(ran, row.commandRan);
    if (row.start == Start::kNothing) {
      EXPECT_EQ(DefaultData.Changed[cat::Styles], 1);
    }
    // Work that was neither saved nor given up is still marked as changed.
    if (!ran && row.changed) {
      EXPECT_EQ(CurrentData.Changed[cat::Styles], 1);
    }
    // A failed save keeps the names it had before it (a proposed name included).
    if (row.save == Save::kFailed) {
      EXPECT_EQ(CurrentData.FileNames[projectLoaded ? 1 : 2],
                newProject ? "%" + Sample("StockKeeper.kmd") : projectLoaded ? kmd : kmt);
      EXPECT_EQ(testing::ReadFile(newProject ? namedVBData : kmb), vbDataBytes);
    }
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    EXPECT_TRUE(front.queue.empty()) << front.queue.front().textContains;
    front.unexpected.clear();
    front.queue.clear();
    front.asked.clear();
  }
}

// ---------------------------------------------------------------- templates, new projects, drops

TEST_F(FileCommandsTest, LoadTemplateAndNewProjectKeepTheirParts) {
  // A template alone makes the load state 1.
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  ExpectFileDialog("Save VB Scrivane Template", Sample("T.kmt"));
  FileMenuCommand(kSaveTemplateAs);
  EXPECT_EQ(CurrentData.FileNames[2], Sample("T.kmt"));
  EXPECT_TRUE(FileItem(kSaveTemplate)->isEnabled());

  // Loaded into a project, a template marks every template part changed, not the VB data.
  CurrentData.Changed.fill(0);
  ExpectFileDialog("Open VB Scrivane Template", Sample("T.kmt"));
  FileMenuCommand(kLoadTemplate);
  EXPECT_EQ(LoadState, loadstate::kProject);
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(CurrentData.Changed[static_cast<size_t>(c)], c == 7 || c == 9 ? 0 : 1) << c;

  // New Project over a project starts from the default template, keeping the
  // program's own options (the recent files among them).
  DefaultData.Info.Info[2] = "Default author";
  CurrentData.Info.Info[2] = "Project author";
  front.ExpectButton("You have made changes to StockKeeper.kmd", mb::kNo);
  ExpectFileDialog("Select VB Project", Sample(kVbp));
  FileMenuCommand(kNewProject);
  EXPECT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.Info.Info[2], "Default author");
  EXPECT_EQ(CurrentData.Info.Info[0].rfind("Inherited from ", 0), 0u);
  EXPECT_EQ(CurrentData.FileNames[1], "%" + Sample("StockKeeper.kmd"));
  EXPECT_EQ(CurrentData.FileNames[2], "");
  EXPECT_EQ(CurrentData.Project.DateAnalysed, 0);
  EXPECT_EQ(CurrentSettings().RecentFiles[0], Sample("StockKeeper.kmd"));
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  EXPECT_TRUE(Enabled("cmd(0)"));
  EXPECT_FALSE(Enabled("cmd(1)"));

  // From nothing loaded, a template alone.
  Restart();
  ExpectFileDialog("Open VB Scrivane Template", Sample("T.kmt"));
  FileMenuCommand(kLoadTemplate);
  EXPECT_EQ(LoadState, loadstate::kTemplate);
  EXPECT_EQ(CurrentData.FileNames[2], Sample("T.kmt"));
  EXPECT_FALSE(Enabled("cmd(0)"));
  // Saved, a template alone has no unsaved changes left: Exit asks nothing.
  CurrentData.Changed[cat::Styles] = 1;
  FileMenuCommand(kSaveTemplate);
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  EXPECT_EQ(FileMenuCommand(kExit), FileCommandOutcome::kExit);
}

// Files dropped on the window load as the File menu loads them, after its
// question about unsaved work.
TEST_F(FileCommandsTest, DroppedFilesLoadAfterTheUnsavedWorkQuestion) {
  auto drop = [](const std::string& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    // The drop goes to the widget that took the drag when it entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &event);
  };
  EXPECT_TRUE(MainForm->acceptDrops());
  drop(Sample(kVbp));
  EXPECT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.FileNames[1], "%" + Sample("StockKeeper.kmd"));

  CurrentData.Changed[cat::Styles] = 1;
  front.ExpectButton("You have made changes to StockKeeper.kmd", mb::kNo);
  drop(Sample("StockKeeper.kmd"));
  EXPECT_EQ(CurrentData.FileNames[1], Sample("StockKeeper.kmd"));
  EXPECT_GT(CurrentData.Project.DateAnalysed, 0);
  EXPECT_TRUE(Enabled("cmd(1)"));

  // A template file is loaded as a template, into the project.
  ExpectFileDialog("Save VB Scrivane Template", Sample("T.kmt"));
  FileMenuCommand(kSaveTemplateAs);
  CurrentData.Changed.fill(0);
  drop(Sample("T.kmt"));
  EXPECT_EQ(CurrentData.FileNames[2], Sample("T.kmt"));
  EXPECT_EQ(CurrentData.FileNames[1], Sample("StockKeeper.kmd"));
  EXPECT_EQ(CurrentData.Changed[cat::Styles], 1);
}

// Paths given relative to the folder the program started in, or with a ".."
// after a link (command line, file chooser, drop), are used and remembered as
// the absolute paths of the files the system opens by them.
TEST_F(FileCommandsTest, RelativePathsAreMadeAbsoluteWhereTheyComeIn) {
  const fs::path sample(sampleDir->path());
  const fs::path startedIn = fs::current_path();
  fs::current_path(sample.parent_path());
  const std::string relative = sample.filename().string() + "/";
  const std::string kmd = Sample("StockKeeper.kmd");
  struct Back {
    fs::path folder;
    ~Back() { fs::current_path(folder); }
  } back{startedIn};

  Restart({relative + "StockKeeper.kmd"});
  EXPECT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.FileNames[1], kmd);
  EXPECT_EQ(CurrentSettings().RecentFiles[0], kmd);
  EXPECT_EQ(GenerateOutputFiles()[0].rfind(sample.string() + "/", 0), 0u) << GenerateOutputFiles()[0];

  ExpectFileDialog("Select VB Project", relative + kVbp);
  FileMenuCommand(kNewProject);
  EXPECT_EQ(CurrentData.FileNames[1], "%" + kmd);
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, Sample(kVbp));

  ExpectFileDialog("Open VB Scrivane Project", "./" + relative + "StockKeeper.kmd");
  FileMenuCommand(kOpenProject);
  EXPECT_EQ(CurrentData.FileNames[1], kmd);

  DropFile(relative + kVbp);
  EXPECT_EQ(CurrentData.FileNames[1], "%" + kmd);

  // A ".." after a link steps out of the folder the link leads to.
  const testing::TempDir links;
  fs::create_symlink(sample, links.File("sample"));
  const std::string dotted = links.File("sample/../") + sample.filename().string() + "/StockKeeper.kmd";
  Restart({dotted});
  EXPECT_EQ(CurrentData.FileNames[1], kmd);
  ExpectFileDialog("Open VB Scrivane Project", dotted);
  FileMenuCommand(kOpenProject);
  EXPECT_EQ(CurrentData.FileNames[1], kmd);
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
}

TEST_F(FileCommandsTest, NewestFileTellsWhetherTheProjectChangedSinceItsAnalysis) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  auto& changed = CurrentSettings().Output.AnalysisParameters[32];
  const auto touch = [](const std::string& file, int seconds) {
    fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
  };
  touch(Sample(kVbp), -30);
  for (const char* name : {"frmMain.frm", "dlgOptions.frm", "CStock.cls"}) touch(Sample(name), -20);
  touch(Sample("modStock.bas"), -10);
  struct Row {
    const char* name;
    double analysed;  // DateAnalysed
    bool removeClass;
    bool classFolder;  // a folder in the class's place
    std::string newest;
    int32_t changedSince;
  };
  const Row rows[] = {
      {"analysed before the newest file", 1.0, false, false, Sample("modStock.bas"), -1},
      {"analysed after every file", 1e6, false, false, Sample("modStock.bas"), 0},
      {"a code file is missing", 1e6, true, false, "??? (A project file cannot be found)", -1},
      {"a code file is a folder", 1e6, false, true, "??? (A project file can't be read: Is a directory)", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.removeClass) fs::remove(Sample("CStock.cls"));
    if (row.classFolder) fs::create_directory(Sample("CStock.cls"));
    CurrentData.Project.DateAnalysed = row.analysed;
    NewestFileDate = 0;
    changed = 5;
    SetNewestFile();
    EXPECT_EQ(NewestFileName, row.newest);
    EXPECT_EQ(changed, row.changedSince);
    if (row.removeClass) {
      EXPECT_EQ(NewestFileDate, platform::Now());
    }
  }
  // Known once per project: a second call changes nothing.
  changed = 5;
  SetNewestFile();
  EXPECT_EQ(changed, 5);
}

// ---------------------------------------------------------------- bad input

// A folder that refuses new files, also to root where the file system allows
// the immutable flag; false when neither works here.
bool MakeReadOnlyFolder(const std::string& folder) {
  ::chmod(folder.c_str(), 0555);
  if (::geteuid() == 0) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
  }
  const std::string probe = folder + "/probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.c_str());
  return false;
}

void MakeWritableFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  int flags = 0;
  if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0) {
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  if (fd >= 0) ::close(fd);
  ::chmod(folder.c_str(), 0755);
}

enum class Way { kOpen, kLoadTemplate, kNewProject, kDrop };

struct BadInput {
  const char* name;
  Way way;
  std::function<std::string(const testing::TempDir&, const std::string& sampleKmd)> make;  // the file to load
  std::vector<std::pair<std::string, int>> questions;  // text and answer, in order
};

std::string Cut(const std::string& bytes) { return bytes.substr(0, bytes.find("Style5=")); }
std::string Garbage() {
  std::string g;
  for (int i = 0; i < 5000; ++i) g += static_cast<char>((i * 7919) % 256);
  return g;
}
std::string OneLongLine() { return std::string(10 * 1024 * 1024, 'x'); }

// Each bad file gives its message and changes nothing: the project in use, its
// unsaved changes, its file names, the analysis tables and the window stay.
TEST_F(FileCommandsTest, BadInputChangesNothing) {
  const std::string notAProject = "is not a project or template file: it holds none of their sections";
  const std::vector<BadInput> cases = {
      {"a truncated project file", Way::kOpen,
       [](const testing::TempDir& d, const std::string& kmd) {
         d.Write("Cut.kmd", Cut(testing::ReadFile(kmd)));
         d.Write("StockKeeper.kmb", testing::ReadFile(GetPathPart(kmd, 1) + "/StockKeeper.kmb"));
         return d.File("Cut.kmd");
       },
       {{"The file's counts and item keys do not agree", mb::kAbort}}},
      {"a project file of garbage", Way::kOpen,
       [](const testing::TempDir& d, const std::string&) {
         d.Write("Garbage.kmd", Garbage());
         return d.File("Garbage.kmd");
       },
       {{notAProject, mb::kIgnore}}},
      {"a project file of 10 MB in one line", Way::kOpen,
       [](const testing::TempDir& d, const std::string&) {
         d.Write("Long.kmd", OneLongLine());
         return d.File("Long.kmd");
       },
       {{notAProject, mb::kAbort}}},
      {"a project file whose VB data file is missing, loaded as a template", Way::kOpen,
       [](const testing::TempDir& d, const std::string& kmd) {
         d.Write("NoData.kmd", testing::ReadFile(kmd));
         return d.File("NoData.kmd");
       },
       {{"specified in the KMD file does not exist.", mb::kNo}}},
      {"a project file whose VB data file is missing, not looked for", Way::kOpen,
       [](const testing::TempDir& d, const std::string& kmd) {
         d.Write("NoData.kmd", testing::ReadFile(kmd));
         return d.File("NoData.kmd");
       },
       {{"specified in the KMD file does not exist.", mb::kYes}, {"Open VB Scrivane VB Data file", mb::kCancel}}},
      {"a project file that does not exist", Way::kOpen,
       [](const testing::TempDir& d, const std::string&) { return d.File("Gone.kmd"); },
       {{"Gone.kmd does not exist!", mb::kOK}}},
      {"a truncated template file", Way::kLoadTemplate,
       [](const testing::TempDir& d, const std::string& kmd) {
         d.Write("Cut.kmt", Cut(testing::ReadFile(kmd)));
         return d.File("Cut.kmt");
       },
       {{"The file's counts and item keys do not agree", mb::kAbort}}},
      {"a template file of garbage", Way::kLoadTemplate,
       [](const testing::TempDir& d, const std::string&) {
         d.Write("Garbage.kmt", Garbage());
         return d.File("Garbage.kmt");
       },
       {{notAProject, mb::kAbort}}},
      {"a template file of 10 MB in one line", Way::kLoadTemplate,
       [](const testing::TempDir& d, const std::string&) {
         d.Write("Long.kmt", OneLongLine());
         return d.File("Long.kmt");
       },
       {{notAProject, mb::kAbort}}},
      {"a Visual Basic project that is a folder", Way::kNewProject,
       [](const testing::TempDir& d, const std::string&) {
         fs::create_directory(d.File("Folder.vbp"));
         return d.File("Folder.vbp");
       },
       {{"Folder.vbp can't be read (Is a directory): Can't continue!", mb::kOK}}},
      {"a module chosen as a new project", Way::kNewProject,
       [](const testing::TempDir& d, const std::string&) {
         d.Write("Search.bas", "Attribute VB_Name = \"Search\"\r\nOption Explicit\r\nSub Main()\r\nEnd Sub\r\n");
         return d.File("Search.bas");
       },
       {{"Search.bas is not a Visual Basic project: choose a .vbp or .mak project file.", mb::kOK}}},
      {"a module's text under a project's name", Way::kNewProject,
       [](const testing::TempDir& d, const std::string&) {
         d.Write("Search.vbp", "Attribute VB_Name = \"Search\"\r\nOption Explicit\r\nSub Main()\r\nEnd Sub\r\n");
         return d.File("Search.vbp");
       },
       {{"Search.vbp is not a Visual Basic project: choose a .vbp or .mak project file.", mb::kOK}}},
      {"a dropped file of another kind", Way::kDrop,
       [](const testing::TempDir& d, const std::string&) {
         d.Write("notes.txt", "Type=Exe\r\n");
         return d.File("notes.txt");
       },
       {}},
      {"a dropped project file, Cancel at the unsaved-work question", Way::kDrop,
       [](const testing::TempDir& d, const std::string& kmd) {
         d.Write("Other.kmd", testing::ReadFile(kmd));
         return d.File("Other.kmd");
       },
       {{"You have made changes to StockKeeper.kmd that are not saved.", mb::kCancel}}},
  };
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  CurrentData.Changed[cat::Styles] = 1;
  CurrentData.Info.Info[2] = "Unsaved author";
  const std::string before = State();
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::TempDir dir;
    const std::string file = c.make(dir, Sample("StockKeeper.kmd"));
    if (c.way == Way::kLoadTemplate) ExpectFileDialog("Open VB Scrivane Template", file);
    for (const auto& [text, button] : c.questions) {
      if (text.rfind("Open VB Scrivane", 0) == 0)
        ExpectCancelledFileDialog(text);
      else
        front.ExpectButton(text, button);
    }
    switch (c.way) {
      case Way::kOpen: EXPECT_EQ(LoadFile(file), 0); break;
      case Way::kLoadTemplate: FileMenuCommand(kLoadTemplate); break;
      case Way::kNewProject: EXPECT_EQ(NewProject(file), loaded::kNothing); break;
      case Way::kDrop: DropFile(file); break;
    }
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    EXPECT_TRUE(front.queue.empty()) << front.queue.front().textContains;
    front.unexpected.clear();
    front.queue.clear();
    CancelFlag = false;
  }
}

// A project file naming a Visual Basic project that is gone opens with its
// analysis; the panel says so and Analyze does nothing.
TEST_F(FileCommandsTest, MissingVisualBasicProjectLoadsAndIsNotAnalysed) {
  fs::remove(Sample(kVbp));
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  EXPECT_EQ(NewestFileDate, 0);
  EXPECT_EQ(NewestFileName, "Parent Project not found");
  const std::string before = State();
  AnalyzeButton();
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(front.asked.empty());
}

TEST_F(FileCommandsTest, UnreadableVisualBasicProjectChangesNothing) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  const std::string before = State();
  ASSERT_EQ(::chmod(Sample(kVbp).c_str(), 0), 0);
  // Permission bits bind the user only when not root: as root the check runs in
  // a child process that has become "nobody".
  const auto ran = testing::RunUnprivileged({sampleDir->path(), programDir->path()}, [&] {
    ASSERT_TRUE(testing::ReadFile(Sample(kVbp)).empty()) << "the file can be read";
    // One box, naming the file and why; nothing else is asked.
    front.asked.clear();
    front.ExpectButton(Sample(kVbp) + " can't be read (Permission denied): Can't continue!", mb::kOK);
    EXPECT_EQ(NewProject(Sample(kVbp)), loaded::kNothing);
    EXPECT_EQ(State(), before);
    EXPECT_TRUE(front.queue.empty());
    EXPECT_EQ(front.asked.size(), 1u);
  });
  if (ran == testing::Unprivileged::Unavailable) GTEST_SKIP() << "no unprivileged user to run this case as";
}

// Saving into a folder that refuses new files: the files there and the data in
// use stay as they were, changed flags included.
TEST_F(FileCommandsTest, SaveIntoAReadOnlyFolderKeepsEverything) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  CurrentData.Changed[cat::Styles] = 1;
  CurrentData.Info.Info[2] = "Unsaved author";
  const std::string before = State();
  const double dateSaved = CurrentData.Project.DateSaved;
  const std::string kmd = testing::ReadFile(Sample("StockKeeper.kmd"));
  const std::string kmb = testing::ReadFile(Sample("StockKeeper.kmb"));
  const bool readOnly = MakeReadOnlyFolder(sampleDir->path());
  if (readOnly) {
    // The VB data file, written first, is refused first.
    front.ExpectButton("\"GetPut_ProjectStateToDisk\" Procedure", mb::kAbort);
    FileMenuCommand(kSaveProject);
  }
  MakeWritableFolder(sampleDir->path());
  if (!readOnly) GTEST_SKIP() << "no folder refuses new files here";
  EXPECT_EQ(State(), before);
  EXPECT_EQ(CurrentData.Project.DateSaved, dateSaved);
  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmd")), kmd);
  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmb")), kmb);
  // Once the folder takes files again, the same Save writes them.
  FileMenuCommand(kSaveProject);
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  EXPECT_NE(testing::ReadFile(Sample("StockKeeper.kmd")).find("Author=Unsaved author"), std::string::npos);
}

// A read-only project file in a writable folder: the save stops at the project
// file, and its VB data file is not replaced behind it.
TEST_F(FileCommandsTest, AReadOnlyProjectFileKeepsItsVBDataFile) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), kProjectFile);
  CurrentData.Changed[cat::Styles] = 1;
  CurrentData.Project.DateCreated += 1;  // the VB data file would change
  const std::string kmd = testing::ReadFile(Sample("StockKeeper.kmd"));
  const std::string kmb = testing::ReadFile(Sample("StockKeeper.kmb"));
  ASSERT_EQ(::chmod(Sample("StockKeeper.kmd").c_str(), 0444), 0);
  front.ExpectButton("\"GetPut_DataToDisk\" Procedure", mb::kAbort);
  FileMenuCommand(kSaveProject);
  ::chmod(Sample("StockKeeper.kmd").c_str(), 0644);
  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmd")), kmd);
  EXPECT_EQ(testing::ReadFile(Sample("StockKeeper.kmb")), kmb);
  EXPECT_NE(AnyNonZero(CurrentData.Changed), 0);
}

}  // namespace
}  // namespace kelm
