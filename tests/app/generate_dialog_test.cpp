// The Generate dialog on the sample project: the overwrite prompt, the section picker run before anything is
// deleted, the help-project extension, old output deleted only under this run's names, refused folders and
// the post-processing program started with an argument list and its exit status shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <filesystem>

#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "app/mainwindow.h"
#include "app/section_picker.h"
#include "app_testing.h"
#include "core/files.h"
#include "core/shell.h"
#include "generate/generate_run.h"
#include "generate/genstate.h"
#include "platform/channels.h"
#include "template/records.h"

namespace kelm {
namespace {

constexpr const char* kOld = "old output";

class GenerateDialogTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_EQ(LoadFile(Sample("StockKeeper.kmd")), 1);
    CurrentSettings().General[gen::ShowBMPWarning] = 0;
    CurrentData.Info.RunMode = 0;  // Nonstop: no section picker unless a test asks for it
    for (int mode = kDocument; mode <= kHypertext; ++mode) {
      SetProcessing(mproc::OverwritePrompt, mode, 0);
      SetProcessing(mproc::PostProcessing, mode, 0);
    }
    std::filesystem::create_directories(out.File("docs"));
    std::filesystem::create_directories(out.File("help"));
  }
  void TearDown() override {
    GenerationMode = kDocument;
    AppFixture::TearDown();
  }
  static void SetProcessing(int key, int mode, int32_t value) {
    CurrentData.Settings.Output.Processing[static_cast<size_t>(key * 2 + mode)] = value;
  }
  // Opens the dialog on the mode's tab with the output file and presses Generate, then Done (the scripts
  // queued before are those of the dialogs it opens).
  void GenerateThrough(int mode, const std::string& output) {
    ScopedDialogRunner runner(&dialogs);
    dialogs.queue.emplace_front("frmGenerate", [mode](DialogBase& d) {
      d.SelectTab(mode);
      d.PressCommand(gencmd::Generate);
      d.PressCommand(gencmd::Done);
    });
    std::array<std::string, 2> files{out.File("docs/unused.rtf"), out.File("help/unused.hpj")};
    files[static_cast<size_t>(mode)] = output;
    RunGenerateDialog(files);
  }
  static bool IsRtf(const std::string& path) { return testing::ReadFile(path).rfind("{\\rtf1", 0) == 0; }

  testing::TempDir out;
  ScriptedDialogs dialogs;
};

