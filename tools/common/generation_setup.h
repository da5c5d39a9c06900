// What the developer tools that render a template share: the program's tables as
// at start-up with a fixed font table, and a project analysed as the Analyze
// command does it. Compiled into each tool that uses it.
#pragma once
#include <string>

namespace kelm::tools {

// The font table of a few common fonts, so documents do not depend on the fonts
// of the machine; the vocabulary and analysis tables; the default template read
// from (or built into) defaultsFile.
void InitForGeneration(const std::string& defaultsFile);

// Reads and analyses project into CurrentData with the automatic analysis, the
// given temporary folder and an empty registry. False (with a line on stderr)
// when the project cannot be read.
bool AnalyseProject(const std::string& project, const std::string& tempFolder);

}  // namespace kelm::tools
