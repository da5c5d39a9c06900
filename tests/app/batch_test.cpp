// Batch runs: the list file and the folder's projects, the run with its
// "Cancel batch?" question and debug-log lines, and the hidden Batch menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <filesystem>

#include "analysis/tables.h"
#include "app/batch.h"
#include "app/file_commands.h"
#include "app/mainwindow.h"
#include "app_testing.h"
#include "core/shell.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::QuestionKind;
namespace mb = platform::mb;

class BatchTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    dir = std::make_unique<testing::TempDir>();
    log = dir->File("batch.log");
    CurrentSettings().FilePaths[fpath::BatchDebugLog] = log;
  }
  std::unique_ptr<testing::TempDir> dir;
  std::string log;
};

TEST_F(BatchTest, ListFileTakesTheLinesThatNameAProject) {
  dir->Write("A.vbp", "Type=Exe\r\n");
  dir->Write("With Blank.vbp", "Type=Exe\r\n");
  const std::string a = dir->File("A.vbp"), blank = dir->File("With Blank.vbp");
  dir->Write("list.txt", a + "\t" + dir->path() + "/out\r\n" +  // a tab between the tokens
                             "\r\n" +                            // an empty line
                             "\"" + blank + "\" %Project%/docs\n" + dir->File("Missing.vbp") + "\r\n" +
                             "   \t  \r\n" + a);                 // blanks only; a last line without an end
  const std::vector<std::string> list = ReadBatchListFile(dir->File("list.txt"));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].find('\t'), std::string::npos) << "tabs are expanded to blanks";
  EXPECT_EQ(BatchTokens(list[0]), (std::vector<std::string>{a, dir->path() + "/out"}));
  EXPECT_EQ(BatchTokens(list[1]), (std::vector<std::string>{blank, "%Project%/docs"}));
  EXPECT_EQ(list[2], a);
  EXPECT_TRUE(ReadBatchListFile(dir->File("none.txt")).empty());
}

TEST_F(BatchTest, FolderGivesItsProjectFilesInNameOrder) {
  for (const char* name : {"b.MAK", "a.vbp", "Notes.txt", "c d.Vbp", "vbp"}) dir->Write(name, "x");
  fs::create_directory(dir->File("Folder.vbp"));
  EXPECT_EQ(ProjectsInFolder(dir->path()),
            (std::vector<std::string>{dir->File("a.vbp"), dir->File("b.MAK"), "\"" + dir->File("c d.Vbp") + "\""}));
  EXPECT_TRUE(ProjectsInFolder(dir->File("none")).empty());
}

