// A disk that does not take a file (its flush fails) on the paths a person
// takes: Save Project, and Exit with its unsaved work saved first, failing at
// each flush of the save, told in the error box or, unattended, in the log; a
// Generate run failing at each flush of its output. Nothing is done, what is
// on disk stays as it was and the person is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "analysis/project_state_file.h"
#include "app_testing.h"
#include "core/errhandl.h"
#include "core/settings.h"
#include "core/shell.h"
#include "durable_writes.h"
#include "generate/genstate.h"
#include "platform/file_sync.h"
#include "platform/message_text.h"
#include "template/compare.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {
namespace {

namespace fs = std::filesystem;
namespace mb = platform::mb;

constexpr const char* kOldOutput = "old output";
// What a save of the sample tells when a flush fails, for each flush in its
// order: the new VB data under their pending name, then the project file.
constexpr const char* kSaveFlushFailures[] = {"StockKeeper.kmb.pending could not be written: Input/output error",
                                              "StockKeeper.kmd could not be written: Input/output error; it is unchanged"};

class WriteFaultsTest : public testing::AppFixture {
 protected:
  void TearDown() override {
    platform::SetSyncFaultForTests(0);
    GenerationMode = kDocument;
    AppFixture::TearDown();
  }
  std::string Kmd() const { return Sample("StockKeeper.kmd"); }
  std::string Kmb() const { return Sample("StockKeeper.kmb"); }
  // The sample opened, with an edit of its description that is not saved.
  void OpenWithAnEdit(const std::string& description) {
    ASSERT_EQ(LoadFile(Kmd()), kProjectFile);
    CurrentData.Info.Info[2] = description;
    CurrentData.Changed[cat::Styles] = 1;
  }
  // The number of flushes of a file that step makes.
  static int FlushesOf(const std::function<void()>& step) {
    const testing::SyncRecorder recorder;
    step();
    int flushes = 0;
    for (const testing::SyncEvent& e : recorder.events()) flushes += e.step == platform::SyncStep::File;
    return flushes;
  }
  // The pair on disk still loads, with the description saved last.
  void ExpectPairLoads(const std::string& description) {
    ASSERT_EQ(LoadFile(Kmd()), kProjectFile);
    EXPECT_EQ(CurrentData.Info.Info[2], description);
    EXPECT_GT(CurrentData.Project.Project.FileCount, 0);
  }
  // Generates in the Generate dialog on the mode's tab into output; the
  // action label after the run.
  std::string Generate(int mode, const std::string& output) {
    const ScopedDialogRunner runner(&dialogs);
    std::string label;
    dialogs.Expect("frmGenerate", [mode, &label](DialogBase& d) {
      d.SelectTab(mode);
      d.PressCommand(gencmd::Generate);
      label = platform::MessageText(static_cast<frmGenerate&>(d).ActionText());
      d.PressCommand(gencmd::Done);
    });
    frmGenerate dialog;
    dialog.SetOutputFile(mode, output);
    dialog.ShowModal();
    return label;
  }

