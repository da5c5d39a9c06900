// The Code Analysis dialog is not built yet: it counts as confirmed with the
// parameters unchanged.
#include "analysis/passes.h"

namespace kelm {

bool RunCodeAnalysisDialog(std::array<int32_t, 65>&) { return true; }

}  // namespace kelm
