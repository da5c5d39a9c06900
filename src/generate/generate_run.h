// The file work of a generation run around the render driver: the names a run
// writes, the staging that puts its output in place only when it completes, the
// section picker hook, and the post-processing program started after it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelm {

// A help project path with the ".hpj" extension: one without it (any case) gets
// ".hpj" appended, so the ".rtf" and ".cnt" names derived from it stay beside it.
std::string HelpProjectPath(const std::string& path);
// The path with its ".hpj" extension replaced by ext ("rtf", "cnt"); the path
// must already end in ".hpj" (HelpProjectPath).
std::string HelpSibling(const std::string& hpjPath, const char* ext);

// The files a run of the mode into the output box's file will write: the output
// file names of the layout inside the output folder (names holding a folder part
// or ".." are skipped), and in Hypertext mode the ".hpj" and ".cnt". Never a path
// stored in a template or project file.
std::vector<std::string> FilesThisRunWrites(int32_t mode, const std::string& output);

// The output of a run written under temporary names: while an OutputStaging
// lives, every output file of a run is opened under a temporary name in its own
// folder (StagedOutputPath). Commit puts the files in place; a run that is not
// committed (cancelled, failed, or a Commit that fails) leaves every file it
// would have replaced or removed as it was, and no temporary file behind.
class OutputStaging {
 public:
  OutputStaging();
  ~OutputStaging();  // discards what was not committed
  OutputStaging(const OutputStaging&) = delete;
  OutputStaging& operator=(const OutputStaging&) = delete;
  // Replaces each written file's final path with it and removes the files of
  // previous that this run did not write. False (failed: the path that could not
  // be replaced or removed) leaves all of them as before the run.
  bool Commit(const std::vector<std::string>& previous, std::string& failed);
  // Removes the temporary files.
  void Discard();
  // The temporary name finalPath is written under (the same one for every call).
  std::string Staged(const std::string& finalPath);

 private:
  std::vector<std::pair<std::string, std::string>> files_;  // final path, temporary path
  OutputStaging* previous_ = nullptr;
};
// The path an output file is opened under: its temporary name while a staging
// is active, otherwise the path itself.
std::string StagedOutputPath(const std::string& finalPath);
// Fault injection: the nth rename of the following commits fails (0: none).
void SetStagingRenameFaultForTests(int n);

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