TEST_F(GenerateDialogTest, OverwritePromptNoKeepsTheFileYesWritesIt) {
  const std::string rtf = out.File("docs/Stock.rtf");
  testing::WriteFile(rtf, kOld);
  SetProcessing(mproc::OverwritePrompt, kDocument, 1);
  front.ExpectButton("Stock.rtf already exists: Overwrite it?", platform::mb::kNo);
  GenerateThrough(kDocument, rtf);
  EXPECT_EQ(testing::ReadFile(rtf), kOld);

  front.ExpectButton("Stock.rtf already exists: Overwrite it?", platform::mb::kYes);
  GenerateThrough(kDocument, rtf);
  EXPECT_TRUE(IsRtf(rtf));
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(GenerateDialogTest, CancelInTheSectionPickerKeepsTheOldOutput) {
  CurrentData.Info.RunMode = 1;
  CurrentSettings().General[gen::NoStop] = 0;
  CurrentData.Settings.General[gen::NoStop] = 0;
  const std::string rtf = out.File("docs/Stock.rtf");
  testing::WriteFile(rtf, kOld);
  // Both the Cancel button and the close box cancel.
  dialogs.Expect("frmSections", [](DialogBase& d) { d.PressCommand(cmdidx::Cancel); });
  GenerateThrough(kDocument, rtf);
  EXPECT_EQ(testing::ReadFile(rtf), kOld);
  dialogs.Expect("frmSections", [](DialogBase& d) { d.close(); });
  GenerateThrough(kDocument, rtf);
  EXPECT_EQ(testing::ReadFile(rtf), kOld);

  // OK with one section ticked: the run goes on, once, with that choice.
  int lines = 0;
  dialogs.Expect("frmSections", [&lines](DialogBase& d) {
    d.PressCommand(pickcmd::SelectNone);
    auto* list = ctl<QListWidget>(&d, "lstSections");
    lines = list->count();
    list->item(0)->setCheckState(Qt::Checked);
    d.PressCommand(cmdidx::OK);
  });
  GenerateThrough(kDocument, rtf);
  EXPECT_TRUE(IsRtf(rtf));
  ASSERT_GT(lines, 1);
  EXPECT_NE(SectionAt(1)->Include.Selected, 0);
  EXPECT_EQ(SectionAt(2)->Include.Selected, 0);
  EXPECT_EQ(std::count(dialogs.shown.begin(), dialogs.shown.end(), "frmSections"), 3);
  EXPECT_TRUE(dialogs.unexpected.empty());
}

TEST_F(GenerateDialogTest, HelpProjectGetsItsExtensionBeforeNamesAreDerived) {
  // Without the rule, "Manual" would lose its last three letters: "Mancnt", "Manrtf".
  testing::WriteFile(out.File("help/Mancnt"), kOld);
  testing::WriteFile(out.File("help/Manual.cnt"), kOld);
  GenerateThrough(kHypertext, out.File("help/Manual"));
  EXPECT_TRUE(FileExists(out.File("help/Manual.hpj")));
  EXPECT_TRUE(IsRtf(out.File("help/Manual.rtf")));
  EXPECT_EQ(testing::ReadFile(out.File("help/Mancnt")), kOld);
  EXPECT_NE(testing::ReadFile(out.File("help/Manual.cnt")), kOld);
  EXPECT_EQ(HelpProjectPath("a/b.HPJ"), "a/b.HPJ");
  EXPECT_EQ(HelpProjectPath("a.b/help"), "a.b/help.hpj");
}

// A disk that fills during the run (at the first write, in the middle, or while
// the last buffered bytes are flushed): the error is told, the run stops, no
// output of the run is left and other files of the folder stay.
TEST_F(GenerateDialogTest, AFullDiskStopsTheRunAndLeavesNoOutput) {
  struct Case {
    int mode;
    int failingWrite;
    const char* error;
  };
  const Case cases[] = {{kDocument, 1, "Disk full"},     {kDocument, 300, "Disk full"},
                        {kDocument, -1, "Device I/O"},   {kHypertext, 1, "Disk full"},
                        {kHypertext, 300, "Disk full"}, {kHypertext, -1, "Device I/O"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.failingWrite));
    const std::string folder = out.File(c.mode == kDocument ? "docs" : "help");
    testing::WriteFile(folder + "/notes.txt", kOld);
    front.ExpectButton(c.error, platform::mb::kAbort);
    platform::SetChannelWriteFaultForTests(c.failingWrite);
    GenerateThrough(c.mode, folder + (c.mode == kDocument ? "/Stock.rtf" : "/Stock.hpj"));
    platform::SetChannelWriteFaultForTests(0);
    EXPECT_TRUE(front.queue.empty()) << "the error was not told";
    EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
    front.queue.clear();
    front.unexpected.clear();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(testing::ReadFile(folder + "/notes.txt"), kOld);
  }
}

TEST_F(GenerateDialogTest, StoredPathsOutsideTheFolderAreLeftAlone) {
  testing::TempDir elsewhere;
  const std::string stored = elsewhere.File("precious.rtf");
  testing::WriteFile(stored, kOld);
  for (RTFFile& f : CurrentData.Layout.RTFFiles) f.FullPath = stored;
  if (CurrentData.Layout.RTFFiles.size() > 2) CurrentData.Layout.RTFFiles[2].FileName = "../../precious.rtf";
  GenerateThrough(kHypertext, out.File("help/Stock.hpj"));
  GenerateThrough(kDocument, out.File("docs/Stock.rtf"));
  EXPECT_EQ(testing::ReadFile(stored), kOld);
  EXPECT_TRUE(IsRtf(out.File("docs/Stock.rtf")));
}

