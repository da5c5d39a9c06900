// Call finding, user fields and the Code Analysis dialog are not built yet:
// call finding only takes the procedures the scanner marked as entry points as
// the procedures reached (routine reading starts from them; the marks stay),
// the user fields do nothing, and
// the dialog counts as confirmed with the parameters unchanged.
#include <algorithm>

#include "analysis/passes.h"
#include "analysis/tables.h"

namespace kelm {

void FindProcedureCalls(VBProjectRec& project, ProjectState&) {
  const size_t n = static_cast<size_t>(std::max(project.Counts[pc::Procs], 0)) + 1;
  ProcReached.assign(n, 0);
  for (size_t i = 1; i < n && i < ProcTable.size(); ++i) ProcReached[i] = ProcTable[i].Referenced != 0 ? -1 : 0;
}
void FindUserFields(int) {}
bool RunCodeAnalysisDialog(std::array<int32_t, 65>&) { return true; }

}  // namespace kelm
