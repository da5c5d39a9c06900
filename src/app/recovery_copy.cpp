#include "app/recovery_copy.h"

#include <sys/stat.h>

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
    if (!names.analysis.empty() &&
        (platform::NameTaken(names.analysis) || platform::NameTaken(PendingVBDataName(names.analysis))))
      continue;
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

// Says in the error log what became of the copy of the work shown as shown:
// written as copyName, or not written (at no name, when copyName is ""),
// with more to say of it.
void LogRecoveryCopy(const std::string& shown, const std::string& copyName, bool written, const std::string& more) {
  std::string line = kRecoveryLogStart + shown;
  if (copyName.empty())
    line += ": no name beside it was free for a recovery copy; the changes are lost.";
  else if (written)
    line += ": they are kept in the recovery copy " + platform::PathText(copyName) + more;
  else
    line += ": the recovery copy " + platform::PathText(copyName) + " could not be written; the changes are lost" + more;
  WriteErrorLog(line, 1);
}

RecoveryPause& PauseForTests() {
  static RecoveryPause pause;
  return pause;
}

void Pause(RecoveryStep step, const std::string& copy) {
  // The pause may set another in its place while it runs.
  if (const RecoveryPause pause = PauseForTests()) pause(step, copy);
}

// How far the write of a copy at one number came.
enum class Claimed {
  kWritten,  // the copy stands
  kLost,     // a name it needed was taken since it was chosen: the next number is tried
  kFailed,   // it could not be written
};

// Writes the work in data as a template file, the copy (a project's copy
// without its analysis).
Claimed WriteTemplateCopy(TemplateData& data, const std::string& copy) {
  if (GetPut_DataToDisk(1, data, copy, kTemplateFile, 0, 0) != 0) return Claimed::kWritten;
  return platform::NewNamesOnly::Lost(copy) ? Claimed::kLost : Claimed::kFailed;
}

// The analysis of a project's copy while it is written: the stamp the copy
// names it by, and its pending file once written (moved with the copy's
// number), "" before that.
struct CopyAnalysis {
  std::string stamp;
  std::string pending;
  bool failed = false;  // it could not be written: the copy goes without it
};

// Writes the project in data as the copy of the numbered names given, its
// analysis first under its pending name (or moved there from where an earlier
// number left it), the project file next, and gives the analysis its name.
// more gets what the log says of the analysis.
Claimed WriteProjectCopy(TemplateData& data, const CopyNames& names, CopyAnalysis& analysis, std::string& more) {
  const std::string pending = PendingVBDataName(names.analysis);
  // The analysis could not be written: the copy goes without it.
  const auto withoutAnalysis = [&] {
    analysis.failed = true;
    more = ", but its analysis could not be written to " + platform::PathText(names.analysis);
    return Claimed::kFailed;
  };
  if (analysis.pending.empty()) {
    const std::string before = data.Project.SaveStamp;
    data.Project.SaveStamp = analysis.stamp;
    const bool written = WritePendingProjectState(data.Project, names.analysis) == vbdata::kWritten;
    data.Project.SaveStamp = before;
    if (!written) return platform::NewNamesOnly::Lost(pending) ? Claimed::kLost : withoutAnalysis();
    analysis.pending = pending;
  } else if (analysis.pending != pending) {
    // Written already for a number whose copy's name was taken: it moves on
    // with the copy, never written again nor removed.
    std::error_code ec;
    if (!platform::RenameFile(platform::FsPath(analysis.pending), platform::FsPath(pending), ec)) {
      if (platform::NewNamesOnly::Lost(pending)) return Claimed::kLost;
      // It stays where it is, and the copy goes without it.
      analysis.failed = true;
      more = ", but without its analysis, which stays in " + platform::PathText(analysis.pending) +
             ": it could not take the name " + platform::PathText(pending) + " (" + ec.message() + ")";
      return Claimed::kFailed;
    }
    analysis.pending = pending;
  }
  Pause(RecoveryStep::kAnalysisPending, names.copy);
  data.FileNames[3] = names.analysis;
  data.VBDataProjectFile = names.copy;
  PutProjectFileNamingPendingData(data, names.copy, analysis.stamp);
  // The project file written carries the analysis's stamp, which the work now
  // has too: the log tells where the analysis stands, whatever the steps after
  // that write said.
  if (data.Project.SaveStamp == analysis.stamp) {
    more = AnalysisWords(names.analysis, WherePairedDataStand(names.analysis, analysis.stamp));
    return Claimed::kWritten;
  }
  if (platform::NewNamesOnly::Lost(names.copy)) return Claimed::kLost;
  // The project file cannot be written: its analysis, which no copy names,
  // goes, and the template part of the work is kept all the same.
  DiscardPendingProjectState(names.analysis);
  analysis.pending.clear();
  return withoutAnalysis();
}

