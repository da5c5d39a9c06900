/*
 * Defines the live analysis tables and their counts, and the helpers that empty them, build item
 * codes, bound cross-reference lists, render the per-letter type map as DefType text and intern
 * names into name tables. ClearAnalysisTables empties the scanner's tables and calls
 * ClearEvaluationTables for the part that routine reading fills. An item code is a kind byte
 * followed by a two-byte index. A cross-reference list is a run of such three-byte codes, so a
 * match in it counts only at an offset divisible by three.
 */
#include "analysis/tables.h"

#include "analysis/vocabulary.h"
#include "platform/cp1252.h"
#include "platform/errors.h"

namespace kelm {

std::vector<OLERefRec> ObjectRefs;
std::vector<OLERefRec> ReferenceRefs;
std::vector<RelatedDocRec> RelatedDocs;
std::vector<int32_t> ProjectFileKinds;
NameTable ConditionTable;
int32_t ConditionCount = 0;

NameTable ControlClassTable;
NameTable DLLNameTable;
NameTable DesignerClassTable;
NameTable DesignerObjectClassTable;
NameTable ExternalTypeTable;
int32_t ExternalTypeCount = 0;

std::vector<ControlRec> ControlTable;
std::vector<DesignerObjectRec> DesignerObjectTable;
std::vector<ConstRec> ConstantTable;
std::vector<VarRec> VariableTable;
std::vector<UdtRec> TypeTable;
std::vector<UdtRec> EnumTable;
std::vector<DeclareRec> DeclareTable;
std::vector<ProcRec> ProcTable;
std::vector<EventRec> EventTable;
std::vector<ComponentNameRec> ComponentNameTable;
std::vector<UdtMemberRec> TypeMemberTable;
std::vector<EnumMemberRec> EnumMemberTable;
std::vector<ParamRec> DeclareParamTable;
std::vector<ParamRec> ProcParamTable;
std::vector<ProcIndexRec> ProcIndexTable;
std::vector<int32_t> ProcReached;

std::vector<LabelRec> LabelTable;
std::vector<VarRec> LocalVariableTable;
std::vector<ConstRec> LocalConstantTable;
NameTable UnresolvedTable;
std::vector<LiteralRec> StringLiteralTable;
std::vector<LiteralRec> NumericLiteralTable;
std::vector<CollectionRec> CollectionTable;
int32_t NumCollections = 0;

std::vector<int32_t> SortedControls, SortedProcs, SortedVariables, SortedConstants, SortedDeclares, SortedTypes,
    SortedEnums, SortedComponents, SortedEnumMembers;
bool NamesSorted = false;

FileMap FormControlMap, ProcMap, VariableMap, ConstantMap, DeclareMap, TypeMap, EnumMap, EventMap,
    DesignerObjectMap, ImplementsLineMap;

std::vector<std::string> RelatedPageFiles;

std::vector<ODFCatalogRec> ODFCatalog;
int32_t NumODFs = 0;
int32_t VBVBAIndex = 0;
std::vector<OLEMemberRec> OLECoClassTable, OLEDispinterfaceTable, OLEConstantGroupTable, OLEConstantTable,
    OLEProcedureTable;
int32_t NumOLECoClasses = 0, NumOLEDispinterfaces = 0, NumOLEConstantGroups = 0, NumOLEConstants = 0,
        NumOLEProcedures = 0;
std::vector<int32_t> OLECoClassIndex, OLEDispinterfaceIndex, OLEConstantGroupIndex, OLEConstantIndex,
    OLEProcedureIndex;

VBProjectRec ProcessingProject;

const std::string XRefFullMarker(3, '\0');

void ClearEvaluationTables() {
  DeclareParamTable.clear();
  TypeMemberTable.clear();
  EnumMemberTable.clear();
  ProcParamTable.clear();
  LabelTable.clear();
  LocalVariableTable.clear();
  LocalConstantTable.clear();
  UnresolvedTable.clear();
  StringLiteralTable.clear();
  NumericLiteralTable.clear();
}

void ClearAnalysisTables() {
  // Leaves the project reader's tables, the object-database and type-library tables and
  // ProcessingProject as they are.
  ConditionCount = 0;
  ConditionTable.clear();
  ControlClassTable.clear();
  DLLNameTable.clear();
  DesignerClassTable.clear();
  DesignerObjectClassTable.clear();
  ExternalTypeTable.clear();
  ExternalTypeCount = 0;
  ControlTable.clear();
  DesignerObjectTable.clear();
  ConstantTable.clear();
  VariableTable.clear();
  TypeTable.clear();
  EnumTable.clear();
  DeclareTable.clear();
  ProcTable.clear();
  EventTable.clear();
  ComponentNameTable.clear();
  ProcIndexTable.clear();
  ProcReached.clear();
  ClearEvaluationTables();
  CollectionTable.clear();
  NumCollections = 0;
  for (auto* v : {&SortedControls, &SortedProcs, &SortedVariables, &SortedConstants, &SortedDeclares, &SortedTypes,
                  &SortedEnums, &SortedComponents, &SortedEnumMembers})
    v->clear();
  NamesSorted = false;
  for (auto* m : {&FormControlMap, &ProcMap, &VariableMap, &ConstantMap, &DeclareMap, &TypeMap, &EnumMap, &EventMap,
                  &DesignerObjectMap, &ImplementsLineMap})
    m->clear();
  RelatedPageFiles.clear();
}

std::string ItemIndexText(int32_t index) {
  // Example: 300 gives the bytes 1 and 44 (300 = 1 * 256 + 44); 65535 gives 255 and 255.
  if (index < 1 || index > 65535) Raise(err::kOverflow);
  std::string text(2, '\0');
  text[0] = static_cast<char>(static_cast<unsigned char>(index / 256));
  text[1] = static_cast<char>(static_cast<unsigned char>(index % 256));
  return text;
}

std::string ItemCode(int kind, int32_t index) {
  // The cast keeps only the low byte of kind, so a code is always three characters long.
  return std::string(1, static_cast<char>(static_cast<unsigned char>(kind))) + ItemIndexText(index);
}

void AppendCrossReference(const std::string& code, std::string& list) {
  std::string candidate;
  // Below the cap the code itself is the candidate; at or past it only the marker is, and a list
  // that already ends with the marker returns. A list therefore ends at most one code and one
  // marker past kXRefCap.
  if (list.size() < kXRefCap) {
    candidate = code;
  } else {
    if (list.size() >= XRefFullMarker.size() &&
        list.compare(list.size() - XRefFullMarker.size(), XRefFullMarker.size(), XRefFullMarker) == 0)
      return;
    candidate = XRefFullMarker;
  }
  if (candidate.empty()) return;
  // Only the first match is checked: a match that straddles two codes, at an offset not divisible
  // by three, does not stop the append.
  size_t p = list.find(candidate);
  if (p != std::string::npos && p % 3 == 0) return;  // already there at a code boundary
  list += candidate;
}

void AddCrossReference(const std::string& codeA, const std::string& codeB, std::string& listA, std::string& listB) {
  AppendCrossReference(codeA, listA);
  AppendCrossReference(codeB, listB);
}

std::string DefaultDefTypeMap() { return std::string(kDefTypeMapLen, static_cast<char>(8)); }

void DefTypeString(const std::string& map, std::array<std::string, 12>& texts, bool withWords) {
  for (auto& t : texts) t.clear();
  // A map of any length other than 27 leaves every text empty.
  if (map.size() != kDefTypeMapLen) return;
  auto code = [&](size_t k) { return static_cast<unsigned char>(map[k]); };  // k 0-based
  auto prefix = [&](int j, std::string text) {
    if (!text.empty() && withWords && j >= 1 && j <= 11) text = DefTypeWords[j] + " " + text;
    return text;
  };
  // When the slot for characters 128 and above is Variant, letter ranges are built for each type;
  // otherwise the whole alphabet goes to the type of letter A.
  if (code(26) == 8) {
    for (int j = 1; j <= 11; ++j) {
      std::string runs;
      size_t k = 0;
      // Example: code 2 at A, B, C and F gives texts[2] = "A-C,F", preceded by DefTypeWords[2] and
      // a blank when withWords is set.
      while (k < 26) {
        if (code(k) != j) {
          ++k;
          continue;
        }
        size_t e = k;
        while (e + 1 < 26 && code(e + 1) == j) ++e;
        if (!runs.empty()) runs += ",";
        runs += static_cast<char>('A' + k);
        if (e > k) {
          runs += "-";
          runs += static_cast<char>('A' + e);
        }
        k = e + 1;
      }
      // A type that no letter has gets empty text, and prefix adds no word to empty text.
      texts[static_cast<size_t>(j)] = prefix(j, runs);
    }
  } else {
    int j = code(0);
    // Only codes 1 to 11 name a slot of texts; any other code leaves all texts empty.
    if (j >= 1 && j <= 11) texts[static_cast<size_t>(j)] = prefix(j, "A-Z");
  }
}

int32_t IsOnTable(NameTable& table, int32_t& count, const std::string& name) {
  // A count that does not fit the table (never set by the program) is taken as the table's size.
  if (count < 0) count = 0;
  // Example: count 40 on a table of size 11 is lowered to 10; an empty table gives 0.
  if (static_cast<size_t>(count) >= table.size()) count = table.empty() ? 0 : static_cast<int32_t>(table.size()) - 1;
  // Entries 1..count are searched one by one, entry 0 never. A hit raises UseCount up to INT16_MAX
  // and keeps the spelling stored first.
  for (int32_t i = 1; i <= count; ++i) {
    NameTableEntry& e = table[static_cast<size_t>(i)];
    if (cp1252::EqualsNoCase(e.Name, name)) {
      if (e.UseCount < INT16_MAX) ++e.UseCount;
      return e.Id;
    }
  }
  // A new name takes id count + 1. When that slot is past the end, the table grows to 11 entries
  // if it was empty, else by 10, so an id always equals its position.
  ++count;
  if (table.size() <= static_cast<size_t>(count)) table.resize(table.size() < 1 ? 11 : table.size() + 10);
  NameTableEntry& e = table[static_cast<size_t>(count)];
  e = NameTableEntry{};
  e.Name = name;
  e.Id = count;
  e.UseCount = 1;
  return e.Id;
}

void ResetNameTable(NameTable& table, int32_t& count) {
  // All 11 entries, entry 0 among them, are reset to defaults: room for ten names with none held.
  table.assign(11, NameTableEntry{});
  count = 0;
}

int16_t ToInteger(int64_t value) {
  // Example: 32768 and -32769 raise error 6; -32768 and 32767 pass unchanged.
  if (value < INT16_MIN || value > INT16_MAX) Raise(err::kOverflow);
  return static_cast<int16_t>(value);
}

}  // namespace kelm
