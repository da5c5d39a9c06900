// The main window's command buttons and its Bitmaps, Options and Help menus.
#include "app/main_commands.h"

#include <QPushButton>

#include "app/about.h"
#include "app/bitmap_plan.h"
#include "app/analyze.h"
#include "app/generate_dialog.h"
#include "app/help.h"
#include "app/info_panel.h"
#include "app/mainwindow.h"
#include "app/bitmap_generate.h"
#include "app/option_commands.h"
#include "app/user_fields_dialog.h"
#include "app/options_dialog.h"
#include "app/recent.h"
#include "core/files.h"
#include "core/msgbox.h"
#include "core/shell.h"
#include "generate/bitmap_files.h"
#include "generate/topics.h"
#include "ide/ide.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "template/compare.h"
#include "template/records.h"

namespace kelm {

namespace {

constexpr int32_t kMainHelpTopic = 20400;
// The window slot of the user-fields window.
// The flag of the Generate command's warnings about the documented project.
constexpr int kProjectWarningFlag = 5;

constexpr const char* kProjectChanged =
    "The parent VB project has changed since Kelm last examined it.\r\n\r\n"
    "If the current template includes source code and the source code has changed, document generation may cause "
    "errors.\r\n\r\n"
    "Click OK To continue anyway.  Otherwise, click Cancel and then re-analyze to update the Kelm project file.";
constexpr const char* kProjectMissing = "The parent VB project cannot be found.";
constexpr const char* kProjectUnusable =
    "\r\n\r\n"
    "If the current template includes source code or form definitions, document generation will error out unless "
    "you have Kelm skip those sections.\r\n\r\n"
    "Click OK To continue anyway.  Otherwise, click Cancel.";

// The warning about a parent project that cannot be read: "cannot be found"
// only where nothing stands at its name, else named with why (a link to
// nothing, where it leads, or the system's reason).
std::string ProjectUnreadableWarning() {
  const std::string& project = CurrentData.Project.Project.File.FullPath;
  const int why = platform::ReadError(project);
  if (why == 0 || platform::ToldAsMissing(project, why)) return std::string(kProjectMissing) + kProjectUnusable;
  return "The parent VB project " + platform::PathInMessage(project) + " " +
         platform::UnreadableWords(project, why, {}) + "." + kProjectUnusable;
}

// Asks whether to generate despite a warning about the documented project.
bool GoOnDespite(const std::string& warning) {
  int answer = MyMsgBox(warning, platform::mb::kOKCancel | platform::mb::kExclamation, 2,
                        CurrentSettings().MsgState[kProjectWarningFlag], platform::mb::kOK);
  return answer != platform::mb::kCancel;
}

// Marks Configuration changed when the Settings differ from a snapshot.
void NoteOptionChanges(const Settings& before) {
  if (OptionsDiffer(before, CurrentSettings()) != 0) CurrentData.Changed[cat::Configuration] = 1;
}

void GenerateCommand() {
  Steps steps("frmKelm.cmd_Click");
  bool go = true;
  steps.Run([&] {
    if (CurrentSettings().Output.AnalysisParameters[32] != 0) go = GoOnDespite(kProjectChanged);
    else if (NewestFileDate == 0) go = GoOnDespite(ProjectUnreadableWarning());
  }) && go && steps.Run([&] {
    if (CurrentSettings().General[gen::ShowBMPWarning] != 0) go = ManageBitmaps(bmpwhen::BeforeGeneration);
  }) && go && steps.Run([&] {
    const Settings before = CurrentSettings();
    RunGenerateDialog(GenerateOutputFiles());
    NoteOptionChanges(before);
  });
}

}  // namespace

std::array<bool, 3> BitmapKindsNeeded(int index, const std::array<int16_t, 7>& dataNeeded) {
  std::array<bool, 3> need{};
  const auto want = [&](int kind) { need[static_cast<size_t>(kind)] = dataNeeded[static_cast<size_t>(kind + 4)] != 0; };
  switch (index) {
    case bitmapsmenu::DesignTime: want(0); break;
    case bitmapsmenu::RunTime: want(1); break;
    case bitmapsmenu::Schematic: want(2); break;
    case bitmapsmenu::All:
      for (int k = 0; k < 3; ++k) want(k);
      break;
    default: break;
  }
  return need;
}

void MainWindow::CommandClick(int index) {
  switch (index) {
    case mainbutton::Analyze: AnalyzeButton(); break;
    case mainbutton::Generate: GenerateCommand(); break;
    case mainbutton::Help: RunStep("frmKelm.cmd_Click", [&] { ShowHelp(this, kMainHelpTopic); }); break;
    case mainbutton::Exit: FileMenuClick(filemenu::kExit); break;
    default: break;
  }
}

void MainWindow::BitmapsMenuClick(int index) {
  Steps steps("frmKelm.mnuBitmaps_Click");
  const Settings& s = CurrentSettings();
  if (index == bitmapsmenu::StatusReport) {
    steps.Run([] { BitmapStatusReport(); });
    return;
  }
  std::array<bool, 3> need{};
  bool make = false;
  steps.Run([&] { PreprocessRTF(false); }) && steps.Run([&] {
    need = BitmapKindsNeeded(index, DataNeededFlags);
    make = BitMapFilePrep(need);
    if (!make && s.General[gen::ShowBMPStatusReport] == 0)
      platform::MsgBox("No bitmaps needed.", platform::mb::kOKOnly, kProductTitle);
  }) && make && steps.Run([&] { make = CheckVideoColorDepth(need); }) && make && steps.Run([&] {
    for (int32_t kind = 0; kind < 3; ++kind) {
      if (!need[static_cast<size_t>(kind)]) continue;
      if (kind == 0 && CurrentSettings().RunState[runstate::VBVersionSlot] == -1)
        FigureAndSetVBVersion(CurrentSettings().Output.AnalysisParameters[7]);
      GenerateBitmaps(kind);
    }
  });
  if (!steps.Aborted() && s.General[gen::ShowBMPStatusReport] != 0) steps.Run([] { BitmapStatusReport(); });
}

void MainWindow::OptionsMenuClick(int index) {
  Steps steps("frmKelm.mnuOptions_Click");
  Settings& s = CurrentSettings();
  const Settings before = s;
  steps.Run([&] {
    switch (index) {
      case optionsmenu::General: {
        const int32_t showPaths = s.General[gen::ShowPaths], numRecent = s.General[gen::NumRecentFiles];
        ShowGenOpt(this);
        if (CurrentSettings().General[gen::ShowPaths] != showPaths ||
            CurrentSettings().General[gen::NumRecentFiles] != numRecent)
          ShowRecentFilesMenu(menus_.file, filemenu::kRecentBase);
        break;
      }
      case optionsmenu::CodeAnalysis: CheckChangeAnalysisParams(); break;
      case optionsmenu::UserFields:
        s.Windows[slot::UserFields].LastTab = 0;
        ManageUserFields(2);
        break;
      case optionsmenu::Bitmaps: ShowBitmapOptions(); break;
      case optionsmenu::Document:
      case optionsmenu::Hypertext: ShowDocHypOptions(index - optionsmenu::Document); break;
      default: break;
    }
  }) && steps.Run([&] { NoteOptionChanges(before); });
}

void MainWindow::HelpMenuClick(int index) {
  Steps steps("frmKelm.mnuHelp_Click");
  steps.Run([&] {
    if ((index == helpmenu::Contents || index == helpmenu::Search) && !HelpAvailable) {
      HelpFileMissingMsg();
      return;
    }
    if (index == helpmenu::About) {
      ShowAboutBox(this);
      return;
    }
    platform::BusyCursor busy;
    const std::string file = HelpFolder + kHelpFileName;
    bool shown = false;
    switch (index) {
      case helpmenu::Contents: shown = WinHelp(this, file, helpcmd::kFinder, 0); break;
      case helpmenu::Search: shown = WinHelp(this, file, helpcmd::kPartialKey, 0, ""); break;
      case helpmenu::TechnicalSupport: shown = WinHelp(this, file, helpcmd::kKey, 0, "Technical Support"); break;
      default: return;
    }
    if (shown && CurrentSettings().General[gen::PositionHelp] != 0) {
      WaitMS(10);
      PositionHelpWindow(this);
    }
  });
}

}  // namespace kelm