// Writes a new recovery copy of file (of the work in data; a project's with
// its analysis, named after analysisBase), and says in the error log what it
// left, the work shown as shown. Each of its names is claimed: taken only
// where nothing stands at that moment; a claim lost moves the whole copy on to
// the next free number. Returns the copy's path, "" when none was written.
std::string WriteCopy(TemplateData& data, const std::string& file, const std::string& analysisBase,
                      const std::string& shown, const std::string& itself) {
  CopyAnalysis analysis;
  analysis.stamp = NewSaveStamp();
  std::string more, copyName;
  Claimed claimed = Claimed::kLost;
  for (int claim = 0; claim < kMostCopyNumbersTried && claimed == Claimed::kLost; ++claim) {
    const CopyNames names = NewCopyNames(file, analysisBase);
    copyName = names.copy;
    if (names.copy.empty()) break;
    Pause(RecoveryStep::kNumberChosen, names.copy);
    // The copy holds the work as it stands and nothing else.
    ini::StartAfresh(names.copy);
    const bool withAnalysis = !names.analysis.empty() && !analysis.failed;
    const platform::NewNamesOnly claims(
        {names.copy, withAnalysis ? names.analysis : std::string(),
         withAnalysis ? PendingVBDataName(names.analysis) : std::string()});
    if (!withAnalysis) {
      claimed = WriteTemplateCopy(data, names.copy);
    } else {
      claimed = WriteProjectCopy(data, names, analysis, more);
      // Analysis that could not be written, or not moved to this number: the
      // copy keeps the template part of the work, at the same number.
      if (claimed == Claimed::kFailed && analysis.failed) claimed = WriteTemplateCopy(data, names.copy);
    }
  }
  const bool written = claimed == Claimed::kWritten;
  // Every number tried was taken.
  if (claimed == Claimed::kLost) copyName.clear();
  if (written)
    more += "; " + platform::PathText(itself) + " itself was not written.";
  else
    more = analysis.pending.empty() ? "." : "; its analysis stays in " + platform::PathText(analysis.pending) + ".";
  LogRecoveryCopy(shown, copyName, written, more);
  return written ? copyName : std::string();
}

}  // namespace

void SetRecoveryPauseForTests(RecoveryPause pause) { PauseForTests() = std::move(pause); }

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
    written = WriteCopy(copy, linked, project ? RecoveryAnalysisBase(linked) : std::string(), shown, file);
  } catch (...) {
    // The run ends all the same; what was written stays.
  }
  return written;
}

std::string WriteDefaultTemplateRecoveryCopy() {
  try {
    const std::string file = DefaultsFile.empty() ? platform::ProgramFile(kDefaultsFileName) : DefaultsFile;
    TemplateData copy = DefaultData;
    return WriteCopy(copy, file, {}, "the default template", file);
  } catch (...) {
    return {};
  }
}

void TellOfRecoveryCopies(const std::string& fileGiven, RecoveryKind kind) {
  try {
    const std::string file = ProjectFileName(fileGiven);
    if (file.empty()) return;
    const std::string linked = ini::WrittenAt(file);
    // A copy is a plain file the program wrote.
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
      // Whatever else stands at a copy's name (a folder, a pipe, a link) is no copy.
      struct stat st {};
      if (::lstat(platform::FsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      const platform::FileStamp stamp = platform::Stamp(path, platform::LinkAtName::Replace);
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
