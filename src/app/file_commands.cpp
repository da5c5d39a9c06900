// The File menu, the unsaved-work protection and the loading and saving of
// projects and templates.
#include "app/file_commands.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "analysis/project_reader.h"
#include "analysis/project_state.h"
#include "analysis/project_state_file.h"
#include "app/absolute_path.h"
#include "app/analyze.h"
#include "app/filechooser.h"
#include "app/mainwindow.h"
#include "app/recent.h"
#include "app/recovery_copy.h"
#include "app/system_end.h"
#include "app/unattended_front.h"
#include "core/file_kinds.h"
#include "core/files.h"
#include "core/shell.h"
#include "editors/tree.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/ini.h"
#include "platform/kept_names.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "template/compare.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm {

double NewestFileDate = 0;
std::string NewestFileName;

namespace {

using namespace filemenu;

// How a save ended: written; failed (the file on disk and the data are as they
// were); or stopped before anything was written (refused, or its dialog cancelled).
enum class SaveOutcome { kWritten, kFailed, kStopped };

// Whether the command goes on after the protection of unsaved work.
enum class Protection { kGo, kStop };

struct FileMenuItem {
  int index;
  const char* caption;  // nullptr: a separator
  const char* shortcut;
};
constexpr FileMenuItem kFileItems[] = {
    {kNewProject, "&New Project", "Ctrl+N"},
    {kOpenProject, "&Open Project...", "Ctrl+O"},
    {2, nullptr, nullptr},
    {kSaveProject, "&Save Project", "Ctrl+S"},
    {kSaveProjectAs, "Save Project &As...", "Ctrl+A"},
    {5, nullptr, nullptr},
    {kLoadTemplate, "&Load Template...", "Ctrl+L"},
    {kSaveTemplate, "Save &Template", "Ctrl+T"},
    {kSaveTemplateAs, "Sa&ve Template As...", "Ctrl+V"},
    {kPrintTemplate, "&Print Template...", "Ctrl+P"},
    {10, nullptr, nullptr},
    {kExit, "E&xit", "Ctrl+X"},
};


QMenu* FileMenu() { return MainForm ? MainForm->FileMenu() : nullptr; }
QTreeWidget* Tree() { return MainForm ? MainForm->Tree() : nullptr; }

void EnableFileItem(int index, bool on) {
  if (QMenu* menu = FileMenu())
    for (QAction* a : menu->actions())
      if (a->objectName() == QString("mnuFile(%1)").arg(index)) a->setEnabled(on);
}

void PanelNotice(const std::string& text) {
  if (MainForm) MainForm->ShowPanelNotice(text);
}

void ShowProjectInfo() {
  if (MainForm) MainForm->ShowProjectInfo();
}

// The last four characters of a file name, as the file kinds are told apart.
bool HasExtension(const std::string& file, const std::string& extension) {
  if (file.size() < 4 || extension.empty()) return false;
  return cp1252::EqualsNoCase(std::string_view(file).substr(file.size() - 4), extension);
}

std::string WithoutExtension(const std::string& path) {
  return path.substr(0, path.size() - FileExtension(path).size());
}

// The default template as a new project starts from it: its template parts with
// the application's own options (the settings file's part of the Settings) as
// the run has them now.
TemplateData FromDefaultTemplate() {
  TemplateData data = DefaultData;
  const Settings& run = CurrentData.Settings;
  Settings& s = data.Settings;
  s.General = run.General;
  for (int i : {path::LastProject, path::Temp, path::OLELibrary})
    s.Paths[static_cast<size_t>(i)] = run.Paths[static_cast<size_t>(i)];
  s.FilePaths = run.FilePaths;
  s.Extensions = run.Extensions;
  s.VBPaths = run.VBPaths;
  s.RecentFiles = run.RecentFiles;
  s.MsgState = run.MsgState;
  s.Windows = run.Windows;
  s.RunState = run.RunState;
  s.CaptureDelay = run.CaptureDelay;
  data.IniFile = CurrentData.IniFile;
  data.Changed.fill(0);
  return data;
}

// ---------------------------------------------------------------- saving

// A project file's name as typed: one without an extension, or with the
// extension of another of the program's files (which a project file must not
// be written over), gets the project extension.
std::string WithProjectExtension(const std::string& file) {
  const std::string& e1 = CurrentSettings().Extensions[ext::Data];
  const std::string extension = FileExtension(file);
  if (!extension.empty() && (cp1252::EqualsNoCase(extension, e1) || !HasProgramFileExtension(file))) return file;
  return file + (e1.empty() ? std::string(".kmd") : e1);
}

// Asks before a save replaces what stands under the names of the project file
// and of its VB data file; true when nothing stands there or the answer is Yes.
bool MayReplace(const std::string& project, const std::string& vbData) {
  std::vector<std::string> there;
  for (const std::string* f : {&project, &vbData})
    if (FileExists(*f)) there.push_back(platform::PathInMessage(GetFileNamePart(*f)));
  if (there.empty()) return true;
  const bool both = there.size() == 2;
  const std::string text = (both ? there[0] + " and " + there[1] + " already exist." : there[0] + " already exists.") +
                           "\r\n\r\nDo you want to replace " + (both ? "them" : "it") + "?";
  return platform::MsgBox(text, platform::mb::kYesNo | platform::mb::kExclamation, kProductTitle) ==
         platform::mb::kYes;
}

// A project or template is never saved at a recovery copy's name (a copy opened
// by its own name is saved under another): the copy stays as it was written.
// Tells so, and is true, for such a name.
bool RefusedAsACopysName(const std::string& file, const char* what) {
  if (!platform::IsKeptName(file)) return false;
  platform::MsgBox(platform::PathInMessage(GetFileNamePart(file)) +
                       " is a name the program keeps for a recovery copy, which stays as it was written.\r\n\r\n"
                       "Save the " + what + " under a name of its own.",
                   platform::mb::kExclamation, kProductTitle);
  return true;
}

SaveOutcome SaveProject(bool saveAs) {
  TemplateData& d = CurrentData;
  if (d.Project.DateAnalysed == 0) {
    platform::MsgBox("Files can't be saved until you \"Analyze\" to initialize the data structures.",
                     platform::mb::kInformation, kProductTitle);
    return SaveOutcome::kStopped;
  }
  // What the save changes, put back when it fails.
  const std::string oldName = d.FileNames[1], oldVBData = d.FileNames[3], oldVBDataOwner = d.VBDataProjectFile;
  const auto oldChanged = d.Changed;
  const double oldDateSaved = d.Project.DateSaved;
  const std::string& name = d.FileNames[1];
  if (saveAs || name.empty() || name[0] == '%' || RefusedAsACopysName(name, "project")) {
    // The file dialog proposes the name without its "%".
    std::string chosen;
    do {
      chosen = Kelm_GetDirOrFile(1);
      if (chosen.empty()) return SaveOutcome::kStopped;
      chosen = WithProjectExtension(chosen);
    } while (RefusedAsACopysName(chosen, "project") || !MayReplace(chosen, VBDataFileFor(d, chosen)));
    d.FileNames[1] = chosen;
    ini::MarkGivenByPerson(chosen);
    for (size_t c = 1; c <= 9; ++c) d.Changed[c] = 1;
  }
  int32_t result = 0;
  Steps steps("frmKelm.mnuFile_Click");
  steps.Run([&] {
    d.Project.DateSaved = platform::Now();
    result = GetPut_DataToDisk(1, d, d.FileNames[1], kProjectFile, CurrentSettings().General[gen::IncrementalSave], 0);
  }) && result != 0 && steps.Run([&] {
    if (CurrentSettings().General[gen::PreserveTreeState] != 0) GetPut_TreeStateToDisk(1, Tree(), d.FileNames[1]);
  });
  if (result != kProjectFile || steps.Aborted()) {
    d.FileNames[1] = oldName;
    d.FileNames[3] = oldVBData;
    d.VBDataProjectFile = oldVBDataOwner;
    d.Changed = oldChanged;
    d.Project.DateSaved = oldDateSaved;
    return SaveOutcome::kFailed;
  }
  steps.Run([&] {
    ManageRecentFiles(FileMenu(), kRecentBase, d.FileNames[1]);
    CurrentSettings().Paths[path::LastProject] = GetPathPart(d.FileNames[1], 1);
    d.Changed.fill(0);
    // Saved, the project names the files it uses from where it stands now.
    d.LocationNote.clear();
    ShowProjectInfo();
  });
  return SaveOutcome::kWritten;
}

SaveOutcome SaveTemplate(bool saveAs) {
  std::string file = CurrentData.FileNames[2];
  if (saveAs || file.empty() || RefusedAsACopysName(file, "template")) {
    do {
      file = Kelm_GetDirOrFile(2);
      if (file.empty()) return SaveOutcome::kStopped;
    } while (RefusedAsACopysName(file, "template"));
    ini::MarkGivenByPerson(file);
  }
  int32_t result = 0;
  RunStep("frmKelm.mnuFile_Click", [&] { result = GetPut_DataToDisk(1, CurrentData, file, kTemplateFile, 0, 0); });
  if (result != kTemplateFile) return SaveOutcome::kFailed;
  CurrentData.FileNames[2] = file;
  // With a template alone loaded, the template file holds all there is.
  if (LoadState == loadstate::kTemplate) CurrentData.Changed.fill(0);
  if (MainForm) MainForm->ManageMenus();
  ShowProjectInfo();
  return SaveOutcome::kWritten;
}

// ---------------------------------------------------------------- protection

// The commands that would lose unsaved work ask about it first.
bool AsksAboutChanges(int index) {
  return index == kNewProject || index == kOpenProject || index == kExit || index >= kFirstRecent;
}

Protection ProtectUnsavedWork(int index, Requester by) {
  Steps steps("frmKelm.mnuFile_Click");
  int answer = 0;
  bool asked = false;
  steps.Run([&] {
    if (LoadState == loadstate::kNothing) {
      // The default template being edited becomes the one saved at exit.
      DefaultData = CurrentData;
      CurrentData.Changed.fill(0);
      if (CurrentSettings().General[gen::PreserveTreeState] != 0)
        GetPut_TreeStateToDisk(1, Tree(), CurrentSettings().FilePaths[fpath::SettingsFile]);
      return;
    }
    if (!AnyNonZero(CurrentData.Changed) || !AsksAboutChanges(index)) return;
    if (ExitAsksNobody(by)) {
      // Nobody is asked and the run must end: the work is kept in a recovery
      // copy beside its file, never over it.
      WriteRecoveryCopy();
      return;
    }
    const std::string file =
        platform::PathInMessage(GetFileNamePart(CurrentData.FileNames[LoadState == loadstate::kProject ? 1 : 2]));
    platform::Question q;
    q.title = kProductTitle;
    q.text = "You have made changes to " + file + " that are not saved.\r\n\r\nSave them now before continuing?";
    q.style = platform::mb::kYesNoCancel | platform::mb::kQuestion;
    // A person who started the command is there to answer, also in an unattended run.
    if (by == Requester::kPerson) q.extra[kPersonPresent] = "1";
    asked = true;
    answer = platform::Front().Ask(q).button;
    WaitMS(10);
  });
  // The program may have been asked to end while the question waited: then the
  // answer has nothing left to act on.
  const bool ended = asked && (EndRequested() || (MainForm && MainForm->Ending()));
  if (steps.Aborted() || answer == platform::mb::kCancel || ended) return Protection::kStop;
  if (answer == platform::mb::kNo) CurrentData.Changed.fill(0);
  if (answer != platform::mb::kYes) return Protection::kGo;
  // The command runs only when its save was written.
  const SaveOutcome saved = LoadState == loadstate::kProject ? SaveProject(false) : SaveTemplate(false);
  return saved == SaveOutcome::kWritten ? Protection::kGo : Protection::kStop;
}

// A note about the files a project uses goes to the error log of an unattended
// run, else to the debug log (the panel shows it too).
void NoteLocation(const std::string& note) {
  if (CurrentSettings().General[gen::NoStop] != 0) WriteErrorLog("LoadFile: " + note, -1);
  else WriteDebugLog("LoadFile: " + note);
}

bool IsVBProjectName(const std::string& path) { return HasExtension(path, ".vbp") || HasExtension(path, ".mak"); }

void NotAProject(const std::string& path) {
  platform::MsgBox(platform::PathInMessage(GetFileNamePart(path)) +
                       " is not a Visual Basic project: choose a .vbp or .mak project file.",
                   platform::mb::kExclamation, kProductTitle);
}

void NewProjectCommand(const std::string& file) {
  const int32_t result = NewProject(file);
  if (result != loaded::kNothing) PostFileLoadTasks(result);
}

}  // namespace

