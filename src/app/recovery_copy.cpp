#include "app/recovery_copy.h"

#include "analysis/project_state_file.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/shell.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {

namespace {

constexpr const char* kRecoveryLogStart = "Asked to end while unattended (NoStop), with unsaved changes to ";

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
    TemplateData copy = CurrentData;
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
    std::string line = kRecoveryLogStart + shown;
    if (result == 0) {
      line += ": the recovery copy " + platform::PathText(copyName) + " could not be written; the changes are lost.";
    } else {
      written = copyName;
      line += ": they are kept in the recovery copy " + platform::PathText(copyName);
      if (project && result == kProjectFile) line += ", its analysis in " + platform::PathText(analysis);
      if (project && result != kProjectFile)
        line += ", but its analysis could not be written to " + platform::PathText(analysis);
      line += "; " + platform::PathText(file) + " itself was not written.";
    }
    WriteErrorLog(line, 1);
  } catch (...) {
    // The run ends all the same; what was written stays.
  }
  return written;
}

}  // namespace kelm
