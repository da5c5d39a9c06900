// How a developer tool ends on an error that escapes its work: one line on
// stderr and status 1, never an abort.
#pragma once
#include <functional>
#include <string>

namespace kelm::tools {

// Runs work (the tool's whole main) and returns its status. An exception that
// escapes it is told on stderr as one line, "TOOL: " and the error's
// description (a path in it as the file system names it), with " (FILE)"
// added when the description names no file and workingOn (read then) names
// the file the tool was working on; the status is then 1. Never throws.
int RunTellingErrors(const char* tool, const std::function<int()>& work, const std::string& workingOn);

}  // namespace kelm::tools