// A run in which the second project is cancelled: unattended runs go on, and
// otherwise "Cancel batch?" decides.
TEST_F(BatchTest, CancelledProjectAsksWhetherTheBatchGoesOn) {
  struct Row {
    const char* name;
    bool noStop;
    int answer;  // 0: no question
    size_t ran;
  };
  const Row rows[] = {
      {"unattended", true, 0, 3},
      {"No goes on", false, mb::kNo, 3},
      {"Yes ends the batch", false, mb::kYes, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CurrentSettings().General[gen::NoStop] = row.noStop ? 1 : 0;
    if (row.answer != 0) front.ExpectButton("Cancel batch?", row.answer);
    std::vector<std::string> ran;
    bool hiddenWhileRunning = true;
    RunBatch({"one.vbp", "two.vbp", "three.vbp"}, "list", [&](const std::string& project) {
      ran.push_back(project);
      hiddenWhileRunning = hiddenWhileRunning && BatchRunning && !MainForm->isVisible();
      if (project == "two.vbp") CancelFlag = true;
    });
    EXPECT_EQ(ran.size(), row.ran);
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_FALSE(BatchRunning);
    EXPECT_FALSE(CancelFlag);
    EXPECT_TRUE(MainForm->isVisible());
    if (row.answer != 0) {
      EXPECT_EQ(front.asked.back().style, mb::kYesNo | mb::kQuestion);
    }
  }
}

// The folders of an entry are validated (a missing one may be made) unless
// they name the project's folder.
TEST_F(BatchTest, DebugLogNamesTheBatchAndEachProject) {
  CurrentSettings().General[gen::DebugMode] = 2;
  front.ExpectButton(dir->File("out") + " does not exist; attempt to create it?", mb::kYes);
  RunBatch({"\"/p/one two.vbp\" " + dir->File("out") + " %project%/Docs"}, "my list", [](const std::string&) {});
  EXPECT_TRUE(fs::is_directory(dir->File("out")));
  EXPECT_EQ(testing::ReadFile(log),
            "Begin batch my list @ 19-Jun-01 03:05 PM\r\nBegin /p/one two.vbp @ 03:05 PM\r\n"
            "End batch my list @ 19-Jun-01 03:05 PM\r\n");
  // With DebugMode 1 only the batch itself is logged.
  fs::remove(log);
  CurrentSettings().General[gen::DebugMode] = 1;
  RunBatch({"/p/a.vbp"}, "short", [](const std::string&) {});
  EXPECT_EQ(testing::ReadFile(log),
            "Begin batch short @ 19-Jun-01 03:05 PM\r\nEnd batch short @ 19-Jun-01 03:05 PM\r\n");
}

// Process All in Directory analyses every project of the chosen folder; the
// project loaded in the window is the same afterwards.
TEST_F(BatchTest, ProcessAllInDirectoryAnalysesTheFolderProjects) {
  ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), 1);
  const std::string loaded = Sample("StockKeeper.kmd");
  const size_t procs = ProcTable.size();
  const TemplateData before = CurrentData;
  testing::CopyFolderFiles(testing::SampleSourceFolder(), dir->File("projects"));
  testing::CopyFolderFiles(testing::FixturePath("projects/eval"), dir->File("projects"));
  CurrentSettings().General[gen::DebugMode] = 2;
  CurrentSettings().General[gen::NoStop] = 0;
  // Any file of the folder names it.
  ExpectFileDialog("", dir->File("projects/Eval.vbp"));
  BatchMenuClick(batchmenu::kProcessDirectory);
  const std::string text = testing::ReadFile(log);
  EXPECT_NE(text.find("Begin batch " + dir->File("projects") + " @"), std::string::npos) << text;
  EXPECT_NE(text.find("Begin " + dir->File("projects/Eval.vbp") + " @"), std::string::npos) << text;
  EXPECT_NE(text.find("Begin " + dir->File("projects/StockKeeper.vbp") + " @"), std::string::npos) << text;
  EXPECT_LT(text.find("Eval.vbp"), text.find("StockKeeper.vbp"));
  // After each analysis the driver's lines end with an empty one.
  EXPECT_EQ(text.find("Eval.vbp"), text.rfind("Eval.vbp"));
  // (The reading of routines writes empty lines of its own: count those before the next project or the end.)
  size_t analysed = 0;
  for (const char* next : {"\r\n\r\nBegin ", "\r\n\r\nEnd batch "})
    for (size_t p = text.find(next); p != std::string::npos; p = text.find(next, p + 2)) ++analysed;
  EXPECT_EQ(analysed, 2u) << text;
  EXPECT_EQ(CurrentData.FileNames[1], loaded);
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, before.Project.Project.File.FullPath);
  EXPECT_EQ(CurrentData.Changed, before.Changed);
  EXPECT_EQ(ProcTable.size(), procs);

  // A folder without projects is named in a message.
  fs::create_directory(dir->File("empty"));
  ExpectFileDialog("", dir->File("empty"));
  front.ExpectButton(dir->File("empty") + " contains no valid VB projects.", mb::kOK);
  BatchMenuClick(batchmenu::kProcessDirectory);
  EXPECT_EQ(front.asked.back().style, mb::kCritical);
}

TEST_F(BatchTest, BatchMenuIsHiddenAndItsKeysDoNothing) {
  QMenu* batch = MainForm->findChild<QMenu*>("mnuBatchMenu");
  ASSERT_NE(batch, nullptr);
  EXPECT_FALSE(batch->menuAction()->isVisible());
  EXPECT_FALSE(batch->menuAction()->isEnabled());
  QStringList captions;
  for (QAction* a : batch->actions()) captions << a->objectName() + "=" + a->text() + "=" + a->shortcut().toString();
  EXPECT_EQ(captions.join("|").toStdString(),
            "mnuBatch(0)=&Process =Ctrl+Z|mnuBatch(1)=Process All in &Directory...=|"
            "mnuBatch(2)=Process All in &List File...=Ctrl+I");
  // Ctrl+I would ask for a list file: no question comes.
  QTest::keyClick(MainForm, Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(front.asked.empty());
}

}  // namespace
}  // namespace kelm
