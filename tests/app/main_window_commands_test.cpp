// The Generate command's warnings about the documented project before it generates.
#include <gtest/gtest.h>

#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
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
  // One that stands but cannot be read: named, with the system's reason.
  CurrentData.Project.Project.File.FullPath = programDir->path();
  front.Expect(QuestionKind::MyMessage,
               "The parent VB project " + programDir->path() + " can't be read (Is a directory).\r\n\r\nIf the",
               Button(mb::kCancel));
  window->CommandClick(mainbutton::Generate);
  CurrentData.Project.Project.File.FullPath.clear();
  ASSERT_EQ(front.asked.size(), 3u);
  EXPECT_EQ(front.asked[0].style, mb::kOKCancel | mb::kExclamation);
  EXPECT_NE(front.asked[0].text.find("re-analyze to update the Kelm project file."), std::string::npos);
  // Silenced by its check box, the warning answers OK without a word: the
  // dialog opens, as the warning's "Click OK to continue anyway" says.
  s.MsgState[5] = 1;
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner(&dialogs);
  dialogs.Expect("frmGenerate", [](DialogBase& d) { d.PressCommand(gencmd::Done); });
  window->CommandClick(mainbutton::Generate);
  EXPECT_EQ(front.asked.size(), 3u);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"frmGenerate"});
  EXPECT_TRUE(dialogs.unexpected.empty());
}

}  // namespace
}  // namespace kelm
