// Entry points of the analysis that the Analyze pipeline calls after the scan:
// the evaluation passes, call finding and routine reading, reference
// resolution, the OLE libraries, user fields and the Code Analysis dialog.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/project_state.h"
#include "analysis/records.h"

namespace kelm {

void EvaluateConstants(VBProjectRec& project);
void EvaluateEnumMembers(VBProjectRec& project);
void EvaluateTypes(VBProjectRec& project, std::vector<ProjectFileRec>& files);
void EvaluateVariables(VBProjectRec& project, std::vector<ProjectFileRec>& files);
void EvaluateDeclares(VBProjectRec& project, std::vector<ProjectFileRec>& files);
void EvaluateRoutines(VBProjectRec& project, std::vector<ProjectFileRec>& files);
void FindProcedureCalls(VBProjectRec& project, ProjectState& state);
void ReadRoutines(VBProjectRec& project, ProjectState& state);
void ResolveFileReferences(VBProjectRec& project, std::vector<ProjectFileRec>& files);
void ResolveReferences(VBProjectRec& project);
void LoadOLELibraries(VBProjectRec& project);
// Mode 1 from the analysis driver (status window), 2 from the User Fields dialog.
void FindUserFields(int mode);
// The Code Analysis dialog over the template's analysis parameters: true on OK
// with the parameters edited, false on Cancel with them unchanged. Installed by
// the window layer; without one the parameters count as confirmed unchanged.
using CodeAnalysisDialog = std::function<bool(std::array<int32_t, 65>& parameters)>;
// Installs the dialog; returns the previous one.
CodeAnalysisDialog SetCodeAnalysisDialog(CodeAnalysisDialog dialog);
// Runs the installed dialog (true without one).
bool RunCodeAnalysisDialog(std::array<int32_t, 65>& parameters);

}  // namespace kelm
