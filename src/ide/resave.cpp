// Resaving binary sources through the IDE: the project is loaded by keys and each
// code file of its project list that is not yet in the wanted format is saved
// again through Save File As with the IDE's text option switched.
//
// ConvertCopies writes the text copies into a private folder of the run (made
// with mkdtemp under the Temp folder; a name already used in the run gets a
// number), so the project's own files stay untouched and copies of same-named
// files never overwrite each other. Convert&Restore keeps a copy of each file it
// converts in place (and of its companion) in such a folder until the restore
// has succeeded.
//
// Errors go to the error routine as "ResaveFiles", keys the IDE did not handle
// among them; Abort sets CancelFlag, closes the IDE without saving and answers
// false.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "analysis/project_reader.h"
#include "app/status_window.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/status.h"
#include "core/utility.h"
#include "ide/ide.h"
#include "ide/vb_error_dialog.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"

namespace kelm {

namespace {

namespace fs = std::filesystem;

// BinaryFiles values.
namespace binfiles {
constexpr int32_t ConvertCopies = 0, ConvertRestore = 1;
}
constexpr int32_t kTextFormat = 1, kBinaryFormat = 0;
constexpr int32_t kFrxDelayMs = 10;
// A save is looked for every kSavePollMs for at most kSaveWaitMs (500 looks),
// measured on the clock WaitMS spends (steady).
constexpr int32_t kSavePollMs = 20;
constexpr int32_t kSaveWaitMs = 500 * kSavePollMs;
constexpr unsigned char kBinaryLead = 252;
constexpr int kPathAccessError = 75;
constexpr const char* kResaveProc = "ResaveFiles";

// The copies of the originals a Convert&Restore run converted in place, kept
// until the restore succeeded: (original, copy) pairs and their folder.
struct Backups {
  std::string Folder;
  std::vector<std::pair<std::string, std::string>> Files;
};
Backups gBackups;

// The text copies of the last ConvertCopies run: copy path -> the project's own file.
std::map<std::string, std::string> gCopiesOf;

// The Temp folder of the project, aliases expanded, without a trailing separator.
std::string ProjectTempFolder(const VBProjectRec& project) {
  return RemoveBackslash(DealiasedTargetDir(RemoveBackslash(project.File.Directory), project.File.BaseName,
                                            CurrentSettings().Paths[path::Temp]));
}

// A fresh private folder under the Temp folder; "" when it cannot be made.
std::string MakeRunFolder(const VBProjectRec& project) {
  // The analysis removes converted copies from folders of this name once it is done.
  std::string pattern = AddBackslash(ProjectTempFolder(project)) + "kelm-resave-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) return {};
  return std::string(buffer.data());
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(cp1252::ToUpper(static_cast<unsigned char>(c)));
  return text;
}

// A name in the run folder not used before in this run (compared ignoring case).
std::string UniqueName(std::set<std::string>& used, const FileSpec& file) {
  std::string name = file.NameExt;
  for (int n = 1; !used.insert(Upper(name)).second; ++n)
    name = file.BaseName + "_" + std::to_string(n) + (file.Extension.empty() ? "" : "." + file.Extension);
  return name;
}

// The form's companion: same folder and base name, extension "frx" in whatever
// letter case it has on the disk.
std::string FrxOf(const FileSpec& file) {
  const std::string spec = BuildFileSpec(file.Directory, file.BaseName, "", "frx");
  return platform::ResolvePathNoCase(GetFileNamePart(spec), file.Directory);
}

// Copies a file into the backup folder; false when the copy failed.
bool BackUp(const std::string& original, std::set<std::string>& used) {
  if (gBackups.Folder.empty()) return false;
  FileSpec spec;
  spec.FullPath = original;
  ParseFileSpec(spec);
  const std::string copy = AddBackslash(gBackups.Folder) + UniqueName(used, spec);
  std::string bytes;
  if (!platform::ReadWholeFile(original, bytes) || !platform::AtomicWriteFile(copy, bytes)) return false;
  gBackups.Files.emplace_back(original, copy);
  return true;
}

void DropBackups() {
  std::error_code ec;
  if (!gBackups.Folder.empty()) fs::remove_all(platform::FsPath(gBackups.Folder), ec);
  gBackups = Backups();
}

// True when the file on the disk is saved in the format wanted: a text form
// begins with "VERSION", a text module with anything but the binary lead byte.
bool SavedInFormat(const std::string& path, int32_t kind, bool wantText) {
  std::string head;
  if (!platform::ReadFileStart(path, 2, head) || head.empty()) return false;
  const bool text = kind == fk::Form ? head.size() == 2 && cp1252::EqualsNoCase(head, "VE")
                                     : static_cast<unsigned char>(head[0]) != kBinaryLead;
  return text == wantText;
}

// Waits, with a bound, until the IDE has written path in the wanted format.
bool WaitForSave(const std::string& path, int32_t kind, bool wantText) {
  platform::WaitMSUntil([&] { return CancelFlag || SavedInFormat(path, kind, wantText); }, kSaveWaitMs, kSavePollMs);
  return SavedInFormat(path, kind, wantText);
}

// Puts the copies taken of the originals since mark back over them.
void RestoreBackupsFrom(size_t mark) {
  for (size_t i = mark; i < gBackups.Files.size(); ++i) {
    // The project's own file takes its old bytes back in place, as the IDE wrote it.
    std::string bytes;
    if (platform::ReadWholeFile(gBackups.Files[i].second, bytes))
      platform::WriteFileInPlace(gBackups.Files[i].first, bytes);
  }
}

// Tells where the originals' copies are: in the error log, and in a message
// unless the run is unattended.
void ReportKeptOriginals(const std::string& why) {
  const std::string text = why + "; copies of the original files are kept in " + platform::PathText(gBackups.Folder);
  WriteErrorLog("ResaveFiles: " + text, -1);
  if (CurrentSettings().General[gen::NoStop] == 0)
    platform::MsgBox(
        "The project's files were not all restored to binary format. Copies of the original files are kept in " +
            platform::PathInMessage(gBackups.Folder) + ".",
        platform::mb::kOKOnly | platform::mb::kExclamation, kShortName);
}

// The skip test: the file's current format already is the one wanted. The
// formats are compared as text (non-zero) or binary, whatever non-zero value
// the project reader stored for text.
bool AlreadyDone(const ProjectFileRec& f, bool wantText, int32_t binaryFiles) {
  if (f.TextFormat == 0) return false;
  if (binaryFiles != binfiles::ConvertRestore) return wantText;
  return f.IsText != 0;
}

class Resave {
 public:
  Resave(VBProjectRec& project, std::vector<ProjectFileRec>& files, int32_t format, int32_t binaryFiles)
      : project_(project), files_(files), wantText_(format == kTextFormat), binaryFiles_(binaryFiles) {}

