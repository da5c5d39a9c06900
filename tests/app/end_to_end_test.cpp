// The program from its own window, end to end: the sample project opened from
// the command line, analysed and saved, opened again in a fresh window and
// generated into a folder of its own; the document passes the RTF checker, shows
// the purposes the sources' comments give, is the document templaterun renders
// from the sample's project file and, converted by LibreOffice, names the
// sample's forms, classes and procedures.
#include <gtest/gtest.h>

#include <QAction>
#include <QProcess>
#include <QPushButton>
#include <filesystem>

#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "app/main_menus.h"
#include "app/mainwindow.h"
#include "app_testing.h"
#include "core/shell.h"
#include "../generate/generate_testing.h"
#include "platform/system.h"
#include "template/compare.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;

class EndToEndTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The real clock: the analysis is newer than the copied sources.
    platform::SetClockForTests(nullptr);
  }
  void Click(int button) {
    QPushButton* b = MainForm->Command(button);
    ASSERT_TRUE(b->isEnabled()) << button;
    b->click();
  }
};

TEST_F(EndToEndTest, SampleIsAnalysedSavedReopenedAndGenerated) {
  // The offscreen screen lists no fonts: the program's font table comes from its file.
  fs::copy_file(testing::FixturePath("generate/Fontable.ini"), programDir->File("Fontable.ini"),
                fs::copy_options::overwrite_existing);
  const std::string kmd = Sample("StockKeeper.kmd");
  Restart({kmd});
  ASSERT_EQ(LoadState, loadstate::kProject);
  const double savedBefore = CurrentData.Project.DateSaved;

  Click(mainbutton::Analyze);
  EXPECT_GT(CurrentData.Project.DateAnalysed, savedBefore);
  EXPECT_EQ(CurrentData.Changed[cat::VBProjectData], 1);
  MainForm->Menus().fileItems[filemenu::kSaveProject]->trigger();
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  const double analysed = CurrentData.Project.DateAnalysed;

  // A fresh window opens what was saved.
  Restart({kmd});
  ASSERT_EQ(LoadState, loadstate::kProject);
  EXPECT_EQ(CurrentData.Project.DateAnalysed, analysed);
  const testing::TempDir out;
  CurrentSettings().Paths[path::Documents] = out.path();
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner(&dialogs);
  dialogs.Expect("frmGenerate", [](DialogBase& d) {
    d.PressCommand(gencmd::Generate);
    d.PressCommand(gencmd::Done);
  });
  dialogs.Expect("frmSections", [](DialogBase& d) { d.PressCommand(cmdidx::OK); });
  Click(mainbutton::Generate);
  EXPECT_TRUE(dialogs.unexpected.empty()) << testing::Join(dialogs.unexpected);
  const std::string rtf = out.File("StockKeeper.rtf");
  ASSERT_TRUE(fs::exists(rtf)) << "nothing was generated";
  EXPECT_TRUE(front.asked.empty()) << front.asked.front().text;

  const testing::RtfReport report = testing::CheckRtf(testing::ReadFile(rtf), false);
  EXPECT_TRUE(report.problems.empty()) << testing::Join(report.problems);
  // The tables show each file's and procedure's purpose, as its comment line gives it.
  for (const char* purpose : {"Shared constants, types and helpers of the Stock Keeper sample",
                              "Asks how the stock list warns about low shelves",
                              "Takes goods off the shelf; never below none"})
    EXPECT_NE(testing::ReadFile(rtf).find(std::string(purpose) + "}\\cell "), std::string::npos) << purpose;
  // templaterun, given the sample's project file as its template (and the same font
  // table), renders the same document.
  const std::string tool = out.File("templaterun");
  fs::create_directories(tool);
  fs::copy_file(testing::FixturePath("generate/Fontable.ini"), tool + "/Fontable.ini");
  QProcess run;
  run.start(KELM_TEMPLATERUN, {QString::fromStdString(std::string(KELM_DATA_DIR) + "/Sample/StockKeeper.kmd"),
                               QString::fromStdString(Sample("StockKeeper.vbp")), QString::fromStdString(tool)});
  ASSERT_TRUE(run.waitForFinished(120000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const std::string program = testing::ReadFile(rtf), templaterun = testing::ReadFile(tool + "/doc/StockKeeper.rtf");
  size_t differ = 0;
  while (differ < program.size() && differ < templaterun.size() && program[differ] == templaterun[differ]) ++differ;
  EXPECT_TRUE(program == templaterun) << "first difference at byte " << differ << ":\n"
                                      << program.substr(differ, 300) << "\n--- templaterun:\n"
                                      << templaterun.substr(differ, 300);
  if (!testing::LibreOfficeInstalled()) GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
  const std::string text = testing::ConvertWithLibreOffice(rtf, out.path());
  ASSERT_FALSE(text.empty()) << "LibreOffice could not convert the document";
  for (const char* name : {"frmMain", "dlgOptions", "CStock", "modStock", "LevelOf", "LevelText", "FormatItem",
                           "RoomForMore", "Elapsed", "RefreshList", "cmdAdd_Click", "Ask", "Remove"})
    EXPECT_NE(text.find(name), std::string::npos) << name << "\n" << text;
}

}  // namespace
}  // namespace kelm