// ---------------------------------------------------------------- the menu

void BuildFileMenu(QMenu* menu) {
  if (!menu) return;
  for (const FileMenuItem& item : kFileItems) {
    QAction* a = item.caption ? menu->addAction(QString::fromLatin1(item.caption)) : menu->addSeparator();
    a->setObjectName(QString("mnuFile(%1)").arg(item.index));
    if (!item.caption) continue;
    a->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
    const int index = item.index;
    QObject::connect(a, &QAction::triggered, menu, [index] {
      if (MainForm) MainForm->FileMenuClick(index);
    });
    // Saving a project needs one (the loading enables them); saving a template
    // again needs its file; printing is not offered.
    if (index == kSaveProject || index == kSaveProjectAs || index == kSaveTemplate) a->setEnabled(false);
    if (index == kPrintTemplate) {
      a->setEnabled(false);
      a->setVisible(false);
    }
  }
}

bool ExitAsksNobody(Requester by) {
  return by == Requester::kSystem || (by == Requester::kSession && Unattended());
}

FileCommandOutcome FileMenuCommand(int index, Requester by) {
  std::optional<PersonChooses> person;
  if (by == Requester::kPerson) person.emplace();
  if (ProtectUnsavedWork(index, by) == Protection::kStop) return FileCommandOutcome::kDone;
  Steps steps("frmKelm.mnuFile_Click");
  switch (index) {
    case kNewProject: NewProjectCommand(""); break;
    case kOpenProject: {
      std::string file;
      if (steps.Run([&] { file = Kelm_GetDirOrFile(-1); }) && !file.empty()) LoadFile(file);
      break;
    }
    case kSaveProject:
    case kSaveProjectAs: SaveProject(index == kSaveProjectAs); break;
    case kLoadTemplate: {
      std::string file;
      if (steps.Run([&] { file = Kelm_GetDirOrFile(-2); }) && !file.empty()) LoadTemplateFile(file);
      break;
    }
    case kSaveTemplate:
    case kSaveTemplateAs: SaveTemplate(index == kSaveTemplateAs); break;
    case kExit: return FileCommandOutcome::kExit;
    default:
      if (index >= kFirstRecent && index <= kLastRecent) OpenRecentFile(FileMenu(), kRecentBase, index - kRecentBase);
      break;
  }
  return FileCommandOutcome::kDone;
}

