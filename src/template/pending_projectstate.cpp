// The binary VB data file of a project, until the analysis provides it: nothing
// is stored; a file that exists counts as read.
#include "core/files.h"
#include "template/files.h"

namespace kelm {

int32_t GetPut_ProjectStateToDisk(int mode, ProjectState&, const std::string& file) {
  if (file.empty()) return 0;
  if (mode == 0) return FileExists(file) ? 1 : 0;
  return mode == 1 ? -1 : 0;
}

}  // namespace kelm
