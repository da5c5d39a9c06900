// The application shell: the program's global state and the services every
// subsystem calls (error routine, settings, files, waits, lexers, helpers).
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errhandl.h"
#include "core/settings.h"
#include "platform/system.h"

namespace kelm {

constexpr const char* kProductTitle = "VB Scrivane";
constexpr const char* kShortName = "Kelm";
constexpr const char* kVersionText = " 1.03 ";
constexpr int kVersionTimes100 = 103;
constexpr const char* kBuildDate = "6/19/2001";
constexpr const char* kErrorLogName = "KELMERR.LOG";
constexpr const char* kHelpFileName = "KELM.HLP";
constexpr const char* kSettingsFileName = "KELM.INI";
// Data in the program's folder: the default template, the reserved words list
// and the folder of the object databases that the settings name by default.
constexpr const char* kDefaultsFileName = "Defaults.ini";
constexpr const char* kReservedWordsFileName = "ResWords.lst";
constexpr const char* kDatabaseFolderName = "odf";
constexpr const char* kWhoops = "Whoops!";

// The command line, as separate arguments. A switch is a whole argument compared
// without regard to case; /INI and /HP take the next argument; the first argument
// that is neither a switch nor a switch's value is the file to open.
struct CommandLine {
  std::string file;        // "" when none
  bool hasIni = false;
  std::string iniFile;     // the argument after /INI ("" when missing)
  bool hasHelpPath = false;
  std::string helpPath;    // the argument after /HP
  bool noStop = false;     // /NOS
  bool report = false;     // /REP
  bool code = false;       // /COD
  bool noInference = false;  // /IR=0
  std::vector<std::string> ignored;  // further arguments
};
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Global state of the run.
extern CommandLine Args;
// Set to stop the operation that runs: by its Cancel, by an Abort answer, and by
// the system asking the program to end (from a signal handler, hence atomic).
extern std::atomic<bool> CancelFlag;
extern std::string WhiteSpace;  // a blank and a tab
extern platform::OSVersionRecord OSVersionInfo;
extern std::string DefaultsFile;
extern bool HelpAvailable;
extern bool RunningInsideVB;
extern bool BatchRunning;
extern int32_t DisplayUpdating;
extern double StartTime;           // seconds since midnight at the start of a run
// The base name of the project being processed, as the file system names it ("" when none).
extern std::string CurProjectName;
extern std::string CurProjectFile;  // its full path
extern std::string WindowsDir;     // without trailing separator
extern std::string SystemDir;      // with trailing separator
extern int32_t LoadState;          // one of loadstate::
namespace loadstate {
constexpr int32_t kNothing = 0, kTemplate = 1, kProject = 2;
}

// Entry-point rules of the scanner: rule per component type (0..7), scope (0..2)
// and declaration kind (0..10), and the per-type switch of types 1..7.
struct EntryPointRuleTable {
  int32_t rule[8][3][11]{};
  int32_t typeSwitch[8]{};
};
extern EntryPointRuleTable EntryPointRules;

// The Settings of the record being worked on (CurrentData.Settings).
Settings& CurrentSettings();

}  // namespace kelm
