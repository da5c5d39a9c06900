#include "generate/generation_setup.h"

#include "analysis/odf.h"
#include "analysis/project_reader.h"
#include "analysis/vocabulary.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/plain_names.h"
#include "core/settings.h"
#include "core/shell.h"
#include "generate/generate_run.h"
#include "generate/genstate.h"
#include "generate/helpproject.h"
#include "generate/project_files.h"
#include "generate/render.h"
#include "platform/channels.h"
#include "platform/dialogs.h"
#include "platform/errors.h"
#include "platform/message_text.h"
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
// The procedure the run's reports name.
constexpr const char* kRenderProcedure = "RenderRTF";

// The template's output files 2..LastRTFOutputFile that a Hypertext run into
// folder does not write: a name the rule for output names does not allow, or
// the name of a file of the documented project there. Each is told once through
// the error routine, naming the entry and the file; an Abort stops the judging
// (CancelFlag is set).
std::vector<int32_t> OutputFilesRefusedForTheRun(const std::string& folder) {
  std::vector<int32_t> refused;
  if (GenerationMode != kHypertext) return refused;
  const DocumentLayout& layout = CurrentData.Layout;
  const int32_t last = LastOutputFile();
  const std::vector<std::string> project = DocumentedProjectFiles();
  for (int32_t i = 2; i <= last && !CancelFlag; ++i) {
    const std::string& name = layout.RTFFiles[static_cast<size_t>(i)].FileName;
    if (name.empty()) continue;  // a missing entry: its sections go to file 1
    std::string problem = OutputFileNameProblem(name);
    if (problem.empty()) {
      const std::string file = FileReplacedAmong(project, AddBackslash(folder) + TemplateNameOnDisk(name));
      if (!file.empty())
        problem = "names a file of the documented project (\"" + name + "\", " + platform::PathInMessage(file) + ")";
    }
    if (problem.empty()) continue;
    refused.push_back(i);
    RunStep(kRenderProcedure, [&] {
      Raise(err::kBadFileNameOrNumber, "Output file " + std::to_string(i) + " " + problem +
                                           "; it is not written, and its sections go to the main topic file");
    });
  }
  return refused;
}

// The output files refused for the run, for as long as it lasts.
class RefusedForTheRun {
 public:
  explicit RefusedForTheRun(std::vector<int32_t> refused) { RefusedOutputFiles = std::move(refused); }
  ~RefusedForTheRun() { RefusedOutputFiles.clear(); }
  RefusedForTheRun(const RefusedForTheRun&) = delete;
  RefusedForTheRun& operator=(const RefusedForTheRun&) = delete;
};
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
  output_ = GenerationMode == kHypertext ? HelpProjectPath(output) : DocumentOutputPath(output);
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
  // Nothing of the documented project is written over: a run whose own file is
  // one of its files is refused, and an output file of the template naming one
  // (or breaking the rule for output names) is not written.
  if (const std::string refusal = RunOwnFileOfProject(GenerationMode, output_); !refusal.empty()) {
    platform::MsgBox(refusal, platform::mb::kExclamation, kProductTitle);
    NoteRunStop(stop, RunStopKind::Refused, {}, refusal);
    return false;
  }
  const RefusedForTheRun refused(OutputFilesRefusedForTheRun(GetPathPart(output_, 1)));
  if (CancelFlag) {
    NoteRunStop(stop, RunStopKind::Cancelled, {}, {});
    return false;
  }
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
