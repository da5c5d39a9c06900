// The File commands: New Project, Open, Save and Save As of projects with their
// VB data file, templates, recent files, dropped files, and the protection of
// unsaved work (which save and which command run for each answer and outcome).
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "analysis/project_state_file.h"
#include "analysis/tables.h"
#include "app/analyze.h"
#include "app/file_commands.h"
#include "app/mainwindow.h"
#include "app_testing.h"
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
    o << "Project=" << EncodeProjectState(d.Project).size() << ":" << std::hash<std::string>{}(EncodeProjectState(d.Project))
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
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) text.replace(p, from.size(), to);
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
    if (row.save == Save::kFailed) {
      for (const std::string& f : projectLoaded ? std::vector<std::string>{kmd, kmb} : std::vector<std::string>{kmt})
        ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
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
        if (projectLoaded) front.ExpectButton("\"GetPut_ProjectStateToDisk\" Procedure", mb::kAbort);
        front.ExpectButton("\"GetPut_DataToDisk\" Procedure", mb::kAbort);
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
    if (testing::ReadFile(kmd) != Replaced(projectBytes, base.File("P.kmb"), kmb) || FileExists(named))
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
    if (row.save == Save::kFailed) {
      EXPECT_EQ(CurrentData.FileNames[projectLoaded ? 1 : 2], projectLoaded ? kmd : kmt);
      EXPECT_EQ(testing::ReadFile(kmb), vbDataBytes);
    }
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    EXPECT_TRUE(front.queue.empty()) << front.queue.front().textContains;
    front.unexpected.clear();
    front.queue.clear();
    front.asked.clear();
  }
}

}  // namespace
}  // namespace kelm
