// A project folder copied elsewhere, the original left where it was: the copy
// opens with its own Visual Basic project and VB data file and says so once,
// Analyze and Save work on the copy's files and leave every file of the
// original as it was; a copy without its VB data file reads the original's but
// saves its own; a copy reached through a link to its folder finds its Visual
// Basic project out of that folder; a relative VB data file name means the
// project file's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/analyze.h"
#include "app/file_commands.h"
#include "app/info_panel.h"
#include "app/mainwindow.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "template/compare.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class ProjectCopyTest : public testing::AppFixture {
 protected:
  // The original: the sample made a project and saved as Saved.kmd in its folder.
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_EQ(NewProject(Sample("StockKeeper.vbp")), loaded::kVBProject);
    PostFileLoadTasks(loaded::kVBProject);
    AnalyzeButton();
    ExpectFileDialog("Save VB Scrivane Project", Sample("Saved.kmd"));
    FileMenuCommand(filemenu::kSaveProjectAs);
    ASSERT_EQ(CurrentData.FileNames[3], Sample("Saved.kmb"));
    ASSERT_TRUE(front.queue.empty() && front.unexpected.empty());
    front.asked.clear();
    original = testing::FolderChecksums(sampleDir->path());
  }
  // A copy of the original's folder in copyDir, without the files named.
  void CopyOriginal(const std::vector<std::string>& leftOut = {}) {
    testing::CopyFolderFiles(sampleDir->path(), copyDir.path());
    for (const std::string& name : leftOut) fs::remove(copyDir.File(name));
  }
  std::string PanelNote() {
    for (const PanelLine& line : ProjectInfoContent().lines)
      if (line.line == 12) return platform::MessageText(line.value);
    return {};
  }

  testing::TempDir copyDir;
  std::map<std::string, std::string> original;
};

TEST_F(ProjectCopyTest, ACopyUsesItsOwnFilesAndLeavesTheOriginal) {
  CopyOriginal();
  CurrentSettings().General[gen::NoStop] = 1;
  const std::string log = platform::ProgramFile("KELMERR.LOG");
  ASSERT_EQ(LoadFile(copyDir.File("Saved.kmd")), kProjectFile);
  EXPECT_EQ(CurrentData.FileNames[3], copyDir.File("Saved.kmb"));
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, copyDir.File("StockKeeper.vbp"));
  std::vector<std::string> paths;
  for (size_t i = 1; i < CurrentData.Project.Files.size(); ++i) {
    EXPECT_EQ(CurrentData.Project.Files[i].File.Directory, copyDir.path()) << i;
    paths.push_back(CurrentData.Project.Files[i].File.FullPath);
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{copyDir.File("CStock.cls"), copyDir.File("dlgOptions.frm"),
                                             copyDir.File("frmMain.frm"), copyDir.File("modStock.bas")}));
  // Said once: in the panel and the log, naming the files used.
  const std::string note = "Saved.kmd was saved in " + sampleDir->path() + "; opened in " + copyDir.path() +
                           ", it uses the Visual Basic project " + copyDir.File("StockKeeper.vbp") +
                           " and the VB data file " + copyDir.File("Saved.kmb");
  EXPECT_EQ(PanelNote(), "Uses the files found here (it was saved in another folder)");
  const std::string logged = testing::ReadFile(log);
  EXPECT_NE(logged.find("LoadFile: " + note), std::string::npos) << logged;

  AnalyzeButton();
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, copyDir.File("StockKeeper.vbp"));
  FileMenuCommand(filemenu::kSaveProject);
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  EXPECT_EQ(PanelNote(), "");
  EXPECT_EQ(testing::FolderChecksums(sampleDir->path()), original);
  ini::ForgetAll();
  EXPECT_EQ(ini::ReadString(copyDir.File("Saved.kmd"), "General", "VBDataFile"), copyDir.File("Saved.kmb"));
  EXPECT_EQ(ini::ReadString(copyDir.File("Saved.kmd"), "General", "SavedInFolder"), copyDir.path());

  // Saved where it is, the copy opens without a note.
  ASSERT_EQ(LoadFile(copyDir.File("Saved.kmd")), kProjectFile);
  EXPECT_EQ(PanelNote(), "");
  EXPECT_EQ(testing::ReadFile(log), logged);
  EXPECT_TRUE(front.asked.empty());
}

