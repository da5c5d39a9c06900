// The analysis of one documented project as it is kept with the project: the
// project record, its files, the dates and copies of the analysis tables. It is
// the unit stored in the binary VB data file, field by field in this order.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/records.h"

namespace kelm {

struct ProjectState {
  // 1. A reserved block the program never fills (zeros and an empty text), but
  // for the 20 characters of the save stamp: the mark a save writes into both the
  // VB data file and its project file, so that a loader can tell the two belong
  // together (empty in files of older saves).
  std::array<uint8_t, 32> ReservedA{};
  std::string ReservedText;
  std::array<uint8_t, 12> ReservedB{};
  std::string SaveStamp;
  std::array<uint8_t, 44> ReservedC{};
  // 2.-4. Dates (VB dates); DateAnalysed 0 means never analysed.
  double DateCreated = 0;
  double DateSaved = 0;
  double DateAnalysed = 0;
  // 5. A reserved block of 48 bytes.
  std::array<uint8_t, 48> ReservedD{};
  // 6., 7. The project and its files; the analysis works on these directly.
  VBProjectRec Project;
  std::vector<ProjectFileRec> Files;  // 1-based: Files[0] unused
  // 8., 9. OLE references (1-based).
  std::vector<OLERefRec> ObjectRefs;
  std::vector<OLERefRec> ReferenceRefs;
  // 10.-13. Name tables.
  NameTable ControlClassTable;
  NameTable ConditionTable;
  NameTable DLLNameTable;
  int32_t ConditionCount = 0;
  // 14.-29. Declaration tables (entry 0 unused).
  std::vector<ControlRec> ControlTable;
  std::vector<ProcRec> ProcTable;
  std::vector<ProcIndexRec> ProcIndexTable;
  std::vector<int32_t> ProcReached;
  std::vector<VarRec> VariableTable;
  std::vector<ConstRec> ConstantTable;
  std::vector<DeclareRec> DeclareTable;
  std::vector<ParamRec> DeclareParamTable;
  std::vector<UdtRec> TypeTable;
  std::vector<UdtMemberRec> TypeMemberTable;
  std::vector<UdtRec> EnumTable;
  std::vector<EnumMemberRec> EnumMemberTable;
  std::vector<EventRec> EventTable;
  std::vector<ComponentNameRec> ComponentNameTable;
  NameTable ExternalTypeTable;
  std::vector<ParamRec> ProcParamTable;
  // 30.-35. Local tables of routine reading.
  std::vector<LabelRec> LabelTable;
  std::vector<VarRec> LocalVariableTable;
  std::vector<ConstRec> LocalConstantTable;
  NameTable UnresolvedTable;
  std::vector<LiteralRec> StringLiteralTable;
  std::vector<LiteralRec> NumericLiteralTable;
  // 36.-52. Object databases and type-library tables.
  std::vector<ODFCatalogRec> ODFCatalog;
  std::vector<OLEMemberRec> OLECoClassTable;
  std::vector<OLEMemberRec> OLEDispinterfaceTable;
  std::vector<OLEMemberRec> OLEConstantGroupTable;
  std::vector<OLEMemberRec> OLEConstantTable;
  std::vector<OLEMemberRec> OLEProcedureTable;
  int32_t NumODFs = 0;
  int32_t NumOLECoClasses = 0;
  int32_t NumOLEDispinterfaces = 0;
  int32_t NumOLEConstantGroups = 0;
  int32_t NumOLEConstants = 0;
  int32_t NumOLEProcedures = 0;
  std::vector<int32_t> OLECoClassIndex;
  std::vector<int32_t> OLEDispinterfaceIndex;
  std::vector<int32_t> OLEConstantGroupIndex;
  std::vector<int32_t> OLEConstantIndex;
  std::vector<int32_t> OLEProcedureIndex;
  // 53.-61. Per-file maps, component first.
  FileMap FormControlMap;
  FileMap ProcMap;
  FileMap VariableMap;
  FileMap ConstantMap;
  FileMap DeclareMap;
  FileMap TypeMap;
  FileMap EnumMap;
  FileMap EventMap;
  FileMap ImplementsLineMap;
  // 62.-70. Name-ordered indexes (1-based: element 0 unused).
  std::vector<int32_t> SortedControls;
  std::vector<int32_t> SortedProcs;
  std::vector<int32_t> SortedVariables;
  std::vector<int32_t> SortedConstants;
  std::vector<int32_t> SortedDeclares;
  std::vector<int32_t> SortedTypes;
  std::vector<int32_t> SortedComponents;
  std::vector<int32_t> SortedEnums;
  std::vector<int32_t> SortedEnumMembers;
  // 71.-73. User fields and captured comments.
  LongArray3 UserFieldValueIndex;  // (level, item, field)
  std::vector<std::string> FileComments;  // 0 To FileCount
  std::vector<std::string> ProcComments;  // 0 To the number of procedures
};

}  // namespace kelm

namespace kelm {

// Copies the live analysis tables into state; with withProject the project
// record and the file list first.
void TransferProjectStateToType(const VBProjectRec& project, const std::vector<ProjectFileRec>& files,
                                ProjectState& state, int32_t withProject);
// The reverse copy, after a project with VB data was loaded.
void TransferProjectStateFromType(VBProjectRec& project, std::vector<ProjectFileRec>& files, const ProjectState& state,
                                  int32_t withProject);

// What a read of the project file and an analysis run change: the project
// record, its files and every live table, also those the ProjectState does not
// keep (their members are named as the live tables). Taken before a run and put
// back when the run ends without a result, so that the analysis kept before
// stays whole.
struct AnalysisBackup {
  ProjectState state;  // the project record, the files and the tables it keeps
  std::vector<RelatedDocRec> RelatedDocs;
  std::vector<int32_t> ProjectFileKinds;
  NameTable DesignerClassTable, DesignerObjectClassTable;
  int32_t ExternalTypeCount = 0;
  std::vector<DesignerObjectRec> DesignerObjectTable;
  std::vector<CollectionRec> CollectionTable;
  int32_t NumCollections = 0;
  std::vector<int32_t> SortedEnumMembers;
  bool NamesSorted = false;
  FileMap DesignerObjectMap;
  std::vector<std::string> RelatedPageFiles;
  int32_t VBVBAIndex = 0;
  std::string CurProjectName, CurProjectFile;
};
AnalysisBackup BackUpAnalysis(const VBProjectRec& project, const std::vector<ProjectFileRec>& files);
// Puts everything back as it was when the backup was taken.
void RestoreAnalysis(const AnalysisBackup& backup, VBProjectRec& project, std::vector<ProjectFileRec>& files);

}  // namespace kelm
