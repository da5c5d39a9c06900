#include "app/analyze.h"

#include <QPushButton>
#include <array>
#include <cmath>
#include <optional>

#include "analysis/passes.h"
#include "analysis/project_reader.h"
#include "analysis/project_state.h"
#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "app/bitmap_plan.h"
#include "app/bitmap_titles.h"
#include "app/mainwindow.h"
#include "core/shell.h"
#include "core/status.h"
#include "app/status_window.h"
#include "generate/topics.h"
#include "ide/ide.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "template/records.h"

namespace kelm {

namespace {

std::array<int32_t, 65>& Parameters() { return CurrentSettings().Output.AnalysisParameters; }

std::string ProjectFolder() { return RemoveBackslash(CurrentProject().File.Directory); }

// The temporary folder with its path aliases expanded, without a trailing separator.
std::string TempFolder() {
  return RemoveBackslash(DealiasedTargetDir(ProjectFolder(), CurrentProject().File.BaseName, CurrentSettings().Paths[path::Temp]));
}

int32_t CodeFiles() { return std::clamp<int32_t>(CurrentProject().CodeFileCount, 0, static_cast<int32_t>(CurrentFiles().size()) - 1); }

void RestorePointer() { platform::PumpEvents(); }

// Stops the pipeline: unless a batch runs, the status window goes.
bool Stop() {
  if (!BatchRunning) {
    UnloadStatusWindow();
    RestorePointer();
  }
  return false;
}

}  // namespace

void AnalyzeButton() {
  Steps steps("frmKelm.cmd_Click");
  bool go = true;
  bool kept = false;
  std::optional<AnalysisBackup> before;
  steps.Run([&] {
    // Nothing to analyse where nothing stands; anything else is read and told.
    if (platform::NothingAtName(platform::ReadError(CurrentProject().File.FullPath))) {
      go = false;
      return;
    }
    // The read and the run change the project record, its files and the live
    // tables in place: a run that keeps no result puts them back.
    before = BackUpAnalysis(CurrentProject(), CurrentFiles());
    if (CurrentData.Project.DateAnalysed != 0) {
      bool read = GetVBProject(CurrentProject(), CurrentFiles());
      RestorePointer();
      if (!read) go = false;
    }
  });
  if (go && !steps.Aborted()) steps.Run([&] { kept = BooogaMaster(); });
  if (before && !kept) RestoreAnalysis(*before, CurrentProject(), CurrentFiles());
}

bool BooogaMaster() {
  bool ok;
  if (CurrentSettings().General[gen::ShowAnalysisOptions] != 0 || CurrentData.Project.DateAnalysed == 0) {
    ok = CheckChangeAnalysisParams();
  } else {
    FigureAndSetVBVersion(Parameters()[7]);
    ok = true;
  }
  bool kept = false;
  if (ok) {
    kept = BoogaBoogaBooga();
    if (MainForm) MainForm->update();  // the project-information panel
  }
  return kept;
}

bool CheckChangeAnalysisParams() {
  bool result = false;
  Steps steps("frmKelm.CheckChangeAnalysisParams");
  steps.Run([&] {
    std::array<int32_t, 65> copy = Parameters();
    FigureAndSetVBVersion(Parameters()[7]);
    std::array<int32_t, 65> edited = Parameters();
    if (!RunCodeAnalysisDialog(edited)) return;
    Parameters() = edited;
    if (Parameters()[7] != copy[7]) FigureAndSetVBVersion(Parameters()[7]);
    if (Parameters() != copy) CurrentData.Changed[8] = 1;
    result = true;
  });
  return result;
}

void FigureAndSetVBVersion(int32_t& setting) {
  RunStep("frmKelm.FigureAndSetVBVersion", [&] {
    if (setting == -1) {
      if (LoadState != loadstate::kProject) return;
      const VBProjectRec& p = CurrentProject();
      const auto& ide = CurrentSettings().VBPaths;
      switch (p.VBVersion) {
        case 3: setting = 0; break;
        case 4: setting = p.ControlCount <= 0 && !ide[1].empty() && !ide[2].empty() ? 2 : 1; break;
        case 5: setting = 3; break;
        case 6: setting = 4; break;
        default: setting = -1; break;
      }
    }
    if (setting >= 0 && setting <= 4) CurrentSettings().RunState[runstate::VBVersionSlot] = setting;
  });
}

bool BoogaBoogaBooga() {
  Steps steps("BoogaBoogaBooga");
  Settings& s = CurrentSettings();
  bool run = true;
  bool kept = false;
  steps.Run([&] {
    if (CurrentProject().CodeFileCount <= 0) {
      run = false;
      return;
    }
    if (cp1252::EqualsNoCase(TempFolder(), ProjectFolder())) {
      run = false;
      if (s.General[gen::NoStop] == 0) {
        platform::Beep();
        platform::MsgBox(std::string("The temp directory is currently set to this project's directory. ") +
                             "Please reset it to a different one.",
                         platform::mb::kCritical, kProductTitle);
      }
    }
  });
  if (!run || steps.Aborted()) return false;
  bool completed = false;
  steps.Run([&] {
    if (!BatchRunning && MainForm) {
      MainForm->hide();
      WaitMS(10);
    }
  }) && steps.Run([&] {
    StartTime = std::round(platform::Timer() - 1);
    StatusDiskBaseline = 0;
    StatusMemoryBaseline = 0;
    s.RunState[4] = CurrentProject().TypeCode != 1 ? -1 : 0;
  }) && steps.Run([&] { completed = AnalyzeProject(); });
  if (completed && !steps.Aborted()) {
    bool autoMode = Parameters()[0] != 0;
    steps.Run([&] {
      kept = true;  // the new tables replace the kept ones from here on
      TransferProjectStateToType(CurrentProject(), CurrentFiles(), CurrentData.Project, 0);
    }) &&
        steps.Run([&] { PreprocessRTF(false); }) && steps.Run([&] {
          UserFieldOptions& u = s.UserFieldOpts;
          bool wantFields = autoMode ? DataNeededFlags[2] != 0 : Parameters()[2] != 0;
          if (wantFields) {
            bool levelWithout = CurrentData.UserFields[0].Count <= 0 || CurrentData.UserFields[1].Count <= 0;
            if (levelWithout && u.SearchMode == 2) u.SearchMode = 3;
            if (u.SearchMode == 0) u.SearchMode = 3;
          }
          u.CaptureComments = (autoMode ? DataNeededFlags[3] != 0 : Parameters()[3] != 0) ? 1 : 0;
          if (u.SearchMode != 0 || u.CaptureComments != 0) FindUserFields(1);
        }) && steps.Run([&] {
          if (Parameters()[4] != 0) ManageBitmaps(bmpwhen::AfterAnalysis);
          double now = platform::Now();
          CurrentData.Project.DateAnalysed = now;
          double newest = 0;
          for (int32_t i = 1; i <= CurrentProject().FileCount && i < static_cast<int32_t>(CurrentFiles().size()); ++i)
            newest = std::max(newest, CurrentFiles()[static_cast<size_t>(i)].File.Date);
          Parameters()[32] = newest > now ? -1 : 0;
          if (MainForm) MainForm->EnableGenerate(true);
          CurrentData.Changed[7] = 1;
        });
  }
  steps.Run([&] {
    UnloadStatusWindow();
    RestorePointer();
    // The main window stays away when the program was closed during the analysis.
    if (MainForm && !BatchRunning && !MainForm->Unloaded()) MainForm->show();
  });
  steps.Run([&] {
    if (CurrentProject().BinaryFileCount == 0) return;
    int32_t mode = s.General[gen::BinaryFiles];
    if (mode == 0) {
      std::string temp = AddBackslash(TempFolder());
      auto isCopy = [&](const ProjectFileRec& f) {
        return f.IsText == 0 && f.TextFormat != 0 &&
               cp1252::FindNoCase(AddBackslash(f.File.Directory), temp + "kelm-resave-") == 0;
      };
      // The forms' captions are kept before their copies go; the records then
      // name the project's own files again (their dates with them).
      std::vector<std::pair<std::string, std::string>> forms;
      for (int32_t i = 1; i <= CodeFiles(); ++i) {
        const ProjectFileRec& f = CurrentFiles()[static_cast<size_t>(i)];
        const std::string original = isCopy(f) ? ResavedOriginal(f.File.FullPath) : std::string();
        if (f.IsFormLike != 0 && !original.empty()) forms.emplace_back(original, f.File.FullPath);
      }
      KeepDesignCaptions(forms);
      for (int32_t i = 1; i <= CodeFiles(); ++i) {
        ProjectFileRec& f = CurrentFiles()[static_cast<size_t>(i)];
        if (f.IsText != 0) continue;
        if (isCopy(f)) {
          KillFileIfExists(f.File.FullPath);
          if (f.Kind == fk::Form) KillFileIfExists(AddBackslash(f.File.Directory) + f.File.BaseName + ".frx");
          const std::string original = ResavedOriginal(f.File.FullPath);
          if (!original.empty()) {
            const int32_t lines = f.File.Lines;
            f.File.FullPath = original;
            ParseFileSpec(f.File);
            f.File.Lines = lines;
          }
        }
        f.TextFormat = 0;
      }
    } else if (mode == 1) {
      // Sources left as text are a failure of the run (the user has been told
      // where the originals are).
      if (!ResaveFiles(CurrentProject(), CurrentFiles(), 0, mode)) kept = false;
    }
  });
  return kept;
}

bool AnalyzeProject() {
  Steps steps("AnalyzeProject");
  Settings& s = CurrentSettings();
  VBProjectRec& project = CurrentProject();
  std::vector<ProjectFileRec>& files = CurrentFiles();
  platform::BusyCursor busy;
  bool thorough = false;
  bool ok = steps.Run([&] {
    platform::PumpEvents();
    platform::WaitMS(10);
  }) && steps.Run([&] {
    ProcessingProject = project;
    CancelFlag = false;
  }) && steps.Run([&] {
    for (int i = 0; i <= 23; ++i) project.Counts[static_cast<size_t>(i)] = 0;
    for (int32_t i = 1; i <= CodeFiles(); ++i) {
      ProjectFileRec& f = files[static_cast<size_t>(i)];
      for (int k = 1; k <= 17; ++k) f.Counts[static_cast<size_t>(k)] = 0;
      f.Referenced = 0;
      f.RefTo.clear();
      f.RefBy.clear();
    }
    for (ODFCatalogRec& c : ODFCatalog) c.UseCount = 0;
    for (auto* table : {&OLECoClassTable, &OLEDispinterfaceTable, &OLEConstantGroupTable, &OLEConstantTable,
                        &OLEProcedureTable})
      for (OLEMemberRec& m : *table) {
        m.UseCount = 0;
        m.RefBy.clear();
      }
  }) && steps.Run([&] {
    ShowStatusWindow();
    StatusOverall("0%");
  });
  if (!ok) return Stop();
  bool resaved = true;
  ok = steps.Run([&] {
    if (s.RunState[runstate::VBVersionSlot] == 0 && project.BinaryFileCount != 0) {
      resaved = ResaveFiles(project, files, 1, s.General[gen::BinaryFiles]);
    } else if (project.VBVersion > 3) {
      LoadOLELibraries(project);
    }
  });
  if (!ok || !resaved) return Stop();
  ok = steps.Run([&] {
    if (Parameters()[0] != 0) {
      StatusAction("Preprocessing document template");
      PreprocessRTF(false);
      thorough = DataNeededFlags[1] != 0;
    } else {
      thorough = Parameters()[1] != 0;
    }
  });
  if (!ok || CancelFlag) return Stop();
  if (!steps.Run([&] { ReadProject(project, files); }) || CancelFlag) return Stop();
  StatusOverall("20%");
  if (thorough) {
    struct Pass {
      std::function<void()> run;
      const char* overall;
    };
    const Pass passes[] = {
        {[&] { EvaluateConstants(project); }, "21%"},
        {[&] { EvaluateEnumMembers(project); }, "22%"},
        {[&] { EvaluateTypes(project, files); }, "23%"},
        {[&] { EvaluateVariables(project, files); }, "24%"},
        {[&] { EvaluateDeclares(project, files); }, "25%"},
        {[&] { EvaluateRoutines(project, files); }, "27%"},
        {[&] { FindProcedureCalls(project, CurrentData.Project); }, "35%"},
        {[&] { ReadRoutines(project, CurrentData.Project); }, "99%"},
    };
    for (const Pass& pass : passes) {
      if (!steps.Run(pass.run) || CancelFlag) return Stop();
      StatusOverall(pass.overall);
    }
    if (!steps.Run([&] {
          ResolveFileReferences(project, files);
          if (project.VBVersion >= 4) ResolveReferences(project);
        }))
      return Stop();
    // Again, for the files whose only uses are the marks ResolveReferences shared.
    if (project.VBVersion >= 4 && !CancelFlag && !steps.Run([&] { ResolveFileReferences(project, files); }))
      return Stop();
  } else {
    steps.Run([&] {
      size_t procs = static_cast<size_t>(std::max(project.Counts[pc::Procs], 0)) + 1;
      ProcIndexTable.assign(procs, ProcIndexRec{});
      ProcReached.assign(procs, 0);
      ClearEvaluationTables();
    });
  }
  if (CancelFlag || steps.Aborted()) return Stop();
  StatusOverall("100%");
  return true;
}

}  // namespace kelm
