#include "app/startup.h"

#include <sys/stat.h>

#include <QApplication>

#include "analysis/odf.h"
#include "analysis/project_reader.h"
#include "analysis/vocabulary.h"
#include "core/files.h"
#include "app/absolute_path.h"
#include "app/file_commands.h"
#include "app/mainwindow.h"
#include "app/recovery_copy.h"
#include "app/settings_file_check.h"
#include "app/services.h"
#include "app/startup_cleanup.h"
#include "app/unattended_front.h"
#include "core/shell.h"
#include "core/utility.h"
#include "ide/ide.h"
#include "template/aliases.h"
#include "template/fonttable.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "template/files.h"
#include "template/records.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

// The settings file the start-up will use says NoStop=Yes.
bool gStoredNoStop = false;

// Unattended mode holds from the first step on: a question the start-up would
// ask (the already-running notice, an error box over a damaged template) must
// not wait for a user, whether /NOS or the settings file asks for it.
void ApplyNoStopSwitch() {
  if (Args.noStop || gStoredNoStop) CurrentData.Settings.General[gen::NoStop] = 1;
}

// The settings file as far as it is known before any question: the usual one,
// or the one /INI names (a missing one is asked about later, and holds nothing).
std::string SettingsFileBeforeQuestions(const CommandLine& args) {
  return args.hasIni ? args.iniFile : platform::ProgramFile(kSettingsFileName);
}

// Whether anything stands at the name: a file of any kind, a folder, or a
// symbolic link, also one that leads nowhere (which is refused afterwards, not
// asked about as a missing file). A name that starts with "." counts too.
bool SomethingStands(const std::string& path) {
  struct stat st {};
  return DirExists(path) || ::lstat(platform::FsPath(path).c_str(), &st) == 0;
}

}  // namespace

std::string LocateSettingsFile(const CommandLine& args) {
  if (!args.hasIni) return platform::ProgramFile(kSettingsFileName);
  // "DEFAULTS" keeps the name given; /INI without a name means the usual file.
  const std::string withDefaults = args.iniFile.empty() ? platform::ProgramFile(kSettingsFileName) : args.iniFile;
  std::string path = args.iniFile;
  // Anything of that name counts (what is no settings file is refused afterwards).
  while (!SomethingStands(path)) {
    if (args.noStop) return withDefaults;
    platform::Beep();
    std::string answer = platform::InputPath(
        platform::PathInMessage(path) +
            " not found\r\n\r\nEnter a new ini file, enter to create with defaults, or cancel to quit.",
        kWhoops, "DEFAULTS");
    if (answer.empty()) return {};
    if (cp1252::EqualsNoCase(answer, "DEFAULTS")) return withDefaults;
    path = answer;
  }
  return path;
}