// A copy made without the VB data file reads the original's, and its save
// writes a VB data file of its own beside it.
TEST_F(ProjectCopyTest, ACopyWithoutItsVBDataFileSavesItsOwn) {
  CopyOriginal({"Saved.kmb"});
  ASSERT_EQ(LoadFile(copyDir.File("Saved.kmd")), kProjectFile);
  EXPECT_EQ(CurrentData.FileNames[3], Sample("Saved.kmb"));
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, copyDir.File("StockKeeper.vbp"));
  EXPECT_NE(PanelNote().find("the VB data file " + Sample("Saved.kmb")), std::string::npos) << PanelNote();
  CurrentData.Changed[cat::Styles] = 1;
  FileMenuCommand(filemenu::kSaveProject);
  EXPECT_EQ(CurrentData.FileNames[3], copyDir.File("Saved.kmb"));
  EXPECT_TRUE(fs::exists(copyDir.File("Saved.kmb")));
  EXPECT_EQ(testing::FolderChecksums(sampleDir->path()), original);
  ASSERT_EQ(LoadFile(copyDir.File("Saved.kmd")), kProjectFile);
  EXPECT_EQ(CurrentData.FileNames[3], copyDir.File("Saved.kmb"));
  EXPECT_EQ(PanelNote(), "");
  EXPECT_TRUE(front.asked.empty());
}

// A copy opened through a link to its folder finds its Visual Basic project
// where it stood to the project file, out of the folder the link leads to.
TEST_F(ProjectCopyTest, ACopyThroughALinkToItsFolderFindsItsOwnProjectOutOfThatFolder) {
  // The original saved in a folder below its Visual Basic project's.
  fs::create_directories(Sample("kelm"));
  ExpectFileDialog("Save VB Scrivane Project", Sample("kelm/Saved.kmd"));
  FileMenuCommand(filemenu::kSaveProjectAs);
  ASSERT_TRUE(front.queue.empty() && front.unexpected.empty());
  testing::CopyFolderFiles(sampleDir->path(), copyDir.File("real"));
  testing::CopyFolderFiles(Sample("kelm"), copyDir.File("real/kelm"));
  fs::create_directories(copyDir.File("elsewhere"));
  fs::create_symlink("../real/kelm", copyDir.File("elsewhere/kelm"));
  ASSERT_EQ(LoadFile(copyDir.File("elsewhere/kelm/Saved.kmd")), kProjectFile);
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, copyDir.File("real/StockKeeper.vbp"));
  for (size_t i = 1; i < CurrentData.Project.Files.size(); ++i)
    EXPECT_EQ(CurrentData.Project.Files[i].File.Directory, copyDir.File("real")) << i;
  EXPECT_TRUE(front.unexpected.empty());
}

// A relative VB data file name is taken from the project file's folder, not
// from the folder the program runs in (which holds a file of that name too).
TEST_F(ProjectCopyTest, ARelativeVBDataFileIsBesideTheProjectFile) {
  CopyOriginal();
  const std::string kmd = copyDir.File("Saved.kmd");
  ASSERT_TRUE(ini::Write(kmd, "General", "VBDataFile", "Saved.kmb"));
  ASSERT_TRUE(ini::DeleteKey(kmd, "General", "SavedInFolder"));
  ini::ForgetAll();
  const fs::path startedIn = fs::current_path();
  fs::current_path(sampleDir->path());
  struct Back {
    fs::path folder;
    ~Back() { fs::current_path(folder); }
  } back{startedIn};
  ASSERT_EQ(LoadFile(kmd), kProjectFile);
  EXPECT_EQ(CurrentData.FileNames[3], copyDir.File("Saved.kmb"));
  FileMenuCommand(filemenu::kSaveProject);
  EXPECT_EQ(testing::FolderChecksums(sampleDir->path()), original);
  EXPECT_TRUE(front.asked.empty());
}

}  // namespace
}  // namespace kelm
