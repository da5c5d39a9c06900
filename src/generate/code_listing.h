// One line of a code listing as RTF: its text escaped, reserved words and names
// of OLE libraries set in the mode's keyword style.
#pragma once
#include <string>

namespace kelm {

// line: one source line, tabs already expanded. Words inside string literals and
// comments are never marked. Errors go to the error routine; Abort gives back
// the line as built so far.
std::string RenderedCode(const std::string& line);

}  // namespace kelm
