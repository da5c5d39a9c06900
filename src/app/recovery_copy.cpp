#include "app/recovery_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "analysis/project_state_file.h"
#include "app/file_commands.h"
#include "app/info_panel.h"
#include "app/unattended_front.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/file_sync.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {

namespace {

constexpr const char* kRecoveryLogStart = "Asked to end without a question, with unsaved changes to ";
// The most numbers a new copy's name is looked for at before the copy is given up.
constexpr int kMostCopyNumbersTried = 1000;

// The name whose copies hold a project's analysis: the name its own analysis
// file has beside it (as a save names it), never the project file's own.
std::string RecoveryAnalysisBase(const std::string& projectFile) {
  const std::string name = VBDataNameFor(projectFile);
  return name == projectFile ? projectFile + ".kmb" : name;
}

// Whether anything at all stands at path (a link, whatever it leads to, among
// them); a name that cannot be looked at counts as taken.
bool Taken(const std::string& path) {
  struct stat st {};
  return ::lstat(platform::FsPath(path).c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// The names of a new recovery copy of file, with its analysis when analysisBase
// is given ("" otherwise): the first number above every one that copies of
// either name use (their pending analysis too), or from 1 where that is near
// the highest number a copy takes, at which nothing stands at either name.
// copy is "" when no such number was found.
struct CopyNames {
  std::string copy, analysis;
};
CopyNames NewCopyNames(const std::string& file, const std::string& analysisBase) {
  std::vector<std::string> bases{file};
  if (!analysisBase.empty()) bases.push_back(analysisBase);
  const std::vector<int> named = RecoveryNumbersNamed(bases);
  // Past the highest number, the free ones from the first.
  int first = named.empty() ? 1 : named.back() + 1;
  if (first > kMostRecoveryNumber - kMostCopyNumbersTried) first = 1;
  for (int n = first; n < first + kMostCopyNumbersTried; ++n) {
    CopyNames names{RecoveryCopyPath(file, n), analysisBase.empty() ? std::string() : RecoveryCopyPath(analysisBase, n)};
    if (Taken(names.copy)) continue;
    if (!names.analysis.empty() && Taken(names.analysis)) continue;
    return names;
  }
  return {};
}

// Says in the error log what became of the copy of the work shown as shown.
void LogRecoveryCopy(const std::string& shown, const std::string& copyName, bool written, const std::string& more) {
  std::string line = kRecoveryLogStart + shown;
  if (copyName.empty())
    line += ": no name beside it was free for a recovery copy; the changes are lost.";
  else if (written)
    line += ": they are kept in the recovery copy " + platform::PathText(copyName) + more;
  else
    line += ": the recovery copy " + platform::PathText(copyName) + " could not be written; the changes are lost.";
  WriteErrorLog(line, 1);
}

}  // namespace

void SettleRecoveryCopies(const std::string& projectFile) {
  if (projectFile.empty()) return;
  const std::string linked = ini::WrittenAt(projectFile);
  const std::string base = RecoveryAnalysisBase(linked);
  std::vector<int> numbers = RecoveryNumbersNamed({linked, base});
  // The copy a killed write was making had the next number.
  numbers.push_back(numbers.empty() ? 1 : numbers.back() + 1);
  for (const int n : numbers) {
    const std::string analysis = RecoveryCopyPath(base, n);
    const platform::NewNamesOnly onlyNew({analysis});
    SettlePendingProjectState(analysis, SavedVBDataStamp(RecoveryCopyPath(linked, n)));
  }
}

std::string WriteRecoveryCopy() {
  std::string written;
  try {
    const bool project = LoadState == loadstate::kProject;
    if (!project && LoadState != loadstate::kTemplate) return {};
    const std::string file = project ? ProjectFileName(CurrentData.FileNames[1]) : CurrentData.FileNames[2];
    const std::string shown =
        file.empty() ? std::string(project ? "the project" : "the template") : platform::PathText(GetFileNamePart(file));
    if (file.empty()) {
      WriteErrorLog(kRecoveryLogStart + shown + ": it has no file name, so no recovery copy was written; " +
                        "the changes are lost.",
                    1);
      return {};
    }
    // The copy goes beside the file the links at the name lead to, where a save writes.
    const std::string linked = ini::WrittenAt(file);
    const CopyNames names = NewCopyNames(linked, project ? RecoveryAnalysisBase(linked) : std::string());
    if (names.copy.empty()) {
      LogRecoveryCopy(shown, names.copy, false, {});
      return {};
    }
    // The copy holds the work as it stands and nothing else, and takes its
    // names only where nothing stands.
    ini::StartAfresh(names.copy);
    const platform::NewNamesOnly onlyNew({names.copy, names.analysis});
    // The copy is written from the work itself, not from a copy of it (which
    // for the analysis of a large project takes as long as the write): what
    // the write changes in it (the names of its analysis file and the save
    // stamp) is put back afterwards.
    TemplateData& copy = CurrentData;
    const struct KeptNames {
      TemplateData& data;
      const std::string vbData, owner, stamp;
      ~KeptNames() {
        data.FileNames[3] = vbData;
        data.VBDataProjectFile = owner;
        data.Project.SaveStamp = stamp;
      }
    } kept{copy, copy.FileNames[3], copy.VBDataProjectFile, copy.Project.SaveStamp};
    int32_t result = 0;
    if (project) {
      copy.FileNames[3] = names.analysis;
      copy.VBDataProjectFile = names.copy;
      result = GetPut_DataToDisk(1, copy, names.copy, kProjectFile, 0, 0);
      // Analysis that cannot be written leaves the project file unwritten too;
      // the template part of the work is kept all the same.
      if (result == 0) result = GetPut_DataToDisk(1, copy, names.copy, kTemplateFile, 0, 0);
    } else {
      result = GetPut_DataToDisk(1, copy, names.copy, kTemplateFile, 0, 0);
    }
    std::string more;
    if (project && result == kProjectFile) more += ", its analysis in " + platform::PathText(names.analysis);
    if (project && result != kProjectFile)
      more += ", but its analysis could not be written to " + platform::PathText(names.analysis);
    more += "; " + platform::PathText(file) + " itself was not written.";
    LogRecoveryCopy(shown, names.copy, result != 0, more);
    if (result != 0) written = names.copy;
  } catch (...) {
    // The run ends all the same; what was written stays.
  }
  return written;
}

std::string WriteDefaultTemplateRecoveryCopy() {
  try {
    const std::string file = DefaultsFile.empty() ? platform::ProgramFile(kDefaultsFileName) : DefaultsFile;
    const CopyNames names = NewCopyNames(file, {});
    if (names.copy.empty()) {
      LogRecoveryCopy("the default template", names.copy, false, {});
      return {};
    }
    ini::StartAfresh(names.copy);
    const platform::NewNamesOnly onlyNew({names.copy});
    TemplateData copy = DefaultData;
    const bool written = GetPut_DataToDisk(1, copy, names.copy, kTemplateFile, 0, 0) != 0;
    LogRecoveryCopy("the default template", names.copy, written,
                    "; " + platform::PathText(file) + " itself was not written.");
    return written ? names.copy : std::string();
  } catch (...) {
    return {};
  }
}

void TellOfRecoveryCopies(const std::string& fileGiven, RecoveryKind kind) {
  try {
    const std::string file = ProjectFileName(fileGiven);
    if (file.empty()) return;
    const std::string linked = ini::WrittenAt(file);
    // A copy is a plain file the program wrote; a link at its name is none.
    struct Standing {
      std::string name;
      int64_t timeNs;
      int number;
    };
    std::vector<Standing> copies;
    for (const int n : RecoveryNumbersNamed({linked})) {
      const std::string path = RecoveryCopyPath(linked, n);
      if (const platform::FileStamp stamp = platform::Stamp(path, platform::LinkAtName::Replace); stamp.exists)
        copies.push_back({path, stamp.mtimeNs, n});
    }
    if (copies.empty()) return;
    std::sort(copies.begin(), copies.end(), [](const Standing& a, const Standing& b) {
      return a.timeNs != b.timeNs ? a.timeNs > b.timeNs : a.number > b.number;
    });
    const Settings& s = CurrentSettings();
    std::string extension = s.Extensions[kind == RecoveryKind::kProject ? ext::Data : ext::Template];
    if (extension.empty()) extension = kind == RecoveryKind::kProject ? ".kmd" : ".kmt";
    const std::string name = platform::PathInMessage(GetFileNamePart(file));
    const auto copyLine = [](const Standing& copy) {
      return platform::PathInMessage(GetFileNamePart(copy.name)) + ", of " + PanelDate(MyFileDateTime(copy.name));
    };
    std::string text;
    if (copies.size() == 1) {
      text = "A recovery copy of " + name + " stands beside it: " + copyLine(copies.front()) + ". It holds changes to " +
             name + " that were not saved when the program was asked to end.\r\n\r\nTo use it, rename it to a name " +
             "of its own ending in " + extension + " and open it. This note comes each time " + name +
             " is opened until the copy is renamed or removed.";
    } else {
      text = std::to_string(copies.size()) + " recovery copies of " + name + " stand beside it, the newest first:\r\n";
      for (const Standing& copy : copies) text += "\r\n    " + copyLine(copy);
      text += "\r\n\r\nEach holds changes to " + name + " that were not saved when the program was asked to end. " +
              "To use one, rename it to a name of its own ending in " + extension + " and open it. This note " +
              "comes each time " + name + " is opened until the copies are renamed or removed.";
    }
    if (Unattended())
      WriteErrorLog(text, 1);
    else
      platform::MsgBox(text, platform::mb::kOKOnly | platform::mb::kInformation, kProductTitle);
  } catch (...) {
    // A note that cannot be given changes nothing of the open.
  }
}

}  // namespace kelm
