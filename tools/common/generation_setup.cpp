#include "generation_setup.h"

#include <cstdio>

#include "analysis/project_reader.h"
#include "analysis/vocabulary.h"
#include "app/analyze.h"
#include "core/shell.h"
#include "template/aliases.h"
#include "template/fonttable.h"
#include "platform/registry.h"
#include "template/files.h"
#include "template/vocabulary.h"

namespace kelm::tools {

void InitForGeneration(const std::string& defaultsFile) {
  auto font = [](const char* name, int16_t family, int16_t pitch) {
    SFont f;
    f.Name = name;
    f.Family = family;
    f.Pitch = pitch;
    return f;
  };
  FontTable = {font("Times New Roman", 16, 2), font("Arial", 32, 2), font("Courier New", 48, 1),
               font("Times New Roman", 16, 2)};
  FontTable[0].Size = 24;
  NumFonts = 3;
  InitAnalysisTables();
  InitProjectFileTables();
  InitProjectKeyTable();
  InitChoiceLists();
  InitAliasTable();
  DefaultsFile = defaultsFile;
  GetPut_DefaultData(0, CurrentData, DefaultsFile);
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
  return true;
}

}  // namespace kelm::tools
