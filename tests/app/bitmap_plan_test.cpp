// The bitmap questions (texts, silenced answers, Cancel), the screen depth check, and the bitmap status report.
#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>

#include "app/bitmap_plan.h"
#include "app/dialog_base.h"
#include "app/generic_list.h"
#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "platform/message_text.h"
#include "platform/screen.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
using platform::QuestionKind;
namespace mb = platform::mb;

class BitmapPlanTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    dir = std::make_unique<testing::TempDir>();
    fs::create_directories(dir->File("bmp"));
    CurrentData.Project.Project.File.Directory = dir->path();
    CurrentData.Project.Project.File.BaseName = "Demo";
    CurrentSettings().Paths[path::Bitmaps] = dir->File("bmp/");
    CurrentSettings().Output.FilePrefix = {"D_", "R_", "S_"};
    CurrentData.Project.Files.resize(1);
    for (const char* base : {"Main", "About"}) {
      ProjectFileRec f;
      f.File.Directory = dir->path();
      f.File.BaseName = base;
      f.File.NameExt = std::string(base) + ".frm";
      f.IsFormLike = -1;
      dir->Write(f.File.NameExt, "x");
      CurrentData.Project.Files.push_back(f);
    }
    platform::SetScreenDepthForTests(16);
  }
  void TearDown() override {
    platform::SetScreenDepthForTests(0);
    CurrentData.Project.Files.clear();
    BitmapFileTable.clear();
    LoadState = 0;
    ProgramFixture::TearDown();
  }
  void Answer(const std::string& textContains, int button) {
    platform::Answer a;
    a.button = button;
    front.Expect(QuestionKind::MyMessage, textContains, a);
  }

  std::unique_ptr<testing::TempDir> dir;
};

TEST_F(BitmapPlanTest, TheQuestionAfterAnAnalysisNamesTheKindsToMake) {
  EXPECT_EQ(BitmapsAfterAnalysisQuestion({true, true, false}),
            "The current template calls for design-time bitmaps (created by running VB) that do not exist , and "
            "runtime bitmaps (created by running a compiled version of the VB app) that do not exist .\r\n\r\n"
            "If you do not want or are not ready to have Kelm create these, select NO.  Otherwise select YES.\r\n\r\n");
  EXPECT_EQ(BitmapsAfterAnalysisQuestion({false, true, false}).substr(0, 50),
            "The current template calls for runtime bitmaps (cr");
}

TEST_F(BitmapPlanTest, SilencedQuestionsAnswerYesAfterAnalysisAndNoBeforeGeneration) {
  auto& state = CurrentSettings().MsgState;
  state[1] = -1;
  state[2] = -1;
  // After an analysis the silenced Yes goes on to the depth check (16 bits warns; No stops).
  Answer("16 color bits per pixel", mb::kNo);
  EXPECT_TRUE(ManageNeededBitmaps(bmpwhen::AfterAnalysis, {true, false, false}));
  ASSERT_EQ(front.asked.size(), 1u);
  EXPECT_EQ(front.asked[0].title, "Potential Problems -- Continue?");
  EXPECT_EQ(front.asked[0].style, mb::kYesNo | mb::kInformation);
  // Before a generation the silenced No makes nothing and asks nothing more.
  EXPECT_TRUE(ManageNeededBitmaps(bmpwhen::BeforeGeneration, {true, false, false}));
  EXPECT_EQ(front.asked.size(), 1u);
}

TEST_F(BitmapPlanTest, BeforeGenerationCancelStopsAndNothingNeededAsksNothing) {
  Answer("Create them now?", mb::kCancel);
  EXPECT_FALSE(ManageNeededBitmaps(bmpwhen::BeforeGeneration, {false, true, false}));
  ASSERT_EQ(front.asked.size(), 1u);
  EXPECT_EQ(front.asked[0].title, "Generate Needed Bitmaps?");
  EXPECT_EQ(front.asked[0].style, mb::kYesNoCancel | mb::kQuestion);
  EXPECT_NE(front.asked[0].text.find("select Bitmaps/Status Report from the main menu bar.\r\n\r\n"),
            std::string::npos);
  EXPECT_TRUE(ManageNeededBitmaps(bmpwhen::BeforeGeneration, {false, false, false}));
  dir->Write("bmp/R_Main.bmp", "b");
  dir->Write("bmp/R_About.bmp", "b");
  CurrentSettings().Output.BMPOpt[bmpopt::Overwrite * 3 + bmpkind::Runtime] = overwrite::Never;
  EXPECT_TRUE(ManageNeededBitmaps(bmpwhen::BeforeGeneration, {false, true, false}));  // all files there
  EXPECT_EQ(front.asked.size(), 1u);
}

