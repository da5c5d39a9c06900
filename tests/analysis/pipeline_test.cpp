// The Analyze command, the analysis pipeline and the status window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "analysis/project_reader.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "app/analyze.h"
#include "core/errhandl.h"
#include "core/shell.h"
#include "core/status.h"
#include "app/status_window.h"
#include "platform/message_text.h"
#include "platform/registry.h"
#include "platform/screen.h"
#include "projgen.h"
#include "template/records.h"
#include "analysis_testing.h"
#include "dump.h"
#include "testing.h"

namespace kelm {
namespace {

using platform::mb::kNo;
using platform::mb::kYes;

class PipelineTest : public testing::ProgramFixture {
 protected:
  // AnalysisParameters[7] and RunState[16] start at -1 so that
  // FirstAnalysisKeepsItsResultInTheProject can see analysis write 1 into each.
  void SetUp() override {
    ProgramFixture::SetUp();
    testing::FreshAnalysis();
    DisplayUpdating = 2;
    CurrentSettings().General[gen::Interaction] = 1;
    CurrentSettings().Output.AnalysisParameters[7] = -1;
    CurrentSettings().RunState[16] = -1;
  }
  void TearDown() override {
    // Unloads the status window and lets pending Qt events run, so that no window outlives the
    // test.
    UnloadStatusWindow();
    QCoreApplication::processEvents();
    ClearStatusTexts();
    platform::registry::Reset();
    ProgramFixture::TearDown();
  }
  // Copies a fixture project into the temporary folder and loads it.
  void Load(const std::string& fixtureFolder, const std::string& projectFile) {
    // Copies over any files already there, so a folder copied in an earlier round of the same test
    // is replaced; the project is then read from the copy, never from the fixture folder.
    std::filesystem::copy(testing::FixturePath("projects/" + fixtureFolder), dir.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    LoadPath(dir.File(projectFile));
  }
  void LoadPath(const std::string& path) {
    // A fresh ProjectState, so nothing from an earlier load survives. LoadState 2 is the value
    // FigureAndSetVBVersion needs before it works out a slot, as VersionSlots shows against 1.
    CurrentData.Project = ProjectState{};
    CurrentData.Project.Project.File.FullPath = path;
    ASSERT_TRUE(GetVBProject(CurrentData.Project.Project, CurrentData.Project.Files));
    LoadState = 2;
  }
  ProjectState& State() { return CurrentData.Project; }
  testing::TempDir dir;
};

TEST_F(PipelineTest, FirstAnalysisKeepsItsResultInTheProject) {
  Load("vb4", "Cond.vbp");
  AnalyzeButton();
  // A first analysis stamps the fixed test time and writes 1 into both values set to -1 in SetUp;
  // RunState[4] stays 0.
  EXPECT_DOUBLE_EQ(State().DateAnalysed, testing::FixedNow());
  EXPECT_EQ(CurrentData.Changed[7], 1);
  EXPECT_EQ(CurrentData.Changed[8], 1);  // the automatic version became slot 1
  EXPECT_EQ(CurrentSettings().Output.AnalysisParameters[7], 1);
  EXPECT_EQ(CurrentSettings().RunState[16], 1);
  EXPECT_EQ(CurrentSettings().RunState[4], 0);
  EXPECT_EQ(State().ProcTable.size(), 11u);
  EXPECT_EQ(State().ConstantTable.size(), 11u);
  EXPECT_EQ(State().SortedProcs.size(), 11u);
  EXPECT_EQ(State().ProcIndexTable.size(), 11u);  // not thorough: sized to the procedures
  EXPECT_FALSE(StatusWindowLoaded);
  EXPECT_EQ(StatusText(StatusField::Overall), "100%");

  // Analysing again reads the project file again.
  dir.Write("Module4.bas", "Attribute VB_Name = \"Module4\"\r\nPublic Sub Extra()\r\nEnd Sub\r\n");
  // Adds a module to the project file; the next AnalyzeButton reads the file again, so the file
  // count reaches 6 and the procedure Extra makes 12 entries.
  dir.Write("Cond.vbp", testing::ReadFile(dir.File("Cond.vbp")) + "Module=Module4; Module4.bas\r\n");
  AnalyzeButton();
  EXPECT_EQ(State().Project.FileCount, 6);
  EXPECT_EQ(State().ProcTable.size(), 12u);
}

TEST_F(PipelineTest, NothingHappensWithoutTheProjectFile) {
  Load("vb4", "Cond.vbp");
  // The project has been loaded, then its file is removed: the analysis stops before any table is
  // filled, and no date is stamped.
  std::filesystem::remove(dir.File("Cond.vbp"));
  AnalyzeButton();
  EXPECT_EQ(State().DateAnalysed, 0);
  EXPECT_TRUE(State().ProcTable.empty());
}

TEST_F(PipelineTest, TheTempFolderMustNotBeTheProjectFolder) {
  Load("vb3", "PROJECT.MAK");
  // %Project% makes the temp folder the project's own folder. The user is told in a box whose
  // style, masked with 0x70 to keep its icon bits, must be critical.
  CurrentSettings().Paths[path::Temp] = "%Project%";
  front.ExpectButton("The temp directory is currently set to this project's directory. Please reset it to a different one.",
                     platform::mb::kOK);
  AnalyzeButton();
  EXPECT_EQ(front.asked.back().style & 0x70, platform::mb::kCritical);
  EXPECT_EQ(State().DateAnalysed, 0);
  CurrentSettings().General[gen::NoStop] = 1;  // unattended: silently nothing
  AnalyzeButton();
  EXPECT_EQ(State().DateAnalysed, 0);
}

// Each row gives the version, the control count, and whether the 16-bit and 32-bit version 4 paths
// are set, then the expected slot. Version 4 takes slot 2 only with both paths and no controls, so
// {4, 1, true, true} gives 1. Version 2 has no slot: it gives -1 and leaves RunState[16] at -7.
TEST_F(PipelineTest, VersionSlots) {
  struct Case {
    int32_t version, controls;
    bool vb4_16, vb4_32;
    int32_t slot;
  } cases[] = {{3, 0, false, false, 0}, {4, 0, false, true, 1}, {4, 0, true, true, 2}, {4, 1, true, true, 1},
               {5, 0, false, false, 3}, {6, 0, false, false, 4}, {2, 0, false, false, -1}};
  LoadState = 2;
  for (const Case& c : cases) {
    State().Project.VBVersion = c.version;
    State().Project.ControlCount = c.controls;
    CurrentSettings().VBPaths[1] = c.vb4_16 ? "/vb/vb.exe" : "";
    CurrentSettings().VBPaths[2] = c.vb4_32 ? "/vb/vb32.exe" : "";
    CurrentSettings().RunState[16] = -7;
    int32_t setting = -1;
    FigureAndSetVBVersion(setting);
    EXPECT_EQ(setting, c.slot) << c.version;
    EXPECT_EQ(CurrentSettings().RunState[16], c.slot == -1 ? -7 : c.slot);
  }
  // With LoadState 1 no slot is worked out: -1 comes back unchanged, and a slot passed in (3 here)
  // is stored in RunState[16].
  LoadState = 1;
  int32_t setting = -1;
  FigureAndSetVBVersion(setting);
  EXPECT_EQ(setting, -1);
  setting = 3;
  FigureAndSetVBVersion(setting);
  EXPECT_EQ(CurrentSettings().RunState[16], 3);
}

// Cancel in the status window during a second analysis leaves the first one's
// result whole: the project record, the file list and every table.
TEST_F(PipelineTest, CancelFromTheStatusWindowKeepsThePreviousAnalysis) {
  // The generated project keeps the scan running long enough for the timer below to click Cancel.
  std::string project = projgen::Generate(dir.path(), 100, 150000);
  LoadPath(project);
  AnalyzeButton();
  ASSERT_NE(State().DateAnalysed, 0);
  // A date no analysis would write, so finding it kept afterwards shows that the cancelled run
  // changed nothing.
  State().DateAnalysed = 1234.5;
  const std::string before = driver::Dump();
  // Changed[7] is zeroed and remembered, so a cancelled run that set it again would show.
  int32_t changed7 = CurrentData.Changed[7] = 0;

  front.ExpectButton("Cancel analysis?", kYes);
  bool clicked = false;
  QTimer timer;
  timer.setInterval(1);
  // Polls every millisecond until the window is visible, then clicks Cancel once; the Yes answer
  // set above confirms the question.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (clicked || !StatusWindowLoaded || !StatusForm()->isVisible()) return;
    clicked = true;
    ASSERT_TRUE(StatusForm()->Com(1)->isEnabled());
    StatusForm()->Com(1)->click();
  });
  timer.start();
  AnalyzeButton();
  timer.stop();
  ASSERT_TRUE(clicked);
  EXPECT_EQ(front.asked.back().title, "Process Interruptus");
  EXPECT_EQ(front.asked.back().style, platform::mb::kYesNo | platform::mb::kQuestion);
  EXPECT_TRUE(CancelFlag);
  EXPECT_FALSE(StatusWindowLoaded);
  // The overall text is a percentage; a value under 20 shows the run stopped near its start.
  EXPECT_LT(std::stoi(StatusText(StatusField::Overall)), 20);  // the scan stopped early
  EXPECT_DOUBLE_EQ(State().DateAnalysed, 1234.5);
  EXPECT_EQ(CurrentData.Changed[7], changed7);
  EXPECT_EQ(driver::Dump(), before);
}

// A second analysis whose new read of the project fails keeps the first one's result.
TEST_F(PipelineTest, AFailedReadKeepsThePreviousAnalysis) {
  Load("vb6", "Full.vbp");
  AnalyzeButton();
  ASSERT_NE(State().DateAnalysed, 0);
  const std::string before = driver::Dump();
  // With a code file removed after the first analysis, the second read fails with a message; the
  // dump and the count of 10 code files stay as the first analysis left them.
  std::filesystem::remove(dir.File("IShape.cls"));
  front.ExpectButton("Project file " + dir.File("IShape.cls") + " doesn't exist!", platform::mb::kOK);
  AnalyzeButton();
  EXPECT_EQ(driver::Dump(), before);
  EXPECT_EQ(State().Project.CodeFileCount, 10);
}

// The pipeline run again without a new read of the project (as after a cancelled
// first analysis) fills the file records as the first run did.
TEST_F(PipelineTest, ARunAgainWithoutANewReadGivesTheSameFileRecords) {
  // Each project is analysed once, then AnalyzeProject runs again on the same read; the dump, file
  // records included, must match the first run's.
  for (const char* project : {"vb6/Full.vbp", "compact/Compact.vbp"}) {
    SCOPED_TRACE(project);
    // The folder is the part before the slash and the file name the rest, for example vb6 and
    // Full.vbp.
    std::string folder(project, std::string_view(project).find('/'));
    Load(folder, std::string(project).substr(folder.size() + 1));
    AnalyzeButton();
    ASSERT_NE(State().DateAnalysed, 0);
    const std::string first = driver::Dump();
    ASSERT_TRUE(AnalyzeProject());
    // AnalyzeButton ends with the window unloaded, as FirstAnalysisKeepsItsResultInTheProject
    // checks; the same is done here before comparing dumps.
    UnloadStatusWindow();
    EXPECT_EQ(driver::Dump(), first);
  }
}

class StatusWindowTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    DisplayUpdating = 2;
    CurrentSettings().General[gen::Interaction] = 1;
    ClearStatusTexts();
  }
  void TearDown() override {
    UnloadStatusWindow();
    QCoreApplication::processEvents();
    ClearStatusTexts();
    ProgramFixture::TearDown();
  }
  // Samples the middle row at a fraction of the width: for a 101-pixel bar, 0.2 gives x = 20 and
  // 1.0 gives the last pixel.
  static QColor Pixel(StatusBar* bar, double fx) {
    const QImage& img = bar->Image();
    return img.pixelColor(static_cast<int>(fx * (img.width() - 1)), img.height() / 2);
  }
};

