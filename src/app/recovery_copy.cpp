#include "app/recovery_copy.h"

#include <algorithm>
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

// The names of a new recovery copy of file, with its analysis when analysisBase
// is given ("" otherwise): the first number above every one that copies of
// either name use (their pending analysis too), or from 1 where that is near
// the highest number a copy takes, at which nothing stands at either name nor
// at the analysis's pending name. copy is "" when no such number was found.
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
    if (platform::NameTaken(names.copy)) continue;
    if (!names.analysis.empty() && (platform::NameTaken(names.analysis) || platform::NameTaken(PendingVBDataName(names.analysis)))) continue;
    return names;
  }
  return {};
}

// What the log says of a copy's analysis analysis, found where at says.
std::string AnalysisWords(const std::string& analysis, PairedDataAt at) {
  const std::string pending = platform::PathText(PendingVBDataName(analysis));
  switch (at) {
    case PairedDataAt::kName: return ", its analysis in " + platform::PathText(analysis);
    case PairedDataAt::kPending:
      return ", its analysis in " + pending + ", under its pending name, where the copy finds it";
    case PairedDataAt::kNowhere: break;
  }
  return ", but without its analysis, which stands neither in " + platform::PathText(analysis) + " nor in " +
         pending;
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
    const platform::NewNamesOnly onlyNew(
        {names.copy, names.analysis, names.analysis.empty() ? std::string() : PendingVBDataName(names.analysis)});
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
    bool copyWritten = false;
    std::string more;
    if (project) {
      copy.FileNames[3] = names.analysis;
      copy.VBDataProjectFile = names.copy;
      GetPut_DataToDisk(1, copy, names.copy, kProjectFile, 0, 0);
      // The project file written carries a new save stamp, which the work now
      // has too: the log tells where its analysis stands, whatever the steps
      // after that write said.
      copyWritten = copy.Project.SaveStamp != kept.stamp;
      if (copyWritten) {
        more = AnalysisWords(names.analysis, WherePairedDataStand(names.analysis, copy.Project.SaveStamp));
      } else {
        // Analysis that cannot be written leaves the project file unwritten too;
        // the template part of the work is kept all the same.
        copyWritten = GetPut_DataToDisk(1, copy, names.copy, kTemplateFile, 0, 0) != 0;
        more = ", but its analysis could not be written to " + platform::PathText(names.analysis);
      }
    } else {
      copyWritten = GetPut_DataToDisk(1, copy, names.copy, kTemplateFile, 0, 0) != 0;
    }
    more += "; " + platform::PathText(file) + " itself was not written.";
    LogRecoveryCopy(shown, names.copy, copyWritten, more);
    if (copyWritten) written = names.copy;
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
      bool withoutAnalysis;
    };
    std::vector<Standing> copies;
    bool anyWithoutAnalysis = false;
    for (const int n : RecoveryNumbersNamed({linked})) {
      const std::string path = RecoveryCopyPath(linked, n);
      const platform::FileStamp stamp = platform::Stamp(path, platform::LinkAtName::Replace);
      if (!stamp.exists) continue;
      // A project's copy holds its analysis where a load of it finds it.
      const bool without = kind == RecoveryKind::kProject && WhereNamedVBDataStand(path) == PairedDataAt::kNowhere;
      anyWithoutAnalysis = anyWithoutAnalysis || without;
      copies.push_back({path, stamp.mtimeNs, n, without});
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
      return platform::PathInMessage(GetFileNamePart(copy.name)) + ", of " + PanelDate(MyFileDateTime(copy.name)) +
             (copy.withoutAnalysis ? ", without its analysis" : "");
    };
    const std::string withoutWords =
        anyWithoutAnalysis ? " A copy without its analysis holds the template and settings of the work alone." : "";
    std::string text;
    if (copies.size() == 1) {
      text = "A recovery copy of " + name + " stands beside it: " + copyLine(copies.front()) + ". It holds changes to " +
             name + " that were not saved when the program was asked to end." + withoutWords +
             "\r\n\r\nTo use it, rename it to a name " +
             "of its own ending in " + extension + " and open it. This note comes each time " + name +
             " is opened until the copy is renamed or removed.";
    } else {
      text = std::to_string(copies.size()) + " recovery copies of " + name + " stand beside it, the newest first:\r\n";
      for (const Standing& copy : copies) text += "\r\n    " + copyLine(copy);
      text += "\r\n\r\nEach holds changes to " + name + " that were not saved when the program was asked to end." +
              withoutWords + " To use one, rename it to a name of its own ending in " + extension + " and open it. This note " +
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
