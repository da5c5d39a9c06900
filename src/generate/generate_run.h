// The file work of a generation run around the render driver: the names a run
// writes, the staging that puts its output in place only when it completes, the
// section picker hook, and the post-processing program started after it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/temporary_names.h"

namespace kelm {

// A help project path with the ".hpj" extension: its file name in its Windows
// form (WindowsFileName), followed by ".hpj" unless that ends in it (any case),
// so the ".rtf" and ".cnt" names derived from it stay beside it.
std::string HelpProjectPath(const std::string& path);
// The path of a document the same way, with ".rtf": a run writes only RTF,
// help project and contents files.
std::string DocumentOutputPath(const std::string& path);
// The path with its ".hpj" extension replaced by ext ("rtf", "cnt"); the path
// must already end in ".hpj" (HelpProjectPath).
std::string HelpSibling(const std::string& hpjPath, const char* ext);

// The file names (without folder) of a Hypertext run's own files beside its
// help project output (given ".hpj" when it lacks it): the help project, the
// ".rtf" and the ".cnt".
std::vector<std::string> HelpRunOwnFiles(const std::string& output);

// An output file of the template that would share a file with one of the run's
// own files: in Hypertext mode the help project output (with ".hpj"), the
// ".rtf" beside it and the ".cnt" against the template's output files 2 to
// LastOutputFile whose names the rule allows (OutputFileNameProblem), compared
// as Windows compares them (SameFileOnWindows). None in Document mode, whose
// one file is the document. Never fails.
struct OutputCollision {
  int32_t entry = 0;     // the template's output file (0: none)
  std::string ownFile;   // the run's own file it names (file name only)
};
OutputCollision FindOutputCollision(int32_t mode, const std::string& output);

// The files of an earlier run that a run of the mode into the output box's file
// removes when it does not write them again: in Hypertext mode those that the
// help project being replaced lists under [Files] in the output folder by the
// name of one of this run's output files (the ".rtf" beside the help project and
// the output files 2..LastRTFOutputFile it may write: none the rule or the run
// refused), stale output of that run; none in Document mode. A file the run
// does not write and the old help project does not list (a user's own file of
// the same name, the ".cnt" of a run that writes none) is never removed.
std::vector<std::string> StaleOutputFiles(int32_t mode, const std::string& output);

// The output of a run written under temporary names: while an OutputStaging
// lives, every output file of a run is opened under a temporary name in its own
// folder (OpenStagedOutput), ".~NAME.PID.N.new" beside NAME, or its long form
// (platform/temporary_names.h), created exclusively: a link or file that stands
// at a temporary name is passed over, never written through. Commit puts the
// files in place; a run that is not committed (cancelled, failed, or a Commit
// that fails) leaves every file it would have replaced or removed as it was,
// and no temporary file behind. A run that is killed leaves its temporary files
// and the copies of the files it had set aside (".~NAME.PID.N.old") for the
// next run in the folder (RecoverInterruptedOutput), or the next cleanup there.
class OutputStaging {
 public:
  OutputStaging();
  ~OutputStaging();  // discards what was not committed
  OutputStaging(const OutputStaging&) = delete;
  OutputStaging& operator=(const OutputStaging&) = delete;
  // Flushes each written file to the disk, then replaces each one's final path
  // with it and removes the files of stale that this run did not write. False
  // (failed: the path that could not be replaced or removed) leaves all of them
  // as before the run.
  bool Commit(const std::vector<std::string>& stale, std::string& failed);
  // Removes the temporary files.
  void Discard();
  // Opens number for output on a new temporary file that finalPath is written
  // under (platform::OpenTemporaryChannel); the temporary path. Raises
  // kFileAlreadyOpen when the run already writes that file (SameFileOnWindows):
  // each output file is opened once; raises as platform::OpenChannel does when
  // it cannot be created.
  std::string Open(int number, const std::string& finalPath);
  // Raises kFileAlreadyOpen as Open does, and does nothing else.
  void CheckNotStaged(const std::string& finalPath) const;

 private:
  struct StagedFile {
    std::string finalPath;
    platform::TemporaryFile file;
  };
  std::vector<StagedFile> files_;
  OutputStaging* previous_ = nullptr;
  platform::TemporaryWriting writing_;  // the cleanup keeps this run's files
};
// Opens number for output on the file finalPath is written under: a new
// temporary file while a staging is active (OutputStaging::Open, and raises as
// it does), otherwise finalPath itself (platform::OpenChannel).
void OpenStagedOutput(int number, const std::string& finalPath);
// Raises kFileAlreadyOpen when the active staging already writes finalPath;
// nothing without one.
void CheckStagedOutput(const std::string& finalPath);

// What a run that ended before it completed (killed, or the machine stopped)
// left in a folder, cleaned up by the next run there with every other temporary
// file of the program's that an ended process left (platform::RemoveTemporaries):
// the temporary files and set-aside copies of runs that no longer run are
// removed, and a file whose copy is there while the file itself is missing is
// first put back from it.
struct RecoveredOutput {
  std::vector<std::string> restored;  // the files put back
  std::string notRestored;            // a file that could not be put back ...
  std::string copy;                   // ... and its copy, which is kept
};
// Never fails: a file that cannot be removed stays for a later run.
RecoveredOutput RecoverInterruptedOutput(const std::string& folder);

// Fault injection for the commits that follow: with Fail the nth step that may
// fail (the flush of a written file or a rename) fails; with Kill the process is
// killed (SIGKILL) before the nth step of any kind (flush, rename, removal of a
// set-aside copy). n 0 sets no fault.
enum class StagingFault { Fail, Kill };
void SetStagingFaultForTests(int n, StagingFault kind = StagingFault::Fail);

// The section picker the section selection shows: names in section order and
// their ticks; true on OK with ticked holding the choice. Installed by the
// window layer; without one every section keeps its selection.
using SectionPicker = std::function<bool(const std::vector<std::string>& names, std::vector<bool>& ticked)>;
// Installs a picker; returns the previous one.
SectionPicker SetSectionPicker(SectionPicker picker);
// Shows the installed picker with one line per section name, ticked as given;
// true on OK (ticked then holds the choice), and true without one.
bool PickSections(const std::vector<std::string>& names, std::vector<bool>& ticked);

// The executable of a tool setting: the first element of the command split as a
// shell would split it (quotes kept together), without running a shell.
std::string ToolExecutable(const std::string& toolSetting);
// The executable of a tool setting as an absolute path: a name without a folder
// part is looked up on the PATH; empty when it is not an executable file.
std::string ToolProgram(const std::string& toolSetting);
// The program and arguments of a tool setting followed by the output file as one
// argument (blanks and shell characters stay inside that argument).
std::vector<std::string> ToolCommand(const std::string& toolSetting, const std::string& outputFile);
// Starts the tool with the output file, without a shell and without waiting;
// finished(exitCode, crashed) runs when it ends. False (nothing started) when
// its executable does not exist or cannot be started.
bool StartPostProcessing(const std::string& toolSetting, const std::string& outputFile,
                         std::function<void(int exitCode, bool crashed)> finished);

}  // namespace kelm
