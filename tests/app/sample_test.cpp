// The sample project installed with the program: Windows text files, and a
// project file made by the program's own save that opens, with its analysis,
// from wherever the sample was copied. The aid SampleTest.WriteSample, run
// with KELM_WRITE_SAMPLE=1, makes the project file again (New Project,
// Analyze, Save Project As) into data/Sample.
#include <gtest/gtest.h>

#include <QPushButton>
#include <cstdlib>
#include <filesystem>

#include "aids.h"
#include "analysis/tables.h"
#include "analysis/user_fields.h"
#include "app/analyze.h"
#include "app/code_analysis_dialog.h"
#include "app/file_commands.h"
#include "app/mainwindow.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/shell.h"
#include "generate/project_view.h"
#include "template/compare.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSampleProjectFile = "StockKeeper.kmd";
// The analysis option "Scan comments for user fields" (its first option is Thorough).
constexpr int kUserFieldsOption = vbap::FirstOption + 1;

class SampleTest : public testing::AppFixture {};

// Not a test: run by hand (see the README), it writes the sample's project file.
KELM_AID(SampleTest, WriteSample) {
  const char* write = std::getenv("KELM_WRITE_SAMPLE");
  ASSERT_TRUE(write && std::string(write) == "1") << "KELM_WRITE_SAMPLE=1 writes the sample's project file";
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
  // The sources' comments give each file's and procedure's purpose, which the
  // default template's tables show: the field is defined at both levels, and its
  // values, each ending with its line, are found by either kind of analysis.
  for (UserField& level : CurrentData.UserFields) {
    level = UserField{};
    level.Count = 1;
    level.Names = {"", "Purpose"};
    level.Freq = {0, 0};
    level.NUV = {0, 0};
    level.Values.assign(2, std::vector<std::string>(1));
  }
  UserFieldOptions& options = CurrentSettings().UserFieldOpts;
  options.SearchMode = ufsearch::Values;
  options.FieldEnd[fieldend::NewLine] = 1;
  CurrentSettings().Output.AnalysisParameters[kUserFieldsOption] = 1;
  AnalyzeButton();
  ASSERT_GT(CurrentData.Project.DateAnalysed, 0);
  ExpectFileDialog("Save VB Scrivane Project", (folder / kSampleProjectFile).string());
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
  Restart({Sample(kSampleProjectFile)});
  EXPECT_TRUE(front.asked.empty());
  ASSERT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.FileNames[1], Sample(kSampleProjectFile));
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

// The purpose of a code file (level 0) or procedure (level 1) of the analysis, by its name.
std::string Purpose(int32_t level, const std::string& name) {
  const UserField& fields = CurrentData.UserFields[static_cast<size_t>(level)];
  int32_t field = 1;
  while (field <= fields.Count && fields.Names[static_cast<size_t>(field)] != "Purpose") ++field;
  if (field > fields.Count) return "(no field)";
  const int32_t items = level == uflevel::File ? view::NumCodeFiles() : view::NumProcs();
  for (int32_t i = 1; i <= items; ++i) {
    if ((level == uflevel::File ? view::ObjectName(i) : view::Proc(i)->Name) != name) continue;
    const auto& values = fields.Values[static_cast<size_t>(field)];
    const int32_t v = view::UserFieldValue(level, i, field);
    return v >= 1 && static_cast<size_t>(v) < values.size() ? values[static_cast<size_t>(v)] : "(none)";
  }
  return "(no item)";
}

// The sample's project file has the purposes found, each as its comment line
// gives it, by the automatic analysis and by the manual one.
TEST_F(SampleTest, BothKindsOfAnalysisFindThePurposes) {
  for (const int32_t automatic : {1, 0}) {
    SCOPED_TRACE(automatic ? "automatic" : "manual");
    Restart({Sample(kSampleProjectFile)});
    ASSERT_EQ(LoadState, loadstate::kProject);
    CurrentSettings().Output.AnalysisParameters[vbap::Auto] = automatic;
    AnalyzeButton();
    EXPECT_EQ(Purpose(uflevel::File, "modStock"), "Shared constants, types and helpers of the Stock Keeper sample");
    EXPECT_EQ(Purpose(uflevel::File, "dlgOptions"), "Asks how the stock list warns about low shelves");
    EXPECT_EQ(Purpose(uflevel::Procedure, "LevelOf"), "Tells how full a shelf is from the quantity on it");
    EXPECT_EQ(Purpose(uflevel::Procedure, "Remove"), "Takes goods off the shelf; never below none");
  }
}

TEST_F(SampleTest, BuildPutsTheSampleBesideTheProgram) {
  for (const char* name : {"StockKeeper.kmd", "StockKeeper.kmb", "StockKeeper.vbp", "modStock.bas"})
    EXPECT_EQ(testing::ReadFile(std::string(KELM_BIN_DIR) + "/Sample/" + name),
              testing::ReadFile(testing::SampleSourceFolder() + "/" + name))
        << name;
}

}  // namespace
}  // namespace kelm
