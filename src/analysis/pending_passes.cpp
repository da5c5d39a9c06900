// The evaluation passes, call finding, routine reading, reference resolution,
// the OLE libraries, user fields and the Code Analysis dialog are not built
// yet: the pipeline's calls do nothing, and the dialog counts as confirmed with
// the parameters unchanged.
#include "analysis/passes.h"

namespace kelm {

void EvaluateConstants(VBProjectRec&) {}
void EvaluateEnumMembers(VBProjectRec&) {}
void EvaluateTypes(VBProjectRec&, std::vector<ProjectFileRec>&) {}
void EvaluateVariables(VBProjectRec&, std::vector<ProjectFileRec>&) {}
void EvaluateDeclares(VBProjectRec&, std::vector<ProjectFileRec>&) {}
void EvaluateRoutines(VBProjectRec&, std::vector<ProjectFileRec>&) {}
void FindProcedureCalls(VBProjectRec&, ProjectState&) {}
void ReadRoutines(VBProjectRec&, ProjectState&) {}
void ResolveFileReferences(VBProjectRec&, std::vector<ProjectFileRec>&) {}
void ResolveReferences(VBProjectRec&) {}
void FindUserFields(int) {}
bool RunCodeAnalysisDialog(std::array<int32_t, 65>&) { return true; }

}  // namespace kelm
