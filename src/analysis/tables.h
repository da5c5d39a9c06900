// The analysis tables: the live tables the scanner and the passes fill while an
// analysis runs (copied into the ProjectState afterwards), the item reference
// code, cross-reference lists and the per-letter type map.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/project_state.h"
#include "analysis/records.h"

namespace kelm {

// ---------------------------------------------------------------------------
// Live tables. Declaration tables are indexed from 0 with entry 0 unused; their
// counts are the project's Counts (namespace pc).

// Filled by the project reader.
extern std::vector<OLERefRec> ObjectRefs;       // 1-based
extern std::vector<OLERefRec> ReferenceRefs;    // 1-based
extern std::vector<RelatedDocRec> RelatedDocs;  // 1-based
extern std::vector<int32_t> ProjectFileKinds;   // Kind of each file (0 To FileCount)
extern NameTable ConditionTable;                // entry 0 "None"
extern int32_t ConditionCount;

// Name tables of the scanner (counts 23, 20, 24, 25; ExternalTypeTable its own).
extern NameTable ControlClassTable;
extern NameTable DLLNameTable;
extern NameTable DesignerClassTable;
extern NameTable DesignerObjectClassTable;
extern NameTable ExternalTypeTable;
extern int32_t ExternalTypeCount;

// Declaration tables.
extern std::vector<ControlRec> ControlTable;
extern std::vector<DesignerObjectRec> DesignerObjectTable;
extern std::vector<ConstRec> ConstantTable;
extern std::vector<VarRec> VariableTable;
extern std::vector<UdtRec> TypeTable;
extern std::vector<UdtRec> EnumTable;
extern std::vector<DeclareRec> DeclareTable;
extern std::vector<ProcRec> ProcTable;
extern std::vector<EventRec> EventTable;
extern std::vector<ComponentNameRec> ComponentNameTable;
extern std::vector<UdtMemberRec> TypeMemberTable;
extern std::vector<EnumMemberRec> EnumMemberTable;
extern std::vector<ParamRec> DeclareParamTable;
extern std::vector<ParamRec> ProcParamTable;
extern std::vector<ProcIndexRec> ProcIndexTable;
extern std::vector<int32_t> ProcReached;

// Local tables of routine reading.
extern std::vector<LabelRec> LabelTable;
extern std::vector<VarRec> LocalVariableTable;
extern std::vector<ConstRec> LocalConstantTable;
extern NameTable UnresolvedTable;
extern std::vector<LiteralRec> StringLiteralTable;
extern std::vector<LiteralRec> NumericLiteralTable;
extern std::vector<CollectionRec> CollectionTable;  // 1-based
extern int32_t NumCollections;

// Name-ordered indexes (1-based).
extern std::vector<int32_t> SortedControls, SortedProcs, SortedVariables, SortedConstants, SortedDeclares,
    SortedTypes, SortedEnums, SortedComponents, SortedEnumMembers;
// True once the scan has sorted the name tables.
extern bool NamesSorted;

// Per-file maps, component first.
extern FileMap FormControlMap, ProcMap, VariableMap, ConstantMap, DeclareMap, TypeMap, EnumMap, EventMap,
    DesignerObjectMap, ImplementsLineMap;

// Page and template files of DHTML designers.
extern std::vector<std::string> RelatedPageFiles;

// Object databases and type-library tables (filled by their loaders).
extern std::vector<ODFCatalogRec> ODFCatalog;  // 1-based
extern int32_t NumODFs;
extern int32_t VBVBAIndex;
extern std::vector<OLEMemberRec> OLECoClassTable, OLEDispinterfaceTable, OLEConstantGroupTable, OLEConstantTable,
    OLEProcedureTable;
extern int32_t NumOLECoClasses, NumOLEDispinterfaces, NumOLEConstantGroups, NumOLEConstants, NumOLEProcedures;
extern std::vector<int32_t> OLECoClassIndex, OLEDispinterfaceIndex, OLEConstantGroupIndex, OLEConstantIndex,
    OLEProcedureIndex;

// A copy of the project record taken at the start of an analysis, for messages and logs.
extern VBProjectRec ProcessingProject;

// Empties every live table of the analysis (as before a first analysis).
void ClearAnalysisTables();
// Empties the tables the evaluation passes and routine reading fill: parameters,
// members and the local tables.
void ClearEvaluationTables();

// ---------------------------------------------------------------------------
// Item codes and cross-reference lists.

constexpr size_t kXRefCap = 30721;
// Three characters of code 0.
extern const std::string XRefFullMarker;

// The index as two characters, high byte first. An index outside 1..65535
// raises error 6 (overflow): item codes cannot hold it.
std::string ItemIndexText(int32_t index);
// Kind character followed by ItemIndexText(index).
std::string ItemCode(int kind, int32_t index);
// Appends codeA to listA and codeB to listB, each unless its first occurrence
// starts at a code boundary, and only while the list is short of kXRefCap; a
// full list gets XRefFullMarker once.
void AddCrossReference(const std::string& codeA, const std::string& codeB, std::string& listA, std::string& listB);
// Appends one code to one list by the same rule.
void AppendCrossReference(const std::string& code, std::string& list);

// ---------------------------------------------------------------------------
// The per-letter type map (DefTypeMap): 27 characters, character k (1..26) the
// DataTypeCode of names beginning with letter k, character 27 that of names
// beginning with a character of code 128 or above.

constexpr size_t kDefTypeMapLen = 27;
// 27 characters of code 8 (Variant).
std::string DefaultDefTypeMap();
// texts[1..11] (by DataTypeCode) receive the letter ranges of the map, with the
// DefType word when withWords is set.
void DefTypeString(const std::string& map, std::array<std::string, 12>& texts, bool withWords);

// ---------------------------------------------------------------------------
// Name tables.

// Interns name (case-insensitive) and returns its id; count is the table's count.
int32_t IsOnTable(NameTable& table, int32_t& count, const std::string& name);
// Empties a name table: room for entries 0 to 10, count 0.
void ResetNameTable(NameTable& table, int32_t& count);

// A value for a 16-bit field; raises error 6 (overflow) when it does not fit.
int16_t ToInteger(int64_t value);

}  // namespace kelm
