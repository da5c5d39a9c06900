#include "generate/generation_setup.h"

#include "analysis/odf.h"
#include "analysis/project_reader.h"
#include "analysis/vocabulary.h"
#include "core/files.h"
#include "core/plain_names.h"
#include "core/settings.h"
#include "core/shell.h"
#include "generate/generate_run.h"
#include "generate/genstate.h"
#include "generate/render.h"
#include "platform/channels.h"
#include "platform/paths.h"
#include "template/aliases.h"
#include "template/files.h"
#include "template/fonttable.h"
#include "template/records.h"
#include "template/vocabulary.h"

namespace kelm {

namespace {
// The name of the output files of a project whose name cannot be used.
constexpr const char* kUnnamedOutput = "Project";
}  // namespace

bool PrepareProgramForGeneration(const std::string& defaultsFile) {
  InitAnalysisTables();
  DefaultsFile = defaultsFile.empty() ? platform::ProgramFile("Defaults.ini") : defaultsFile;
  InitProjectFileTables();
  InitChoiceLists();
  InitRTFCodeTables();
  InitPaperSizes();
  InitAliasTable();
  InitProjectKeyTable();
  if (GetPut_FontTableToDisk(0) == 0) InitFontTable(nullptr);
  GetPut_DefaultData(0);
  Settings& s = CurrentData.Settings;
  const std::string ini = platform::ProgramFile(kSettingsFileName);
  CurrentData.IniFile = ini;
  GetPut_CFG(0, s, ini);
  s.FilePaths[fpath::SettingsFile] = ini;
  s.Output.AnalysisParameters[7] = -1;
  s.RunState[runstate::VBVersionSlot] = -1;
  InitSessionOptions(s);
  if (!LoadODFCatalog(0, ini)) return false;
  DefaultData = CurrentData;
  GetPut_FileExtensionMap(0, ini);
  return GetPut_Reserved(0);
}

std::array<std::string, 2> GenerateOutputFiles() {
  const Settings& s = CurrentSettings();
  const VBProjectRec& project = CurrentData.Project.Project;
  const std::string folder = RemoveBackslash(project.File.Directory);
  // The name comes from the project's data file: one that would leave the
  // output folder keeps only its last part.
  std::string base = project.File.BaseName;
  if (!base.empty() && !IsPlainFileName(base)) {
    const size_t slash = base.find_last_of("/\\");
    base = slash == std::string::npos ? std::string() : base.substr(slash + 1);
    if (!IsPlainFileName(base)) base = kUnnamedOutput;
  }
  return {DealiasedTargetDir(folder, base, AddBackslash(s.Paths[path::Documents]) + base + ".rtf"),
          DealiasedTargetDir(folder, base, AddBackslash(s.Paths[path::Hypertext]) + base + ".hpj")};
}

GenerationRun::GenerationRun(int32_t mode, const std::string& output) {
  GenerationMode = mode == kHypertext ? kHypertext : kDocument;
  output_ = GenerationMode == kHypertext ? HelpProjectPath(output) : output;
  target_ = GenerationMode == kHypertext ? output_ : RemoveBackslash(GetPathPart(output_, 1));
  DocumentLayout& layout = CurrentData.Layout;
  for (RTFFile& f : layout.RTFFiles) {
    if (f.FileNumber != 0) platform::CloseChannel(f.FileNumber);
    f.FileNumber = 0;
  }
  if (layout.RTFFiles.size() < 2) layout.RTFFiles.resize(2);
  savedName_ = layout.RTFFiles[1].FileName;
  layout.RTFFiles[1].FileName =
      GenerationMode == kHypertext ? GetFileNamePart(HelpSibling(output_, "rtf")) : GetFileNamePart(output_);
  CancelFlag = false;
}

GenerationRun::~GenerationRun() {
  DocumentLayout& layout = CurrentData.Layout;
  if (layout.RTFFiles.size() >= 2) layout.RTFFiles[1].FileName = savedName_;
}

bool GenerationRun::RenderStaged(bool showProgress, RunStop& stop) const {
  stop = {};
  OutputStaging staging;
  if (!RenderSelectedSections(target_, showProgress, &stop) || CancelFlag) {
    NoteRunStop(stop, RunStopKind::Cancelled, {}, {});
    return false;
  }
  std::string failed;
  if (staging.Commit(StaleOutputFiles(GenerationMode, output_), failed)) return true;
  NoteRunStop(stop, RunStopKind::NotReplaced, failed, {});
  return false;
}

bool GenerationRun::Render(bool showProgress, RunStop* stop) const {
  RunStop own;
  RunStop& told = stop ? *stop : own;
  if (!SetSelectedSections()) {
    told = RunStop{RunStopKind::Cancelled, {}, {}};
    return false;
  }
  return RenderStaged(showProgress, told);
}

}  // namespace kelm
