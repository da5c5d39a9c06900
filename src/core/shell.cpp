#include "core/shell.h"

#include "platform/cp1252.h"

namespace kelm {

CommandLine Args;
std::atomic<bool> CancelFlag = false;
std::string WhiteSpace = " \t";
platform::OSVersionRecord OSVersionInfo;
std::string DefaultsFile;
bool HelpAvailable = false;
bool RunningInsideVB = false;
bool BatchRunning = false;
int32_t DisplayUpdating = 2;
double StartTime = 0;
std::string CurProjectName;
std::string CurProjectFile;
std::string WindowsDir;
std::string SystemDir;
int32_t LoadState = 0;
EntryPointRuleTable EntryPointRules;

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  bool haveFile = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto is = [&](const char* sw) { return cp1252::EqualsNoCase(a, sw); };
    if (is("/INI")) {
      c.hasIni = true;
      if (i + 1 < args.size()) c.iniFile = args[++i];
    } else if (is("/HP")) {
      c.hasHelpPath = true;
      if (i + 1 < args.size()) c.helpPath = args[++i];
    } else if (is("/NOS")) {
      c.noStop = true;
    } else if (is("/REP")) {
      c.report = true;
    } else if (is("/COD")) {
      c.code = true;
    } else if (is("/IR=0")) {
      c.noInference = true;
    } else if (!haveFile) {
      c.file = a;
      haveFile = true;
    } else {
      c.ignored.push_back(a);
    }
  }
  return c;
}

}  // namespace kelm