void DropFile(const std::string& dropped) {
  const std::string path = AbsolutePath(dropped);
  const Settings& s = CurrentSettings();
  const bool open = HasExtension(path, s.Extensions[ext::Data]) || HasExtension(path, s.Extensions[ext::Template]);
  const bool fresh = IsVBProjectName(path);
  if (!open && !fresh) return;
  const PersonChooses person;
  if (ProtectUnsavedWork(open ? kOpenProject : kNewProject, Requester::kPerson) == Protection::kStop) return;
  if (open)
    LoadFile(path);
  else
    NewProjectCommand(path);
}

// ---------------------------------------------------------------- loading

std::string ProjectFileName(const std::string& name) {
  return !name.empty() && name[0] == '%' ? name.substr(1) : name;
}

int32_t NewProject(const std::string& fileNameArg) {
  std::string fileName = fileNameArg;
  int32_t result = loaded::kNothing;
  Steps steps("frmKelm.NewProject");
  if (fileName.empty() && (!steps.Run([&] { fileName = Kelm_GetDirOrFile(0); }) || fileName.empty()))
    return loaded::kNothing;
  platform::BusyCursor busy;
  // Read into a copy: a project that cannot be read changes nothing.
  TemplateData scratch;
  std::optional<AnalysisBackup> tables;
  bool ok = steps.Run([&] {
    PanelNotice("Reading " + platform::PathInMessage(GetFileNamePart(fileName)) + "...");
    platform::PumpEvents();
  }) && steps.Run([&] {
    scratch = LoadState == loadstate::kProject ? FromDefaultTemplate() : CurrentData;
    tables = BackUpAnalysis(CurrentData.Project.Project, CurrentData.Project.Files);
  });
  if (ok) {
    if (HasExtension(fileName, CurrentSettings().Extensions[ext::VBData])) {
      ok = steps.Run([&] {
        scratch.FileNames[3] = fileName;
        scratch.VBDataProjectFile.clear();
        if (GetPut_ProjectStateToDisk(vbdata::kRead, scratch.Project, fileName) != 0) {
          result = loaded::kVBData;
          return;
        }
        // The file chosen could not be opened: told here, by its name and why.
        const int why = platform::ReadError(fileName);
        if (why != 0)
          Raise(platform::NothingAtName(why) ? err::kFileNotFound : err::kPathFileAccess,
                platform::PathInMessage(fileName) + " " + platform::UnreadableWords(fileName, why, "does not exist"));
      });
    } else if (!IsVBProjectName(fileName)) {
      NotAProject(fileName);
    } else {
      ok = steps.Run([&] {
        scratch.Project = ProjectState{};
        scratch.Project.Project.File.FullPath = fileName;
        if (!GetVBProject(scratch.Project.Project, scratch.Project.Files)) return;
        // A file that names no form, module or class is not a project, whatever its name.
        if (scratch.Project.Project.FileCount > 0) result = loaded::kVBProject;
        else NotAProject(fileName);
      });
    }
  }
  if (ok && result != loaded::kNothing) {
    ok = steps.Run([&] {
      scratch.Project.DateCreated = platform::Now();
      const std::string& project = scratch.Project.Project.File.FullPath;
      scratch.FileNames[1] = "%" + WithoutExtension(project) + CurrentSettings().Extensions[ext::Data];
      scratch.Info.Info[0] = "Inherited from " + scratch.Info.Info[0];
      scratch.Info.Info[1] = "Inherited from " + scratch.Info.Info[1];
      scratch.LocationNote.clear();
      if (result == loaded::kVBProject) scratch.Settings.Paths[path::LastProject] = GetPathPart(fileName, 1);
      CurrentData = std::move(scratch);
    });
  }
  if (!ok || result == loaded::kNothing) {
    if (tables) RestoreAnalysis(*tables, CurrentData.Project.Project, CurrentData.Project.Files);
    ShowProjectInfo();
    return loaded::kNothing;
  }
  // Copies of work that ended unsaved may stand at the name the project will be saved as.
  TellOfRecoveryCopies(CurrentData.FileNames[1], RecoveryKind::kProject);
  return result;
}