int Main(const std::vector<std::string>& arguments, int variant) {
  // The questions of the start-up go through a front that answers them itself
  // while unattended; the front in use before is back once the start-up is over.
  platform::DialogFront* const programFront = &platform::Front();
  UnattendedFront startupFront(programFront);
  platform::SetFront(&startupFront);
  struct FrontGuard {
    platform::DialogFront* front;
    ~FrontGuard() { platform::SetFront(front); }
  } frontGuard{programFront};
  Args = ParseCommandLine(arguments);
  // Relative paths of the command line mean the folder the program started in.
  Args.file = AbsolutePath(Args.file);
  Args.iniFile = AbsolutePath(Args.iniFile);
  CancelFlag = false;
  gStoredNoStop = StoredNoStop(SettingsFileBeforeQuestions(Args));
  ApplyNoStopSwitch();
  // Step 1.
  WhiteSpace = " \t";
  Steps steps("Sub Main");
  // The start-up steps, in their fixed order; Abort leaves at once. Reading the
  // system's version (step 3) comes before step 2, so that its log entry names
  // the system.
  bool ok = steps.Run([] { OSVersionInfo = platform::ReadOSVersion(); });
  // Step 2: a second instance is refused.
  if (!platform::AcquireInstanceLock("kelm" + std::to_string(variant))) {
    if (!Unattended()) platform::Beep();
    platform::MsgBox(std::string(kProductTitle) + " is already running", platform::mb::kOKOnly, kWhoops);
    return kExitAlreadyRunning;
  }
  ok = ok && steps.Run([] { RestoreIDESDIModeLeftOver(); });
  bool quit = false, refused = false;
  ok = ok && steps.Run([&] {
        std::string ini = LocateSettingsFile(Args);
        if (ini.empty()) {
          quit = true;
          return;
        }
        // The settings are written into the file at exit: a file of another kind
        // is refused untouched, and so is the program's own settings file when
        // something that cannot be read stands at its name.
        if (const std::string why = Args.hasIni ? NotASettingsFile(ini) : NotAProgramSettingsFile(ini);
            !why.empty()) {
          if (!Unattended()) platform::Beep();
          platform::MsgBox(why + ".\r\n\r\nNothing is written to it; the program ends.",
                           platform::mb::kOKOnly | platform::mb::kExclamation, kWhoops);
          refused = true;
          return;
        }
        CurrentData.Settings.FilePaths[fpath::SettingsFile] = ini;
        CurrentData.IniFile = ini;
        // A settings file a person named is written through a link at its name;
        // the usual one in the program's folder is a name the program derives.
        if (Args.hasIni && !Args.iniFile.empty()) ini::MarkGivenByPerson(ini);
      });
  if (quit) return Unattended() ? kExitUnanswered : kExitQuit;
  if (refused) return kExitAborted;
  ok = ok && steps.Run([] { ShowSplash(); }) && steps.Run([] {
    GetWorkArea();
    GetWindowsDirs();
  }) && steps.Run([] { InitAnalysisTables(); }) &&
       steps.Run([] { DefaultsFile = platform::ProgramFile(kDefaultsFileName); }) &&
       steps.Run([] { InitProjectFileTables(); }) && steps.Run([] { InitChoiceLists(); }) &&
       steps.Run([] { InitRTFCodeTables(); }) && steps.Run([] { InitPaperSizes(); }) &&
       steps.Run([] { InitAliasTable(); }) && steps.Run([] { InitProjectKeyTable(); }) && steps.Run([] {
         if (GetPut_FontTableToDisk(0) == 0) InitFontTable(SplashWindow());
       }) && steps.Run([] {
         GetPut_DefaultData(0);
         ApplyNoStopSwitch();
       }) && steps.Run([] {
         Settings& s = CurrentData.Settings;
         std::string ini = s.FilePaths[fpath::SettingsFile];
         GetPut_CFG(0, s, ini);
         ApplyNoStopSwitch();
         s.FilePaths[fpath::SettingsFile] = ini;
         s.Output.AnalysisParameters[7] = -1;
         s.RunState[runstate::VBVersionSlot] = -1;
         SetFormPosFlags(s);
       }) && steps.Run([] {
         // Told once the settings name the extension a template file takes.
         TellOfRecoveryCopies(DefaultsFile, RecoveryKind::kTemplate);
       }) && steps.Run([] { InitSessionOptions(CurrentData.Settings); }) &&
       steps.Run([] { RemoveStartUpTemporaries(); }) && steps.Run([&] {
         if (!LoadODFCatalog(0, CurrentData.IniFile)) quit = true;
       });
  if (quit) {
    CloseSplash();
    return Unattended() ? kExitUnanswered : kExitQuit;
  }
  ok = ok && steps.Run([] { DefaultData = CurrentData; }) &&
       steps.Run([] { GetPut_FileExtensionMap(0, CurrentData.IniFile); }) &&
       steps.Run([&] {
         if (!GetPut_Reserved(0)) quit = true;
       }) && !quit && steps.Run([] { HelpAvailable = FindHelpFile(); }) &&
       steps.Run([] {
         Settings& s = CurrentData.Settings;
         if (Args.report) s.General[gen::BatchMode] |= 1;
         if (Args.code) s.General[gen::BatchMode] |= 2;
       });
  if (quit) {
    CloseSplash();
    return Unattended() ? kExitUnanswered : kExitQuit;
  }
  if (!ok) {
    // Abort: the error is logged; nothing is left running.
    CloseSplash();
    return kExitAborted;
  }
  auto* window = new MainWindow();
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  window->FormLoad();
  // The program may have been asked to end while the window loaded: the end
  // goes on once the event loop runs.
  if (window->Unloaded()) return kExitQuit;
  return kKeepRunning;
}

}  // namespace kelm
