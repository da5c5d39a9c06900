// Output file names that come from a template or a project file. Such files are
// passed between users, so a name they give for a file the program writes must
// stay inside the output folder it is written to.
#pragma once
#include <string>

namespace kelm {

// Whether name is a plain file name: not empty, not "." or "..", and without a
// folder part ("/" or "\", so no absolute name either). Never fails.
bool IsPlainFileName(const std::string& name);

// A file name written in a template (1252 text) as the file system names it
// (UTF-8 bytes). Never fails.
std::string TemplateNameOnDisk(const std::string& name);

}  // namespace kelm
