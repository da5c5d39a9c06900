// Start-up entry points of the analysis that have nothing to build yet.
#include "analysis/project_reader.h"
#include "analysis/vocabulary.h"

namespace kelm {

void InitAnalysisTables() {}
void GetPut_Reserved(int) {}
void InitProjectFileTables() {}
void InitProjectKeyTable() {}

}  // namespace kelm
