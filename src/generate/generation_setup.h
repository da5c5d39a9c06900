// Setting up a generation as the program does it, for the Generate command and
// for the tools that render without the main window: the program's tables and
// data files as start-up reads them, the output files the Generate command
// offers, and one run of a mode into an output file as the Generate command
// starts it.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "generate/run_stop.h"

namespace kelm {

// What start-up reads before the main window opens, in its order: the analysis,
// file, choice, RTF code, paper, alias and project-key tables; the font table
// ("Fontable.ini", measured and written when it holds no fonts); the default
// template (defaultsFile, or "Defaults.ini" when empty; parts it lacks are built
// and written into it); the settings file of the program's folder; the
// catalogue of the object databases with the language database; the file
// extension map and the reserved words list. False when the language database
// or the reserved words cannot be found and the user does not point to them
// (the program would end there); errors go to the error routine.
bool PrepareProgramForGeneration(const std::string& defaultsFile);

// The output files the Generate command offers: the Documents folder, the
// project's base name and ".rtf"; the Hypertext folder, the base name and
// ".hpj"; each with its path aliases expanded. A base name that holds a folder
// or is "." or ".." (it comes from the project's data file) is cut to its last
// part, or "Project" when that is not a plain file name either.
std::array<std::string, 2> GenerateOutputFiles();

// One run of a mode into an output file, set up as the Generate command starts
// it: GenerationMode set, no output file of the layout left open, CancelFlag
// cleared, and the layout's first output file named after the output (in
// Hypertext mode the ".rtf" beside the help project; a Hypertext output gets
// ".hpj" and a document ".rtf" when it lacks it: HelpProjectPath,
// DocumentOutputPath). The layout's own name comes back when the run goes.
class GenerationRun {
 public:
  GenerationRun(int32_t mode, const std::string& output);
  ~GenerationRun();
  GenerationRun(const GenerationRun&) = delete;
  GenerationRun& operator=(const GenerationRun&) = delete;

  // The output file (the help project in Hypertext mode).
  const std::string& Output() const { return output_; }
  // What RenderRTF takes: the output's folder in Document mode, the help
  // project in Hypertext mode.
  const std::string& Target() const { return target_; }
  // Renders the sections already selected into the target as the Generate
  // command does: every file under a temporary name (OutputStaging), put in
  // place with the mode's stale output removed only when the run completed.
  // Nothing of the documented project (DocumentedProjectFiles) is written over:
  // a run one of whose own files is such a file is refused with a message
  // naming it (RunOwnFileOfProject), before anything is written; in Hypertext
  // mode each output file 2..LastRTFOutputFile whose name the rule for output
  // names does not allow (OutputFileNameProblem) or that names such a file in
  // the output folder is told once through the error routine and not written,
  // its sections going to file 1 (RefusedOutputFiles), and the run goes on.
  // True when the run completed and its output is in place; false leaves the
  // folder as it was, with stop saying which file and why (could not be opened
  // or written, with the system's reason; could not be replaced) or that the
  // run was cancelled. A file that could not be replaced is told by the caller;
  // the others were told through the error routine during the run.
  bool RenderStaged(bool showProgress, RunStop& stop) const;
  // The section selection (SetSelectedSections; cancelled there, the run is
  // Cancelled), then RenderStaged; true when the output is in place.
  bool Render(bool showProgress, RunStop* stop = nullptr) const;

 private:
  std::string output_, target_, savedName_;
};

}  // namespace kelm