int32_t LoadFile(const std::string& fileName) {
  // A person gave the name: a link there is read, and later saved, through.
  ini::MarkGivenByPerson(fileName);
  int32_t result = 0;
  Steps steps("LoadFile");
  platform::BusyCursor busy;
  bool exists = false;
  if (!steps.Run(
          [&] {
            PanelNotice("Loading " + platform::PathInMessage(GetFileNamePart(fileName)) + "...");
            WaitMS(10);
            // A file a person named that cannot be read is told (unattended, in the error log).
            const int why = platform::ReadError(fileName);
            exists = why == 0;
            if (!exists)
              platform::MsgBox(platform::PathInMessage(fileName) + " " +
                                   platform::UnreadableWords(fileName, why, "does not exist") + "!",
                               platform::mb::kExclamation, kProductTitle);
          },
          fileName) ||
      !exists) {
    ShowProjectInfo();
    return 0;
  }
  if (HasExtension(fileName, CurrentSettings().Extensions[ext::Template])) return LoadTemplateFile(fileName);
  // Read into a copy: a file that cannot be read as a project changes nothing.
  TemplateData scratch;
  bool ok = steps.Run(
      [&] {
        scratch = CurrentData;
        scratch.FileNames[1] = fileName;
        result = GetPut_DataToDisk(0, scratch, fileName, kProjectFile, 0, 0);
      },
      fileName);
  if (!ok || result != kProjectFile) {
    ShowProjectInfo();
    return 0;
  }
  if (!steps.Run(
          [&] { CurrentData = std::move(scratch); },
          fileName)) {
    ShowProjectInfo();
    return 0;
  }
  if (!CurrentData.LocationNote.empty()) NoteLocation(CurrentData.LocationNote);
  steps.Run([&] { FigureAndSetVBVersion(CurrentSettings().Output.AnalysisParameters[7]); }, fileName) &&
      steps.Run([&] { ManageRecentFiles(FileMenu(), kRecentBase, fileName); }, fileName);
  PostFileLoadTasks(loaded::kVBData);
  TellOfRecoveryCopies(fileName, RecoveryKind::kProject);
  return result;
}