  ScriptedDialogs dialogs;
};

// Save Project (Ctrl+S) and Exit answered "save them now", each flush of the
// save failing in turn: the error box tells the disk's error, the project
// keeps its unsaved changes (Exit does not go on), the project file and its VB
// data file stay byte for byte and still load, and nothing is left beside
// them. Once the disk takes the files, the same save writes them.
TEST_F(WriteFaultsTest, ASaveTheDiskDoesNotTakeIsNotDoneAndKeepsThePair) {
  OpenWithAnEdit("saved");
  const int flushes = FlushesOf([] { FileMenuCommand(filemenu::kSaveProject); });
  ASSERT_EQ(flushes, static_cast<int>(std::size(kSaveFlushFailures)));
  ASSERT_EQ(AnyNonZero(CurrentData.Changed), 0);
  const std::string kmd = testing::ReadFile(Kmd()), kmb = testing::ReadFile(Kmb());
  const int commands[] = {filemenu::kSaveProject, filemenu::kExit};
  for (int failing = 1; failing <= flushes; ++failing) {
    for (const int command : commands) {
      SCOPED_TRACE("flush " + std::to_string(failing) + (command == filemenu::kExit ? " of Exit" : " of Save"));
      OpenWithAnEdit("not saved");
      front.asked.clear();
      if (command == filemenu::kExit)
        front.ExpectButton("that are not saved.\r\n\r\nSave them now before continuing?", mb::kYes);
      front.ExpectButton(kSaveFlushFailures[failing - 1], mb::kAbort);
      platform::SetSyncFaultForTests(failing);
      const FileCommandOutcome outcome = FileMenuCommand(command);
      platform::SetSyncFaultForTests(0);
      EXPECT_EQ(outcome, FileCommandOutcome::kDone);
      EXPECT_TRUE(front.queue.empty()) << "the failed save was not told";
      front.queue.clear();
      EXPECT_EQ(front.asked.size(), command == filemenu::kExit ? 2u : 1u) << "told more than once";
      EXPECT_NE(AnyNonZero(CurrentData.Changed), 0) << "the changes are taken for saved";
      EXPECT_EQ(CurrentData.FileNames[1], Kmd());
      CancelFlag = false;
      EXPECT_TRUE(testing::ReadFile(Kmd()) == kmd) << "the project file changed";
      EXPECT_TRUE(testing::ReadFile(Kmb()) == kmb) << "the VB data file changed";
      EXPECT_FALSE(fs::exists(PendingVBDataName(Kmb())));
      EXPECT_EQ(testing::TemporariesIn(sampleDir->path()), std::vector<std::string>{});
      ExpectPairLoads("saved");
    }
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
  OpenWithAnEdit("saved at last");
  FileMenuCommand(filemenu::kSaveProject);
  EXPECT_EQ(AnyNonZero(CurrentData.Changed), 0);
  ExpectPairLoads("saved at last");
}

// Unattended (NoStop), a save failing at each flush shows nothing: the log
// tells it once, and the pair stays as it was.
TEST_F(WriteFaultsTest, UnattendedASaveTheDiskDoesNotTakeIsLogged) {
  CurrentSettings().General[gen::NoStop] = 1;
  const std::string kmd = testing::ReadFile(Kmd()), kmb = testing::ReadFile(Kmb());
  for (size_t failing = 1; failing <= std::size(kSaveFlushFailures); ++failing) {
    SCOPED_TRACE(failing);
    OpenWithAnEdit("not saved");
    fs::remove(ErrorLogPath());
    platform::SetSyncFaultForTests(static_cast<int>(failing));
    FileMenuCommand(filemenu::kSaveProject);
    platform::SetSyncFaultForTests(0);
    CancelFlag = false;
    EXPECT_TRUE(front.asked.empty());
    const std::string log = testing::ReadFile(ErrorLogPath());
    size_t entries = 0;
    for (size_t at = 0; (at = log.find("Error trapped in error handler", at)) != std::string::npos; ++at) ++entries;
    EXPECT_EQ(entries, 1u) << log;
    EXPECT_NE(log.find(kSaveFlushFailures[failing - 1]), std::string::npos) << log;
    EXPECT_NE(AnyNonZero(CurrentData.Changed), 0);
    EXPECT_TRUE(testing::ReadFile(Kmd()) == kmd) << "the project file changed";
    EXPECT_TRUE(testing::ReadFile(Kmb()) == kmb) << "the VB data file changed";
  }
}

// A Generate run whose output the disk does not take, at each flush of its
// files in turn (a document's one, each of the help sources'): the run is not
// complete, the box and the action label name the file that cannot be
// replaced, and the old output stays byte for byte.
TEST_F(WriteFaultsTest, AGenerateRunTheDiskDoesNotTakeKeepsTheOldOutput) {
  ASSERT_EQ(LoadFile(Kmd()), kProjectFile);
  CurrentSettings().General[gen::ShowBMPWarning] = 0;
  CurrentData.Info.RunMode = 0;  // no section picker
  const testing::TempDir out;
  for (const int mode : {kDocument, kHypertext}) {
    CurrentData.Settings.Output.Processing[static_cast<size_t>(mproc::OverwritePrompt * 2 + mode)] = 0;
    CurrentData.Settings.Output.Processing[static_cast<size_t>(mproc::PostProcessing * 2 + mode)] = 0;
    const std::string output = out.File(mode == kDocument ? "Stock.rtf" : "Stock.hpj");
    const int flushes = FlushesOf([&] { Generate(mode, output); });
    ASSERT_EQ(flushes, mode == kDocument ? 1 : 3);
    std::vector<std::string> old;
    for (const auto& entry : fs::directory_iterator(out.path())) {
      old.push_back(entry.path().string());
      testing::WriteFile(entry.path().string(), kOldOutput);
    }
    for (int failing = 1; failing <= flushes; ++failing) {
      SCOPED_TRACE(std::to_string(mode) + " flush " + std::to_string(failing));
      front.asked.clear();
      front.ExpectButton(" cannot be replaced.", mb::kOK);
      platform::SetSyncFaultForTests(failing);
      const std::string label = Generate(mode, output);
      platform::SetSyncFaultForTests(0);
      EXPECT_TRUE(front.queue.empty()) << "the failure was not told";
      front.queue.clear();
      ASSERT_EQ(front.asked.size(), 1u);
      const std::string told = platform::MessageText(front.asked[0].text);
      const std::string file = told.substr(0, told.find(" cannot be replaced."));
      EXPECT_NE(std::find(old.begin(), old.end(), file), old.end()) << told;
      EXPECT_EQ(label, "Output cancelled: " + file + " cannot be replaced");
      std::vector<std::string> now;
      for (const auto& entry : fs::directory_iterator(out.path())) now.push_back(entry.path().string());
      std::sort(now.begin(), now.end());
      std::sort(old.begin(), old.end());
      EXPECT_EQ(now, old);
      for (const std::string& f : old) EXPECT_EQ(testing::ReadFile(f), kOldOutput) << f;
    }
    for (const auto& entry : fs::directory_iterator(out.path())) fs::remove(entry.path());
  }
  EXPECT_TRUE(front.unexpected.empty()) << front.unexpected.front();
  EXPECT_TRUE(dialogs.unexpected.empty()) << dialogs.unexpected.front();
}

}  // namespace
}  // namespace kelm
