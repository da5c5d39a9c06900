// The program started in-process for the main-window tests.
#include <sys/stat.h>

#include <filesystem>

#include "app/dialog_base.h"
#include "app/file_commands.h"
#include "app/generate_dialog.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app_testing.h"
#include "core/shell.h"
#include "generate/genstate.h"
#include "template/records.h"

namespace kelm::testing {

namespace fs = std::filesystem;

std::string SampleSourceFolder() { return std::string(KELM_DATA_DIR) + "/Sample"; }

std::vector<std::string> GenerateInMode(int32_t mode) {
  GenerationMode = mode;
  ScriptedDialogs dialogs;
  ScopedDialogRunner runner(&dialogs);
  dialogs.Expect("frmGenerate", [mode](DialogBase& d) {
    d.SelectTab(mode);
    d.PressCommand(gencmd::Generate);
    d.PressCommand(gencmd::Done);
  });
  dialogs.Expect("frmSections", [](DialogBase& d) { d.PressCommand(cmdidx::OK); });
  MainForm->CommandClick(mainbutton::Generate);
  return dialogs.unexpected;
}

void CopyFolderFiles(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file())
      fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), fs::copy_options::overwrite_existing);
}

void AppFixture::SetUp() {
  ProgramFixture::SetUp();
  runtime = std::make_unique<TempDir>();
  chmod(runtime->path().c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", runtime->path().c_str(), 1);
  sampleDir = std::make_unique<TempDir>();
  CopyFolderFiles(SampleSourceFolder(), sampleDir->path());
  NewestFileDate = 0;
  NewestFileName.clear();
  Restart();
}

void AppFixture::Restart(const std::vector<std::string>& arguments) {
  delete MainForm;
  MainForm = nullptr;
  // A fresh start: the state the program starts from, the settings file kept.
  const std::string ini = programDir->File("KELM.INI");
  if (!fs::exists(ini)) WriteFile(ini, "[General]\r\nInit=103\r\n");
  CurrentData = TemplateData{};
  DefaultData = TemplateData{};
  LoadState = 0;
  CancelFlag = false;
  NewestFileDate = 0;
  ASSERT_EQ(Main(arguments, 6), kKeepRunning);
  ASSERT_NE(MainForm, nullptr);
  CurrentData.Settings.General[gen::ErrorLogging] = 1;
}

void AppFixture::TearDown() {
  delete MainForm;
  MainForm = nullptr;
  LoadState = 0;
  unsetenv("XDG_RUNTIME_DIR");
  ProgramFixture::TearDown();
}

void AppFixture::ExpectFileDialog(const std::string& titlePart, const std::string& chosen) {
  platform::Answer a;
  a.button = platform::mb::kOK;
  a.text = chosen;
  front.Expect(platform::QuestionKind::FileDialog, titlePart, a);
}

void AppFixture::ExpectCancelledFileDialog(const std::string& titlePart) {
  platform::Answer a;
  a.button = platform::mb::kCancel;
  front.Expect(platform::QuestionKind::FileDialog, titlePart, a);
}

}  // namespace kelm::testing
