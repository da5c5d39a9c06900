// Start-up entry points of the analysis that have nothing to build yet.
#include "analysis/project_reader.h"

namespace kelm {

void InitProjectFileTables() {}
void InitProjectKeyTable() {}

}  // namespace kelm
