#include "generation_setup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "analysis/project_reader.h"
#include "app/analyze.h"
#include "app/settings_file_check.h"
#include "core/shell.h"
#include "generate/generation_setup.h"
#include "platform/errors.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "template/records.h"

namespace kelm::tools {

namespace {

// Copies a data file of the build's program folder into the program folder when it is not there.
void ProvideProgramFile(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path target = platform::FsPath(platform::ProgramFile(name));
  std::error_code ec;
  if (fs::exists(target, ec)) return;
  fs::create_directories(target.parent_path(), ec);
  fs::copy_file(fs::path(KELM_BUILD_PROGRAM_FOLDER) / name, target, ec);
}

}  // namespace

bool InitForGeneration(const std::string& defaultsFile) {
  const char* folder = std::getenv("KELM_PROGRAM_FOLDER");
  if (!folder || !*folder) {
    const std::string own = std::filesystem::absolute(platform::FsPath(defaultsFile)).parent_path().string();
    setenv("KELM_PROGRAM_FOLDER", own.c_str(), 1);
  }
  // As the start-up refuses them, before anything is made in the folder: a
  // settings file that cannot be used, and a default template that stands at
  // its name and cannot be read, end the set-up, told once.
  if (const std::string why = NotAProgramSettingsFile(platform::ProgramFile(kSettingsFileName)); !why.empty())
    Raise(err::kPathFileAccess, why);
  // A name the program derives: a link there is no file, and it is replaced.
  if (const int why = platform::ReadError(defaultsFile, platform::LinkAtName::Replace);
      why != 0 && !platform::NothingAtName(why))
    Raise(err::kPathFileAccess, platform::UnreadableFileMessage(defaultsFile, why));
  ProvideProgramFile("ResWords.lst");
  ProvideProgramFile("odf/VBVBA.ODF");
  if (!PrepareProgramForGeneration(defaultsFile)) {
    std::fprintf(stderr, "the program could not be set up in %s\n", platform::ProgramFolder().c_str());
    return false;
  }
  return true;
}

bool AnalyseProject(const std::string& project, const std::string& tempFolder) {
  Settings& s = CurrentSettings();
  s.Output.AnalysisParameters[0] = 1;
  s.Output.AnalysisParameters[7] = -1;
  s.RunState[runstate::VBVersionSlot] = -1;
  s.Paths[path::Temp] = tempFolder;
  platform::registry::LoadExportText("REGEDIT4\r\n");
  CurrentData.Project.Project.File.FullPath = project;
  if (!GetVBProject(CurrentData.Project.Project, CurrentData.Project.Files)) {
    std::fprintf(stderr, "the project could not be read\n");
    return false;
  }
  CurrentData.Project.DateCreated = 1;
  LoadState = 2;
  BooogaMaster();
  // An error answered Abort stopped the analysis: nothing is rendered from what it left.
  if (CancelFlag) {
    std::fprintf(stderr, "an error stopped the analysis of the project (the error log tells which)\n");
    return false;
  }
  return true;
}

}  // namespace kelm::tools
