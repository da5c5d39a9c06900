// Copies between the live analysis tables and the ProjectState.
#include "analysis/project_state.h"

#include <algorithm>

#include "analysis/odf.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/shell.h"
#include "platform/paths.h"

// The tables that travel between the live analysis and the ProjectState, in the
// order of the ProjectState (the enum members' index is handled apart).
#define KELM_STATE_TABLES(X) \
  X(ObjectRefs) \
  X(ReferenceRefs) \
  X(ControlClassTable) \
  X(ConditionTable) \
  X(DLLNameTable) \
  X(ConditionCount) \
  X(ControlTable) \
  X(ProcTable) \
  X(ProcIndexTable) \
  X(ProcReached) \
  X(VariableTable) \
  X(ConstantTable) \
  X(DeclareTable) \
  X(DeclareParamTable) \
  X(TypeTable) \
  X(TypeMemberTable) \
  X(EnumTable) \
  X(EnumMemberTable) \
  X(EventTable) \
  X(ComponentNameTable) \
  X(ExternalTypeTable) \
  X(ProcParamTable) \
  X(LabelTable) \
  X(LocalVariableTable) \
  X(LocalConstantTable) \
  X(UnresolvedTable) \
  X(StringLiteralTable) \
  X(NumericLiteralTable) \
  X(ODFCatalog) \
  X(OLECoClassTable) \
  X(OLEDispinterfaceTable) \
  X(OLEConstantGroupTable) \
  X(OLEConstantTable) \
  X(OLEProcedureTable) \
  X(NumODFs) \
  X(NumOLECoClasses) \
  X(NumOLEDispinterfaces) \
  X(NumOLEConstantGroups) \
  X(NumOLEConstants) \
  X(NumOLEProcedures) \
  X(OLECoClassIndex) \
  X(OLEDispinterfaceIndex) \
  X(OLEConstantGroupIndex) \
  X(OLEConstantIndex) \
  X(OLEProcedureIndex) \
  X(FormControlMap) \
  X(ProcMap) \
  X(VariableMap) \
  X(ConstantMap) \
  X(DeclareMap) \
  X(TypeMap) \
  X(EnumMap) \
  X(EventMap) \
  X(ImplementsLineMap) \
  X(SortedControls) \
  X(SortedProcs) \
  X(SortedVariables) \
  X(SortedConstants) \
  X(SortedDeclares) \
  X(SortedTypes) \
  X(SortedComponents) \
  X(SortedEnums)

namespace kelm {

// Copies in two guarded steps. When withProject is nonzero, the project record and the file list
// go first; if that step does not succeed, the tables in s are left untouched. Each table in
// KELM_STATE_TABLES is then copied by the macro, so a new ProjectState table must be added to that
// list to travel.
void TransferProjectStateToType(const VBProjectRec& project, const std::vector<ProjectFileRec>& files,
                                ProjectState& s, int32_t withProject) {
  Steps steps("TransferProjectStateToType");
  if (withProject != 0 && !steps.Run([&] {
        s.Project = project;
        s.Files = files;
      }))
    return;
  steps.Run([&] {
#define KELM_COPY_TO(name) s.name = name;
    KELM_STATE_TABLES(KELM_COPY_TO)
#undef KELM_COPY_TO
    // A project without enums keeps no enum-member index (none from an earlier analysis either).
    if (EnumTable.size() > 1) s.SortedEnumMembers = SortedEnumMembers;
    else s.SortedEnumMembers.clear();
  });
}

// This runs the same two steps in reverse, with a derived step between them. Each step runs only
// when the one before succeeded, through the early return and the && chain, so the tables are
// never taken over after the project step fails.
void TransferProjectStateFromType(VBProjectRec& project, std::vector<ProjectFileRec>& files, const ProjectState& s,
                                  int32_t withProject) {
  Steps steps("TransferProjectStateFromType");
  if (withProject != 0 && !steps.Run([&] {
        project = s.Project;
        files = s.Files;
      }))
    return;
  steps.Run([&] {
    // The kinds of the listed files: a count beyond the list names no more files.
    int32_t listed = std::max<int32_t>(static_cast<int32_t>(files.size()) - 1, 0);
    // For example, a FileCount of 5 over a list of 4 entries (3 files) yields kinds for 3 files,
    // and a negative count yields none. ProjectFileKinds gets fileCount+1 entries, and entry 0
    // stays 0.
    int32_t fileCount = std::clamp<int32_t>(project.FileCount, 0, listed);
    ProjectFileKinds.assign(static_cast<size_t>(fileCount) + 1, 0);
    for (int32_t i = 1; i <= fileCount; ++i) ProjectFileKinds[static_cast<size_t>(i)] = files[static_cast<size_t>(i)].Kind;
    CurProjectName = project.File.BaseName;
    CurProjectFile = project.File.FullPath;
  }) && steps.Run([&] {
#define KELM_COPY_FROM(name) name = s.name;
    KELM_STATE_TABLES(KELM_COPY_FROM)
#undef KELM_COPY_FROM
    SortedEnumMembers = s.SortedEnumMembers;
    // ExternalTypeCount becomes the last entry with a name. A table of 6 entries whose entries 4
    // and 5 have empty names gives 3. An empty table gives -1, and entry 0 is never tested.
    ExternalTypeCount = static_cast<int32_t>(ExternalTypeTable.size()) - 1;
    while (ExternalTypeCount > 0 && ExternalTypeTable[static_cast<size_t>(ExternalTypeCount)].Name.empty())
      --ExternalTypeCount;
    // The copied Sorted indexes are taken as they stand, so the names count as sorted without
    // being sorted again. VBVBAIndex is looked up only once the new tables are in place.
    NamesSorted = true;
    VBVBAIndex = FindVBVBAIndex();
  });
}

// The live state that only AnalysisBackup keeps, beside the ProjectState's tables.
#define KELM_BACKUP_ONLY(X) \
  X(RelatedDocs) \
  X(ProjectFileKinds) \
  X(DesignerClassTable) \
  X(DesignerObjectClassTable) \
  X(ExternalTypeCount) \
  X(DesignerObjectTable) \
  X(CollectionTable) \
  X(NumCollections) \
  X(SortedEnumMembers) \
  X(NamesSorted) \
  X(DesignerObjectMap) \
  X(RelatedPageFiles) \
  X(VBVBAIndex) \
  X(CurProjectName) \
  X(CurProjectFile)

// The copy is taken without Steps. SortedEnumMembers travels in the backup's own member, not in
// state, and the dates, SaveStamp and comments of state stay at their defaults.
AnalysisBackup BackUpAnalysis(const VBProjectRec& project, const std::vector<ProjectFileRec>& files) {
  AnalysisBackup b;
  b.state.Project = project;
  b.state.Files = files;
#define KELM_BACK_UP(name) b.state.name = name;
  KELM_STATE_TABLES(KELM_BACK_UP)
#undef KELM_BACK_UP
#define KELM_BACK_UP(name) b.name = name;
  KELM_BACKUP_ONLY(KELM_BACK_UP)
#undef KELM_BACK_UP
  return b;
}

// The members are written back in the same two lists as BackUpAnalysis uses, so a member added to
// either list is both kept and restored.
void RestoreAnalysis(const AnalysisBackup& b, VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  project = b.state.Project;
  files = b.state.Files;
#define KELM_RESTORE(name) name = b.state.name;
  KELM_STATE_TABLES(KELM_RESTORE)
#undef KELM_RESTORE
#define KELM_RESTORE(name) name = b.name;
  KELM_BACKUP_ONLY(KELM_RESTORE)
#undef KELM_RESTORE
}

}  // namespace kelm
