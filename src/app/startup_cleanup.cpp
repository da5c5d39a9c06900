// The start-up cleanup of temporary files in the program's folders.
#include "app/startup_cleanup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/odf.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "platform/paths.h"
#include "platform/temporary_names.h"
#include "template/fonttable.h"

namespace kelm {

namespace {

// The folder a file of the program's is written in: a name without a folder
// part stands in the program's folder. "" for a name that keeps a Windows
// folder part, which names no folder here.
std::string FolderOfProgramFile(const std::string& file) {
  if (file.find('/') != std::string::npos) return GetPathPart(file, 1);
  return file.find('\\') == std::string::npos ? platform::ProgramFolder() : std::string();
}

}  // namespace

void RemoveStartUpTemporaries() {
  const Settings& s = CurrentSettings();
  std::vector<std::string> folders = {platform::ProgramFolder(), FolderOfProgramFile(DefaultsFile),
                                      FolderOfProgramFile(FontTableFile()), ObjectDatabaseFolder()};
  for (const std::string& file : {CurrentData.IniFile, s.FilePaths[fpath::ReservedWords]})
    if (!file.empty()) folders.push_back(FolderOfProgramFile(file));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& folder : folders)
    if (!folder.empty()) platform::RemoveTemporaries(folder);
}

}  // namespace kelm