TEST_F(BitmapPlanTest, TheUsualDepthsPassAndOthersAsk) {
  for (int bits : {4, 8, 24, 32}) {
    platform::SetScreenDepthForTests(bits);
    EXPECT_TRUE(CheckVideoColorDepth({true, false, false})) << bits;
  }
  platform::SetScreenDepthForTests(15);
  EXPECT_TRUE(CheckVideoColorDepth({false, false, false}));  // nothing to make: no question
  Answer("Your video driver is configured for 15 color bits per pixel, which", mb::kYes);
  EXPECT_TRUE(CheckVideoColorDepth({true, false, false}));
  Answer("until you reconfigure your video driver.", mb::kNo);
  EXPECT_FALSE(CheckVideoColorDepth({false, true, false}));
  EXPECT_EQ(front.asked.size(), 2u);
}

TEST_F(BitmapPlanTest, TheReportWithoutAProject) {
  LoadState = 1;
  EXPECT_EQ(BitmapStatusLines({false, false, false}),
            std::vector<std::string>{"No bitmaps called for by current template"});
  EXPECT_EQ(BitmapStatusLines({true, false, true}),
            (std::vector<std::string>{"", "Design Mode Bitmaps:\t Required by current template", "",
                                      "Runtime Bitmaps:\tNot  Required by current template"}));
}

TEST_F(BitmapPlanTest, TheReportWithAProjectListsEachFormsFileStateAndAction) {
  LoadState = 2;
  CurrentSettings().Output.BMPOpt[bmpopt::Overwrite * 3 + bmpkind::Design] = overwrite::Older;
  dir->Write("bmp/D_Main.bmp", "b");
  dir->Write("bmp/D_About.bmp", "b");
  fs::last_write_time(dir->File("About.frm"), fs::file_time_type::clock::now());
  fs::last_write_time(dir->File("bmp/D_About.bmp"), fs::file_time_type::clock::now() - std::chrono::hours(2));
  fs::last_write_time(dir->File("Main.frm"), fs::file_time_type::clock::now() - std::chrono::hours(2));
  const std::vector<std::string> expected{"Bitmap Directory: " + dir->File("bmp"),
                                          "",
                                          "DESIGN MODE BITMAPS",
                                          "\tD_Main.bmp\tOK\tLeave alone",
                                          "\tD_About.bmp\tOlder\tReplace",
                                          "",
                                          "RUNTIME BITMAPS",
                                          "\tNot required",
                                          ""};
  // The lines as 1252 text (the window shows their paths whole).
  const auto lines = [](const std::array<bool, 3>& need) {
    std::vector<std::string> text;
    for (const std::string& line : BitmapStatusLines(need)) text.push_back(platform::MessageText(line));
    return text;
  };
  EXPECT_EQ(lines({true, false, true}), expected);  // schematic never listed
  CurrentSettings().Output.BMPOpt[bmpopt::Overwrite * 3 + bmpkind::Runtime] = overwrite::Always;
  const std::vector<std::string> runtime = lines({false, true, false});
  EXPECT_EQ(runtime[3], "\tNot required");
  EXPECT_EQ(runtime[6], "\tR_Main.bmp\tNot found\tCreate");
}

TEST_F(BitmapPlanTest, TheGenericListShowsTheLinesAndKeepsItsLayoutRules) {
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner(&dialogs);
  QStringList shown;
  dialogs.Expect("frmGenericList", [&](DialogBase& d) {
    auto& list = static_cast<GenericList&>(d);
    EXPECT_EQ(d.Slot(), 15);
    EXPECT_EQ(d.HelpContext(), 5300);
    EXPECT_EQ(d.windowTitle(), "BITMAP STATUS REPORT (File - Status - Action)");
    for (int i = 0; i < list.List()->count(); ++i) shown << list.List()->item(i)->text();
    const std::vector<int> stops = list.TabStopPixels();
    ASSERT_EQ(stops.size(), 4u);
    EXPECT_LT(stops[0], stops[1]);
    d.resize(100, 100);  // below the least size
    EXPECT_GE(d.width(), 3900 / 15);
    d.resize(600, 500);
    QPushButton* ok = d.Command(cmdidx::OK);
    QPushButton* help = d.Command(cmdidx::Help);
    EXPECT_EQ(list.List()->geometry().topLeft(), QPoint(8, 8));
    EXPECT_EQ(list.List()->width(), 600 - 16);
    EXPECT_EQ(ok->geometry().right() + 1, 300 - 4);
    EXPECT_EQ(help->x(), 300 + 4);
    EXPECT_EQ(ok->geometry().bottom() + 1, 500 - 8);
    d.PressCommand(cmdidx::OK);
  });
  LoadState = 1;
  ShowGenericList("BITMAP STATUS REPORT (File - Status - Action)", BitmapStatusLines({false, false, false}));
  EXPECT_EQ(shown, QStringList{"No bitmaps called for by current template"});
  EXPECT_TRUE(dialogs.unexpected.empty());
}

}  // namespace
}  // namespace kelm
