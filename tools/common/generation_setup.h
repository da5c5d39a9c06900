// What the developer tools and tests that render a template share: the program
// set up as start-up does it, in the tool's own program folder, and a project
// analysed as the Analyze command does it.
#pragma once
#include <string>

namespace kelm::tools {

// The program's folder is the folder of defaultsFile unless KELM_PROGRAM_FOLDER
// names one; it gets the build's reserved words list and language database when
// it lacks them. Then everything start-up reads (PrepareProgramForGeneration):
// the tables, the font table of the folder (measured on this machine when it
// has none), the default template read from (or built into) defaultsFile, the
// settings, the object databases and the reserved words. False (with a line on
// stderr) when the program could not start this way. Before anything is made in
// the folder, its settings file is judged as the start-up judges it, and
// defaultsFile as the start-up reads it: a settings file that cannot be used,
// or a default template that stands and cannot be read, raises 75 with the
// start-up's message (naming it and why). A read-only settings file is read
// and left as it stands, as the start-up leaves it.
bool InitForGeneration(const std::string& defaultsFile);

// Reads and analyses project into CurrentData with the automatic analysis, the
// given temporary folder and an empty registry. False (with a line on stderr)
// when the project cannot be read, or an error answered Abort stopped its
// reading or its analysis.
bool AnalyseProject(const std::string& project, const std::string& tempFolder);

}  // namespace kelm::tools
