// Enumerations over the analysis: the ordered items of an Enumeration record
// (files, procedures, controls, identifiers, user-field values ...), the row
// items that belong to a topic's item, the consolidated identifier lists and the
// enumeration context from which every alias value reads its item.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "template/records.h"

namespace kelm {

// EnumerationKind.
namespace ek {
constexpr int32_t None = 0, File = 1, FileType = 2, FileUserField = 3, Procedure = 4, ProcType = 5, ProcScope = 6,
                  ProcTypeScope = 7, ProcUserField = 8, Control = 9, ControlType = 10, Identifier = 11,
                  IdentifierType = 12, IdentifierScope = 13, IdentifierTypeScope = 14, LocalIdentifier = 15,
                  OLEObject = 16;
}

// The enumeration context of template text expansion.
struct EnumX {
  int32_t Kind = 0;
  int32_t ItemIndex = 0;
  int32_t ControlIndex = 0;
  int32_t FileIndex = 0;
  int32_t ProcIndex = 0;
  int32_t IdentifierIndex = 0;
  int32_t UserFieldItem = 0;
  int32_t AutoJumps = 0;  // -1 while automatic jumps are allowed
};

// One identifier of ModuleIDs or LocalIDs. The texts of the source record
// (references, members, parameters, alias) are read from it through Source.
struct ConsolidatedID {
  int32_t Kind = 0;    // module: 0 constant, 1 variable, 2 Type, 3 Enum, 4 Declare; local: 0, 1, 2 label, 3 argument
  bool Local = false;  // an entry of LocalIDs
  int32_t Source = 0;  // index in the table of its kind
  int32_t Component = 0;
  int32_t Procedure = 0;
  std::string Name;
  int32_t DataType = 0;
  int32_t Scope = 0;
  int32_t Static = 0;
  int32_t WithEvents = 0;
  int32_t ArrayKind = 0;
  int32_t UseCount = 0;
  int32_t CondBlock = 0;
  int32_t MemberCount = 0;
  int32_t FirstMember = 0;
  int32_t DeclareKind = 0;
  int32_t DllId = 0;
};
extern std::vector<ConsolidatedID> ModuleIDs;  // 1-based
extern std::vector<ConsolidatedID> LocalIDs;   // 1-based

// The texts of an identifier's source record ("" where its kind has none).
std::string IDRefTo(const ConsolidatedID& id);
std::string IDRefBy(const ConsolidatedID& id);
std::string IDMemberText(const ConsolidatedID& id);
std::string IDParamText(const ConsolidatedID& id);
std::string IDAlias(const ConsolidatedID& id);
// The entry of ModuleIDs (local false) or LocalIDs; nullptr for an index that names none.
const ConsolidatedID* IDAt(bool local, int32_t index);

// names and indexes are filled 1..Count (element 0 unused); the result is Count.
int32_t ResolvedEnumerations(const Enumeration& e, std::vector<std::string>& names, std::vector<int32_t>& indexes);
int32_t ResolvedSubEnumerations(int32_t parentItem, const Enumeration& parent, const Enumeration& rows,
                                std::vector<std::string>& names, std::vector<int32_t>& indexes);
int32_t ConsolidateIDs(const Enumeration& e);
int32_t ConsolidateLocalIDs(const Enumeration& e);
// Fills the indexes of the context from its Kind and ItemIndex (the others are cleared first).
// A file type or procedure type item fills the first file or procedure of that type
// (none when the project has none), so that its aliases and tests read the type.
void FillOutEnumX(EnumX& x);

}  // namespace kelm
