// Call finding, routine reading
// and the Code Analysis dialog are not built
// yet: the pipeline's calls do nothing, and the dialog counts as confirmed with
// the parameters unchanged.
#include "analysis/passes.h"

namespace kelm {

void FindProcedureCalls(VBProjectRec&, ProjectState&) {}
void ReadRoutines(VBProjectRec&, ProjectState&) {}
bool RunCodeAnalysisDialog(std::array<int32_t, 65>&) { return true; }

}  // namespace kelm