TEST_F(GenerateDialogTest, RefusedMissingFolderDeletesAndWritesNothing) {
  const std::string rtf = out.File("docs/Stock.rtf");
  testing::WriteFile(rtf, kOld);
  front.ExpectButton("", platform::mb::kNo);  // not to create the missing folder
  GenerateThrough(kDocument, out.File("missing/Stock.rtf"));
  EXPECT_FALSE(std::filesystem::exists(out.File("missing")));
  EXPECT_EQ(testing::ReadFile(rtf), kOld);
}

// A post-processing program that writes its arguments one per line and ends with exit code 3.
class PostProcessingTest : public GenerateDialogTest {
 protected:
  void SetUp() override {
    GenerateDialogTest::SetUp();
    tool = out.File("tool.sh");
    testing::WriteFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.File("args.txt") + "\"\nexit 3\n");
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  }
  // Generates in Document mode with the dialog kept open until the action label holds the text.
  std::string RunAndWaitFor(const std::string& output, const std::string& text) {
    frmGenerate dialog;
    dialog.SetOutputFile(kDocument, output);
    dialog.SelectTab(kDocument);
    dialog.PressCommand(gencmd::Generate);
    QElapsedTimer clock;
    clock.start();
    while (dialog.ActionText().find(text) == std::string::npos && clock.elapsed() < 10000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return dialog.ActionText();
  }
  std::string tool;
};

TEST_F(PostProcessingTest, ToolGetsTheOutputAsOneArgumentAndItsExitStatusIsShown) {
  CurrentSettings().FilePaths[fpath::MSWord] = tool + " --view";
  SetProcessing(mproc::PostProcessing, kDocument, postproc::WordProcessor);
  const std::string rtf = out.File("docs/My $Doc; `x` 'q\" b.rtf");
  EXPECT_NE(RunAndWaitFor(rtf, "exit code").find("tool.sh ended with exit code 3"), std::string::npos);
  EXPECT_TRUE(IsRtf(rtf));
  EXPECT_EQ(testing::ReadFile(out.File("args.txt")), "--view\n" + rtf + "\n");
}

TEST_F(PostProcessingTest, BareToolNameIsFoundOnThePath) {
  const std::string oldPath = qEnvironmentVariable("PATH").toStdString();
  qputenv("PATH", QByteArray::fromStdString(out.path() + ":" + oldPath));
  CurrentSettings().FilePaths[fpath::MSWord] = "tool.sh";
  SetProcessing(mproc::PostProcessing, kDocument, postproc::WordProcessor);
  const std::string rtf = out.File("docs/Stock.rtf");
  const std::string action = RunAndWaitFor(rtf, "exit code");
  qputenv("PATH", QByteArray::fromStdString(oldPath));
  EXPECT_NE(action.find("tool.sh ended with exit code 3"), std::string::npos) << action;
  EXPECT_EQ(testing::ReadFile(out.File("args.txt")), rtf + "\n");
}

TEST_F(PostProcessingTest, MissingToolIsReportedAndTheOutputStays) {
  CurrentSettings().FilePaths[fpath::MSWord] = tool;
  SetProcessing(mproc::PostProcessing, kDocument, postproc::WordProcessor);
  frmGenerate dialog;  // loaded while the tool exists: its option is enabled
  std::filesystem::remove(tool);
  dialog.SetOutputFile(kDocument, out.File("docs/Stock.rtf"));
  dialog.PressCommand(gencmd::Generate);
  EXPECT_EQ(dialog.ActionText(), "Could not start tool.sh");
  EXPECT_TRUE(IsRtf(out.File("docs/Stock.rtf")));
  EXPECT_FALSE(dialog.Running());
}

TEST_F(GenerateDialogTest, SilencedProjectWarningAnswersOK) {
  CurrentSettings().MsgState[5] = 1;
  ScopedDialogRunner runner(&dialogs);
  dialogs.Expect("frmGenerate", [](DialogBase& d) { d.PressCommand(gencmd::Done); });
  MainForm->CommandClick(mainbutton::Generate);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"frmGenerate"});
}

}  // namespace
}  // namespace kelm
