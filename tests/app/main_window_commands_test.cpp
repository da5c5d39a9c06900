// Main-window commands that ask before they act: Generate's warnings about the documented project, and the
// unsaved-changes question before a dropped file is opened.
#include <gtest/gtest.h>

#include "app/info_panel.h"
#include "app/mainwindow.h"
#include "core/shell.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

namespace mb = platform::mb;
using platform::QuestionKind;

class MainWindowCommandsTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    window = std::make_unique<MainWindow>();
    LoadState = 2;
    CurrentData.FileNames[1] = "/work/demo/Demo.kmd";
    NewestFileDate = 1;
    CurrentSettings().Extensions = {".kmd", ".kmt", ".kmb"};
  }
  void TearDown() override {
    window.reset();
    NewestFileDate = 0;
    ProgramFixture::TearDown();
  }
  platform::Answer Button(int button) {
    platform::Answer a;
    a.button = button;
    return a;
  }
  std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowCommandsTest, GenerateWarnsAboutAChangedOrMissingProjectOnce) {
  Settings& s = CurrentSettings();
  // A changed project: only the first warning, and Cancel stops.
  s.Output.AnalysisParameters[32] = -1;
  NewestFileDate = 0;
  front.Expect(QuestionKind::MyMessage, "The parent VB project has changed since Kelm last examined it.",
               Button(mb::kCancel));
  window->CommandClick(mainbutton::Generate);
  // A project that cannot be found.
  s.Output.AnalysisParameters[32] = 0;
  front.Expect(QuestionKind::MyMessage, "The parent VB project cannot be found.", Button(mb::kCancel));
  window->CommandClick(mainbutton::Generate);
  ASSERT_EQ(front.asked.size(), 2u);
  EXPECT_EQ(front.asked[0].style, mb::kOKCancel | mb::kExclamation);
  EXPECT_NE(front.asked[0].text.find("re-analyze to update the Kelm project file."), std::string::npos);
  // Silenced by its check box (after Cancel), the warning answers Cancel without a word.
  s.MsgState[5] = 1;
  window->CommandClick(mainbutton::Generate);
  EXPECT_EQ(front.asked.size(), 2u);
}

TEST_F(MainWindowCommandsTest, ADroppedFileAsksAboutUnsavedChangesFirst) {
  CurrentData.Changed[cat::Styles] = 1;
  // Another kind of file is not looked at.
  window->FileDropped("/work/demo/ReadMe.txt");
  EXPECT_TRUE(front.asked.empty());
  front.ExpectButton("You have made changes to Demo.kmd that are not saved.", mb::kCancel);
  window->FileDropped("/work/other/Other.VBP");
  front.ExpectButton("Save them now before continuing?", mb::kCancel);
  window->FileDropped("/work/other/Other.kmd");
  EXPECT_EQ(front.asked.size(), 2u);
  EXPECT_EQ(CurrentData.Changed[cat::Styles], 1);
  // No: the changes are given up and the file is opened.
  front.ExpectButton("Save them now", mb::kNo);
  window->FileDropped("/work/other/Other.mak");
  EXPECT_EQ(CurrentData.Changed[cat::Styles], 0);
}

}  // namespace
}  // namespace kelm