TEST_F(StatusWindowTest, LoadsWithItsTextsAndFeedsTheErrorReport) {
  StatusAction("Extracting Declarations");
  // "Łódź.bas": a file name with letters 1252 lacks.
  StatusFile(platform::PathInMessage("\xC5\x81\xC3\xB3\x64\xC5\xBA.bas") + " (1,234 lines)");
  StatusWindow* w = StatusForm();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(StatusWindowLoaded);
  EXPECT_EQ(w->windowTitle(), "Analysis by Paktwise Pro");
  EXPECT_EQ(w->Lab(0)->text(), "Paktwise is");
  EXPECT_EQ(w->findChild<QLabel*>("Action")->text(), "Extracting Declarations");
  EXPECT_EQ(w->findChild<QLabel*>("File")->text(), QString::fromUtf8("\xC5\x81\xC3\xB3\x64\xC5\xBA.bas (1,234 lines)"));
  StatusRoutine("Form_Load");
  EXPECT_EQ(w->findChild<QLabel*>("Routine")->text(), "Form_Load");
  // While the window is loaded, the error report carries its action line; after unloading, the
  // report says that status information is not available.
  std::string report = ErrorMessage(VBError(5, "Invalid procedure call or argument"), "", "ReadProject");
  EXPECT_NE(report.find("Paktwise is: Extracting Declarations"), std::string::npos) << report;
  // The report shows the file's name whole and logs it as 1252 text.
  EXPECT_TRUE(platform::MessageToQString(report).contains(QString::fromUtf8("\xC5\x81\xC3\xB3\x64\xC5\xBA.bas (1,234 lines)")));
  // In the 1252 text, Ł and ź, which 1252 lacks, each become ?, and ó becomes the single byte F3.
  EXPECT_NE(platform::MessageText(report).find("?\xF3\x64?.bas (1,234 lines)"), std::string::npos);
  // An empty action empties the file and routine.
  StatusAction("");
  EXPECT_EQ(w->findChild<QLabel*>("File")->text(), "");
  EXPECT_EQ(w->findChild<QLabel*>("Routine")->text(), "");
  UnloadStatusWindow();
  EXPECT_FALSE(StatusWindowLoaded);
  report = ErrorMessage(VBError(5, "x"), "", "ReadProject");
  EXPECT_NE(report.find("Status Information: Not Available"), std::string::npos);
}