int32_t LoadTemplateFile(const std::string& fileName) {
  ini::MarkGivenByPerson(fileName);
  TemplateData scratch;
  int32_t result = 0;
  Steps steps("frmKelm.mnuFile_Click");
  platform::BusyCursor busy;
  bool ok = steps.Run([&] {
    scratch = CurrentData;
    result = GetPut_DataToDisk(0, scratch, fileName, kTemplateFile, 0, 0);
  });
  if (!ok || result != kTemplateFile) {
    ShowProjectInfo();
    return 0;
  }
  steps.Run([&] {
    CurrentData = std::move(scratch);
    CurrentData.FileNames[2] = fileName;
    if (LoadState == loadstate::kNothing) LoadState = loadstate::kTemplate;
    // A project now carries the new template and must be saved again.
    if (LoadState == loadstate::kProject)
      for (int c = 1; c <= 8; ++c)
        if (c != cat::VBProjectData) CurrentData.Changed[static_cast<size_t>(c)] = 1;
  }) && steps.Run([&] {
    if (MainForm) MainForm->ManageMenus();
    LoadTreeView(Tree(), -1);
    ShowProjectInfo();
  });
  TellOfRecoveryCopies(fileName, RecoveryKind::kTemplate);
  return result;
}

void PostFileLoadTasks(int32_t source) {
  Steps steps("PostFileLoadTasks");
  platform::BusyCursor busy;
  ProjectState& state = CurrentData.Project;
  steps.Run([&] { LoadState = loadstate::kProject; }) && steps.Run([&] {
    if (source == loaded::kVBData) TransferProjectStateFromType(state.Project, state.Files, state, 0);
  }) && steps.Run([&] {
    NewestFileDate = 0;
    SetNewestFile();
    ShowProjectInfo();
  }) && steps.Run([&] {
    LoadTreeView(Tree(), -1);
    if (CurrentSettings().General[gen::PreserveTreeState] != 0) GetPut_TreeStateToDisk(0, Tree(), CurrentData.FileNames[1]);
  }) && steps.Run([&] {
    if (!MainForm) return;
    MainForm->ManageMenus();
    for (int index = 2; index <= 6; ++index) EnableFileItem(index, true);
    MainForm->EnableAnalyze(true);
    MainForm->EnableGenerate(source == loaded::kVBData && state.DateAnalysed > 0);
  });
}

