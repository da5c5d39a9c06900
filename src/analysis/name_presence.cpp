/*
 * Maps each case-folded name to the tables that hold it and to its reserved-word answer, so token
 * resolution can skip the tables that cannot hold a name. Build fills the fold table and then the
 * map. Find, Of and ReservedWord fold a name the same way and read the map.
 */
#include "analysis/name_presence.h"

#include "analysis/odf.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "platform/cp1252.h"

namespace kelm::reading {

NamePresence::Entry& NamePresence::Add(std::string_view name) {
  std::string key(name);
  // Add reads fold_, so it works only after Build has filled the fold table.
  for (char& c : key) c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
  // A name met again reuses its entry, so its table bits add up.
  return entries_[key];
}

void NamePresence::Build() {
  for (int c = 0; c < 256; ++c) fold_[c] = cp1252::ToLower(static_cast<unsigned char>(c));
  entries_.clear();
  auto note = [this](std::string_view name, uint32_t table) {
    // Empty names are skipped, so none becomes a key.
    if (!name.empty()) Add(name).tables |= table;
  };
  auto names = [&note](const auto& table, uint32_t bit) {
    for (const auto& r : table) note(r.Name, bit);
  };
  names(ControlTable, kControlNames);
  names(ConstantTable, kConstantNames);
  names(EnumTable, kEnumNames);
  names(EnumMemberTable, kEnumMemberNames);
  names(VariableTable, kVariableNames);
  names(ProcTable, kProcedureNames);
  names(DeclareTable, kDeclareNames);
  names(ComponentNameTable, kComponentNames);
  names(TypeTable, kTypeNames);
  names(EventTable, kEventNames);
  for (const DesignerObjectRec& o : DesignerObjectTable) {
    note(o.Name, kDesignerObjectNames);
    // A designer object can be found by its name or its tag.
    note(o.Tag, kDesignerObjectNames);
  }
  for (const auto* table :
       {&OLECoClassTable, &OLEDispinterfaceTable, &OLEConstantGroupTable, &OLEConstantTable, &OLEProcedureTable})
    names(*table, kOLENames);
  for (const ODFCatalogRec& c : ODFCatalog) note(c.TypeLib, kOLENames);
  // The language library's name as written in code counts as an OLE name too.
  note(kLanguageLibraryInCode, kOLENames);
  // A name no word of the list equals is no reserved word; the others keep the list's answer.
  for (const std::string& word : ReservedWordList)
    if (!word.empty()) Add(word).reservedWord = IsReservedWord(word);
}

const NamePresence::Entry* NamePresence::Find(std::string_view name) const {
  key_.assign(name);
  for (char& c : key_) c = static_cast<char>(fold_[static_cast<unsigned char>(c)]);
  auto it = entries_.find(key_);
  // The pointer stays valid until the next Build clears the map.
  return it == entries_.end() ? nullptr : &it->second;
}

uint32_t NamePresence::Of(std::string_view name) const {
  const Entry* e = Find(name);
  // A name held only by ProcTable gives kProcedureNames, which is 32.
  return e ? e->tables : 0;
}

int32_t NamePresence::ReservedWord(std::string_view name) const {
  const Entry* e = Find(name);
  return e ? e->reservedWord : 0;
}

}  // namespace kelm::reading