TEST_F(StatusWindowTest, CancelAsksAndNoClearsTheFlag) {
  StatusWindow* w = StatusForm();
  // CancelFlag starts set so that No can be seen to clear it; the button click and CancelClick ask
  // the same question.
  CancelFlag = true;
  front.ExpectButton("Cancel analysis?", kNo);
  w->Com(1)->click();
  EXPECT_FALSE(CancelFlag);
  front.ExpectButton("Cancel analysis?", kYes);
  w->CancelClick();
  EXPECT_TRUE(CancelFlag);
}

TEST_F(StatusWindowTest, IdleWaitsUntilResumeOrCancel) {
  StatusWindow* w = StatusForm();
  w->show();
  StatusComplete("40%");
  std::string duringIdle;
  // This runs after 30 ms inside the wait that the Idle click starts: it records the idle state,
  // then clicks Resume to end the wait.
  QTimer::singleShot(30, [&] {
    duringIdle = StatusText(StatusField::Complete);
    EXPECT_EQ(w->Com(0)->text(), "&Resume");
    EXPECT_EQ(w->Timer()->interval(), 750);
    w->Com(0)->click();  // Resume
  });
  w->Com(0)->click();  // Idle: returns once resumed
  EXPECT_EQ(duringIdle, "Idle");
  EXPECT_FALSE(w->Idling());
  EXPECT_EQ(w->Com(0)->text(), "&Idle");
  // Resuming brings back the Idle caption and the 1000 ms timer.
  EXPECT_EQ(StatusText(StatusField::Complete), "Resuming");
  EXPECT_EQ(w->Timer()->interval(), 1000);
  EXPECT_TRUE(w->Timer()->isActive());

  front.ExpectButton("Cancel analysis?", kYes);
  // Cancel answered with Yes also ends an idle wait, leaving CancelFlag set.
  QTimer::singleShot(30, [&] { w->Com(1)->click(); });
  w->IdleClick();
  EXPECT_TRUE(CancelFlag);
  EXPECT_FALSE(w->Idling());
}

