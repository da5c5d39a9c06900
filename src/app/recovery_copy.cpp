#include "app/recovery_copy.h"

#include "analysis/project_state_file.h"
#include "app/info_panel.h"
#include "app/unattended_front.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {

namespace {

constexpr const char* kRecoveryLogStart = "Asked to end without a question, with unsaved changes to ";

// The analysis file of a project's recovery copy: the name the project's own
// analysis file would have, followed by ".unsaved", and never the copy's own name.
std::string RecoveryAnalysisName(const std::string& projectFile) {
  std::string extension = CurrentSettings().Extensions[ext::VBData];
  if (extension.empty()) extension = ".kmb";
  const size_t sep = projectFile.find_last_of('/');
  const size_t dot = projectFile.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  const std::string name = (hasExtension ? projectFile.substr(0, dot) : projectFile) + extension;
  return RecoveryCopyName(name == projectFile ? projectFile + extension : name);
}

// Says in the error log what became of the copy of the work shown as shown.
void LogRecoveryCopy(const std::string& shown, const std::string& copyName, bool written, const std::string& more) {
  std::string line = kRecoveryLogStart + shown;
  if (written)
    line += ": they are kept in the recovery copy " + platform::PathText(copyName) + more;
  else
    line += ": the recovery copy " + platform::PathText(copyName) + " could not be written; the changes are lost.";
  WriteErrorLog(line, 1);
}

}  // namespace

std::string RecoveryCopyName(const std::string& file) { return platform::SuffixedPath(file, kRecoverySuffix); }

void SettleRecoveryCopy(const std::string& projectFile) {
  if (projectFile.empty()) return;
  const std::string linked = ini::WrittenAt(projectFile);
  SettlePendingProjectState(RecoveryAnalysisName(linked), SavedVBDataStamp(RecoveryCopyName(linked)));
}

std::string WriteRecoveryCopy() {
  std::string written;
  try {
    const bool project = LoadState == loadstate::kProject;
    if (!project && LoadState != loadstate::kTemplate) return {};
    std::string file = CurrentData.FileNames[project ? 1 : 2];
    // A project never saved carries its proposed name behind a "%".
    if (!file.empty() && file[0] == '%') file.erase(0, 1);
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
    const std::string copyName = RecoveryCopyName(linked);
    // The copy holds the work as it stands and nothing else: not what an
    // earlier file of its name held.
    ini::StartAfresh(copyName);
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
    std::string analysis;
    int32_t result = 0;
    if (project) {
      analysis = RecoveryAnalysisName(linked);
      copy.FileNames[3] = analysis;
      copy.VBDataProjectFile = copyName;
      result = GetPut_DataToDisk(1, copy, copyName, kProjectFile, 0, 0);
      // Analysis that cannot be written leaves the project file unwritten too;
      // the template part of the work is kept all the same.
      if (result == 0) result = GetPut_DataToDisk(1, copy, copyName, kTemplateFile, 0, 0);
    } else {
      result = GetPut_DataToDisk(1, copy, copyName, kTemplateFile, 0, 0);
    }
    std::string more;
    if (project && result == kProjectFile) more += ", its analysis in " + platform::PathText(analysis);
    if (project && result != kProjectFile)
      more += ", but its analysis could not be written to " + platform::PathText(analysis);
    more += "; " + platform::PathText(file) + " itself was not written.";
    LogRecoveryCopy(shown, copyName, result != 0, more);
    if (result != 0) written = copyName;
  } catch (...) {
    // The run ends all the same; what was written stays.
  }
  return written;
}

std::string WriteDefaultTemplateRecoveryCopy() {
  try {
    const std::string file = DefaultsFile.empty() ? platform::ProgramFile(kDefaultsFileName) : DefaultsFile;
    const std::string copyName = RecoveryCopyName(file);
    ini::StartAfresh(copyName);
    TemplateData copy = DefaultData;
    const bool written = GetPut_DataToDisk(1, copy, copyName, kTemplateFile, 0, 0) != 0;
    LogRecoveryCopy("the default template", copyName, written,
                    "; " + platform::PathText(file) + " itself was not written.");
    return written ? copyName : std::string();
  } catch (...) {
    return {};
  }
}

void TellOfRecoveryCopy(const std::string& file) {
  try {
    if (file.empty()) return;
    const std::string copyName = RecoveryCopyName(ini::WrittenAt(file));
    // A copy is a plain file the program wrote; a link at its name is none.
    if (!platform::Stamp(copyName, platform::LinkAtName::Replace).exists) return;
    const Settings& s = CurrentSettings();
    const bool project = cp1252::EndsWithNoCase(file, s.Extensions[ext::Data]);
    const std::string& extension = s.Extensions[project ? ext::Data : ext::Template];
    const std::string name = platform::PathInMessage(GetFileNamePart(file));
    const std::string text = "A recovery copy of " + name + " stands beside it: " +
                             platform::PathInMessage(GetFileNamePart(copyName)) + ", of " +
                             PanelDate(MyFileDateTime(copyName)) + ". It holds changes to " + name +
                             " that were not saved when the program was asked to end.\r\n\r\nTo use it, rename it "
                             "to a name of its own ending in " +
                             extension + " and open it. This note comes each time " + name +
                             " is opened until the copy is renamed or removed.";
    if (Unattended())
      WriteErrorLog(text, 1);
    else
      platform::MsgBox(text, platform::mb::kOKOnly | platform::mb::kInformation, kProductTitle);
  } catch (...) {
    // A note that cannot be given changes nothing of the open.
  }
}

}  // namespace kelm
