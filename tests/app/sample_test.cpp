// The sample project installed with the program: Windows text files, and a
// project file made by the program's own save that opens, with its analysis,
// from wherever the sample was copied. KELM_WRITE_SAMPLE=1 makes the project
// file again (New Project, Analyze, Save Project As) into data/Sample.
#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "analysis/tables.h"
#include "app/analyze.h"
#include "app/file_commands.h"
#include "app/mainwindow.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/shell.h"
#include "template/compare.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProjectFile = "StockKeeper.kmd";

class SampleTest : public testing::AppFixture {};

TEST_F(SampleTest, WriteSample) {
  const char* write = std::getenv("KELM_WRITE_SAMPLE");
  if (!write || std::string(write) != "1") GTEST_SKIP() << "KELM_WRITE_SAMPLE=1 writes the sample's project file";
  // The analysis uses the object databases the build installs beside the program.
  const fs::path odf = fs::path(KELM_BIN_DIR) / "odf";
  if (fs::exists(odf)) {
    fs::copy(odf, programDir->File("odf"), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Restart();
  }
  // Made in a folder of a fixed name, so the names it holds do not change from run to run.
  const fs::path folder = fs::temp_directory_path() / "KelmSample";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(testing::SampleSourceFolder()))
    if (entry.path().extension() != ".kmd" && entry.path().extension() != ".kmb")
      fs::copy_file(entry.path(), folder / entry.path().filename());
  ASSERT_EQ(NewProject((folder / "StockKeeper.vbp").string()), loaded::kVBProject);
  PostFileLoadTasks(loaded::kVBProject);
  AnalyzeButton();
  ASSERT_GT(CurrentData.Project.DateAnalysed, 0);
  ExpectFileDialog("Save VB Scrivane Project", (folder / kProjectFile).string());
  FileMenuCommand(filemenu::kSaveProjectAs);
  ASSERT_EQ(AnyNonZero(CurrentData.Changed), 0);
  for (const char* name : {"StockKeeper.kmd", "StockKeeper.kmb"})
    fs::copy_file(folder / name, fs::path(testing::SampleSourceFolder()) / name, fs::copy_options::overwrite_existing);
  fs::remove_all(folder);
}

TEST_F(SampleTest, SourcesAreWindowsTextFiles) {
  bool windows1252 = false;
  for (const char* name : {"StockKeeper.vbp", "frmMain.frm", "dlgOptions.frm", "modStock.bas", "CStock.cls"}) {
    SCOPED_TRACE(name);
    const std::string bytes = testing::ReadFile(testing::SampleSourceFolder() + "/" + name);
    ASSERT_FALSE(bytes.empty());
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a line ends without CR LF at " << i;
      }
      if (static_cast<unsigned char>(bytes[i]) >= 0x80) windows1252 = true;
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  }
  EXPECT_TRUE(windows1252);
}

// The sample copied elsewhere (as the build copies it beside the program) opens
// without a question, with its analysis, naming the files of the copy.
TEST_F(SampleTest, ProjectFileOpensWithItsAnalysisFromAnyFolder) {
  Restart({Sample(kProjectFile)});
  EXPECT_TRUE(front.asked.empty());
  ASSERT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.FileNames[1], Sample(kProjectFile));
  EXPECT_EQ(CurrentData.FileNames[3], Sample("StockKeeper.kmb"));
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, Sample("StockKeeper.vbp"));
  EXPECT_EQ(CurrentData.Project.Files.at(1).File.Directory, sampleDir->path());
  EXPECT_GT(CurrentData.Project.DateAnalysed, 0);
  EXPECT_EQ(CurrentData.Project.Project.FormCount, 2);
  EXPECT_GT(ProcTable.size(), 10u);
  EXPECT_EQ(NewestFileName.substr(0, sampleDir->path().size() + 1), sampleDir->path() + "/");
  EXPECT_TRUE(MainForm->findChild<QPushButton*>("cmd(0)")->isEnabled());
  EXPECT_TRUE(MainForm->findChild<QPushButton*>("cmd(1)")->isEnabled());
  // Analyze reads the copy's project again.
  const double analysed = CurrentData.Project.DateAnalysed;
  AnalyzeButton();
  EXPECT_GE(CurrentData.Project.DateAnalysed, analysed);
  EXPECT_EQ(CurrentData.Changed[cat::VBProjectData], 1);
  EXPECT_EQ(CurrentData.Project.Project.File.FullPath, Sample("StockKeeper.vbp"));
}

TEST_F(SampleTest, BuildPutsTheSampleBesideTheProgram) {
  for (const char* name : {"StockKeeper.kmd", "StockKeeper.kmb", "StockKeeper.vbp", "modStock.bas"})
    EXPECT_EQ(testing::ReadFile(std::string(KELM_BIN_DIR) + "/Sample/" + name),
              testing::ReadFile(testing::SampleSourceFolder() + "/" + name))
        << name;
}

}  // namespace
}  // namespace kelm
