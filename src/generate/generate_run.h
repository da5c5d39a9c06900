// The file work of a generation run around the render driver: the names a run
// writes, the removal of the old output before it, the section picker hook, and
// the post-processing program started after it.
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
// Deletes those files where they exist; false (with the first failing path in
// failed) when one cannot be deleted.
bool DeleteRunOutput(const std::vector<std::string>& files, std::string& failed);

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
