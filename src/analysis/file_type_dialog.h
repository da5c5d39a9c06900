// The question about a file extension the project reader does not know
// ("Unknown File Extension").
#pragma once
#include <cstdint>
#include <string>

namespace kelm {

struct FileTypeChoice {
  bool ok = false;         // OK was pressed
  int32_t kind = 0;        // the chosen FileKind (1..9)
  bool associate = false;  // "Always treat ... as a ..." was ticked
};

// Asks which kind of file nameExt is; extension is the lower-cased extension.
FileTypeChoice AskFileType(const std::string& extension, const std::string& nameExt);

// Registers the dialog with the running program's dialog front.
void RegisterFileTypeDialog();

}  // namespace kelm
