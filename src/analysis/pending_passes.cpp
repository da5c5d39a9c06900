// User fields and the Code Analysis dialog are not built yet: the pipeline's
// call does nothing, and the dialog counts as confirmed with the parameters
// unchanged.
#include "analysis/passes.h"

namespace kelm {

void FindUserFields(int) {}
bool RunCodeAnalysisDialog(std::array<int32_t, 65>&) { return true; }

}  // namespace kelm