TEST_F(StatusWindowTest, ShrinkAndRestore) {
  StatusWindow* w = StatusForm();
  w->show();
  StatusOverall("10%");
  QRect home(w->pos(), w->size());
  // shrink and restore are read as commands, not as percentages. Shrinking leaves a window 1200
  // twips high, converted to pixels, with the timer stopped. restore puts back the position and
  // size kept in home.
  StatusOverall("shrink");
  int tpp = platform::TwipsPerPixelY();
  EXPECT_EQ(w->height(), 1200 / tpp);
  EXPECT_FALSE(w->Timer()->isActive());
  StatusOverall("restore");
  EXPECT_EQ(w->pos(), home.topLeft());
  EXPECT_EQ(w->height(), home.height());
  EXPECT_TRUE(w->Timer()->isActive());
}

TEST_F(StatusWindowTest, StepBarByAction) {
  StatusWindow* w = StatusForm();
  w->show();
  StatusBar* bar = w->ProgressBar();
  // Red is the filled part, back the empty part, and dark the clamps that close in from both ends;
  // which one a pixel shows depends on the action named last.
  const QColor red(255, 0, 0), back(64, 64, 64), dark(128, 128, 128);
  StatusAction("Sorting Name Tables");  // fills from the left
  StatusComplete("50%");
  EXPECT_EQ(Pixel(bar, 0.2), red);
  EXPECT_EQ(Pixel(bar, 0.8), back);
  StatusAction("Rewriting");  // fills from the right
  StatusComplete("50%");
  EXPECT_EQ(Pixel(bar, 0.2), back);
  EXPECT_EQ(Pixel(bar, 0.8), red);
  StatusAction("Extracting Procedures");  // clamps open as the percentage rises
  StatusComplete("50%");
  EXPECT_EQ(Pixel(bar, 0.1), dark);
  EXPECT_EQ(Pixel(bar, 0.9), dark);
  // At 100% the clamps have opened past the first tenth of the width.
  StatusComplete("100%");
  EXPECT_NE(Pixel(bar, 0.1), dark);
  // More lines read than the project counted: the bars stay full.
  StatusAction("Sorting Name Tables");
  // A percentage far above 100, as when more lines are read than the project counted, is held to a
  // full bar.
  StatusComplete("99999999%");
  EXPECT_EQ(Pixel(bar, 0.8), red);
  StatusOverall("99999999%");
  EXPECT_EQ(Pixel(w->OverallBar(), 0.4), dark);  // the clamps closed up to the middle
}

TEST_F(StatusWindowTest, MinimalDisplayHidesTheStepBar) {
  // Minimal display is set before the window is made: no timer runs, the step bar is hidden, and
  // the routine label states the mode.
  DisplayUpdating = 0;
  StatusWindow* w = StatusForm();
  EXPECT_FALSE(w->Timer()->isActive());
  EXPECT_TRUE(w->ProgressBar()->isHidden());
  EXPECT_EQ(w->findChild<QLabel*>("Routine")->text(), "[Display Updating = Minimal]");
  EXPECT_EQ(w->Lab(2)->text(), "");
}

}  // namespace
}  // namespace kelm