  bool Run();

 private:
  enum class End { Unload, TakeControl, Stop };
  // Runs a step under the error routine; false on Abort.
  bool Step(const std::function<void()>& step) { return RunStep(kResaveProc, step); }
  int32_t CodeFiles() const {
    return std::clamp<int32_t>(project_.CodeFileCount, 0, static_cast<int32_t>(files_.size()) - 1);
  }
  ProjectFileRec& File(int32_t i) { return files_.at(static_cast<size_t>(i)); }
  // After a command: the dialog watch; false when the run cannot go on (end_ set).
  bool Watch();
  bool SaveEntry(int32_t k, const std::string& entry, int32_t count);
  void Unload();
  // A Convert&Restore run that failed: before the analysis the originals are put
  // back; after it the user is told where their copies are kept.
  void AfterFailedRestoreRun(const std::string& why);

  VBProjectRec& project_;
  std::vector<ProjectFileRec>& files_;
  bool wantText_;
  int32_t binaryFiles_;
  End end_ = End::Unload;
  bool ok_ = false;
  std::string copyFolder_;
  std::set<std::string> used_;
  std::set<int32_t> taken_;
  std::map<int32_t, int32_t> entryFile_;  // the file each entry took
};

bool Resave::Watch() {
  const AfterWatch next = WatchAndDecide();
  if (next == AfterWatch::GoOn) return true;
  end_ = next == AfterWatch::TakeControl ? End::TakeControl : End::Unload;
  return false;
}

bool Resave::SaveEntry(int32_t k, const std::string& entry, int32_t count) {
  // Same-named files in different folders are listed once each: an entry takes
  // the first matching file no earlier entry took (a retried entry keeps its own).
  int32_t& index = entryFile_[k];
  for (int32_t j = 1; j <= CodeFiles() && index == 0; ++j)
    if (cp1252::EqualsNoCase(platform::PathText(File(j).File.NameExt), entry) && taken_.insert(j).second) index = j;
  if (index == 0 || File(index).Kind > fk::Module) return true;
  ProjectFileRec& f = File(index);
  if (AlreadyDone(f, wantText_, binaryFiles_)) return true;
  StatusFile(entry);
  std::string target = f.File.FullPath;
  const size_t backupMark = gBackups.Files.size();  // the copies taken for this entry follow
  if (wantText_ && binaryFiles_ == binfiles::ConvertCopies) {
    if (copyFolder_.empty()) copyFolder_ = MakeRunFolder(project_);
    if (copyFolder_.empty()) throw VBError(kPathAccessError, "Path/File access error");
    target = AddBackslash(copyFolder_) + UniqueName(used_, f.File);
  } else if (wantText_ && binaryFiles_ == binfiles::ConvertRestore) {
    if (gBackups.Folder.empty()) gBackups.Folder = MakeRunFolder(project_);
    if (gBackups.Folder.empty()) throw VBError(kPathAccessError, "Path/File access error");
    if (!BackUp(f.File.FullPath, used_)) return true;  // never converted without its copy
    if (f.Kind == fk::Form && FileExists(FrxOf(f.File))) BackUp(FrxOf(f.File), used_);
  }
  // A save that did not happen leaves nothing of it: no partial copy, the original back.
  auto putBack = [&] {
    if (target != f.File.FullPath) {
      KillFileIfExists(target);
    } else {
      RestoreBackupsFrom(backupMark);
    }
  };
  try {
    // The IDE's dialogs are typed into as 1252 text.
    SendIDEKeysInStep(VBKeys[vbkey::SaveFileAsName] + EscapeSendKeys(platform::PathText(GetShortPath(target))));
    SendIDEKeysInStep(VBKeys[vbkey::SaveAsText]);
    SendIDEKeysInStep(FileExists(target) ? "~" + VBKeys[vbkey::DialogYes] : std::string("~"));
  } catch (const VBError&) {
    putBack();
    throw;
  }
  if (!Watch()) return false;
  // Nothing is counted as converted before the file is there in its new format.
  if (!WaitForSave(target, f.Kind, wantText_)) {
    putBack();
    WriteErrorLog("ResaveFiles: the IDE did not save " + entry + " as " + (wantText_ ? "text" : "binary") + " to " +
                      target,
                  -1);
    end_ = End::Unload;
    return false;
  }
  if (target != f.File.FullPath) gCopiesOf[target] = f.File.FullPath;
  f.TextFormat = wantText_ ? kTextFormat : kBinaryFormat;
  if (wantText_) {
    if (target != f.File.FullPath) {
      f.File.FullPath = target;
      ParseFileSpec(f.File);
    }
    int32_t& total = project_.Counts[pc::Lines];
    total -= f.File.Lines;
    f.File.Lines = CountFileLines(f.File.FullPath);
    total += f.File.Lines;
  } else if (f.Kind == fk::Form) {
    platform::WaitMS(kFrxDelayMs);
    KillFileIfExists(FrxOf(f.File));
  }
  if (DisplayUpdating != 0 && count > 0) StatusComplete(PercentText(static_cast<double>(k) / count));
  return true;
}

bool Resave::Run() {
  if (IsRunningInsideVB(true) || !VBControl(vbi::CloseIfOpen)) return false;
  IDEState.DialogText.clear();  // a report tells of this run's dialog only
  const bool setUp = Step([&] {
    WaitWhilePaused();
    StatusOverall("shrink");
    StatusAction(std::string("Resaving Files in ") + (wantText_ ? "Ascii" : "Binary") + " Format");
    StatusFile(platform::PathInMessage(project_.File.NameExt));
    ShowStatusWindow();
    // Copies an earlier run left behind stay where they are.
    if (wantText_ && binaryFiles_ == binfiles::ConvertRestore) gBackups = Backups();
    if (wantText_ && binaryFiles_ == binfiles::ConvertCopies) gCopiesOf.clear();
  });
  if (!setUp) {
    Unload();
    return false;
  }
  if (!VBControl(vbi::Open)) {
    end_ = End::TakeControl;
  } else if (VBControl(vbi::Activate)) {
    FindNewIDEDialog(0, "");
    bool going = Step([&] {
      IDEState.Action = ideaction::Load;
      const std::string typed = platform::PathText(GetShortPath(project_.File.FullPath));  // typed as 1252 text
      SendIDEKeysInStep(VBKeys[vbkey::LoadProjectName] + EscapeSendKeys(typed) + "~");
    }) && Watch();
    std::vector<std::string> items;
    int32_t count = 0;
    going = going && Step([&] {
      count = GetIDEProjectList(items);
      IDEState.Action = ideaction::Convert;
      SendIDEKeysInStep(VBKeys[vbkey::TopOfProjWin]);
    });
    // A project list that cannot be read leaves every file unhandled.
    going = going && count > 0;
    for (int32_t k = 1; going && k <= count && k < static_cast<int32_t>(items.size()); ++k) {
      if (CancelFlag) {
        going = false;
        break;
      }
      // The entry is selected in a step of its own: a retried save does not move on.
      bool carryOn = true;
      going = (k == 1 || Step([&] { SendIDEKeysInStep("{DOWN}"); })) &&
              Step([&] { carryOn = SaveEntry(k, items[static_cast<size_t>(k)], CodeFiles()); }) && carryOn;
    }
    ok_ = going && !CancelFlag;
  }
  if (end_ == End::TakeControl) {
    TakeControlOfIDE();
    ShowStatusWindow();
    platform::PumpEvents();
    AfterFailedRestoreRun("the restore to binary ended with the IDE in the user's hands");
    return false;
  }
  Unload();
  return ok_;
}

void Resave::Unload() {
  StatusAction("Unloading");
  StatusFile(platform::PathInMessage(project_.File.NameExt));
  VBControl(vbi::CloseNoSave);
  UnloadStatusWindow();
  platform::PumpEvents();
  // The originals' copies go once the restore has been done.
  if (ok_) {
    if (!wantText_ && binaryFiles_ == binfiles::ConvertRestore) DropBackups();
    return;
  }
  AfterFailedRestoreRun("the files were not all restored to binary");
}

void Resave::AfterFailedRestoreRun(const std::string& why) {
  if (binaryFiles_ != binfiles::ConvertRestore || gBackups.Folder.empty()) return;
  if (wantText_) {
    // The analysis will not run: the files converted in place so far get their
    // originals back.
    RestoreBackupsFrom(0);
    DropBackups();
    return;
  }
  ReportKeptOriginals(why);
}

}  // namespace

bool ResaveFiles(VBProjectRec& project, std::vector<ProjectFileRec>& files, int32_t format, int32_t binaryFiles) {
  return Resave(project, files, format, binaryFiles).Run();
}

std::string ResavedOriginal(const std::string& copy) {
  const auto it = gCopiesOf.find(copy);
  return it == gCopiesOf.end() ? std::string() : it->second;
}

void WaitWhilePaused() {
  StatusWindow* status = StatusWindowLoaded ? StatusForm() : nullptr;
  if (!status || !status->isMinimized()) return;
  const QString caption = status->windowTitle();
  status->setWindowTitle(kPausedCaption);
  platform::Beep();
  // The user ends the pause by restoring the window (or cancels the run).
  while (!CancelFlag && status->isMinimized()) platform::WaitMS(10);
  status->setWindowTitle(caption);
}

}  // namespace kelm