void SetNewestFile() {
  RunStep("SetNewestFile", [&] {
    if (NewestFileDate > 0) return;
    const VBProjectRec& project = CurrentData.Project.Project;
    const std::vector<ProjectFileRec>& files = CurrentData.Project.Files;
    auto& changedSinceAnalysis = CurrentSettings().Output.AnalysisParameters[32];
    // What stands there and cannot be read is said so, by its reason: "not found" only where nothing stands.
    if (const int why = platform::ReadError(project.File.FullPath); why != 0) {
      NewestFileDate = 0;
      NewestFileName = "Parent Project " + platform::UnreadableWords(project.File.FullPath, why, "not found");
      return;
    }
    NewestFileDate = MyFileDateTime(project.File.FullPath);
    NewestFileName = project.File.FullPath;
    const int32_t codeFiles = std::min<int32_t>(project.CodeFileCount, static_cast<int32_t>(files.size()) - 1);
    for (int32_t i = 1; i <= codeFiles; ++i) {
      const std::string& path = files[static_cast<size_t>(i)].File.FullPath;
      if (const int why = platform::ReadError(path); why != 0) {
        NewestFileDate = platform::Now();
        NewestFileName = platform::NothingAtName(why)
                             ? std::string("??? (A project file cannot be found)")
                             : "??? (A project file can't be read: " + platform::FileErrorText(why) + ")";
        changedSinceAnalysis = -1;
        return;
      }
      const double date = MyFileDateTime(path);
      if (date > NewestFileDate) {
        NewestFileDate = date;
        NewestFileName = path;
      }
    }
    changedSinceAnalysis = NewestFileDate > CurrentData.Project.DateAnalysed ? -1 : 0;
  });
}

}  // namespace kelm
