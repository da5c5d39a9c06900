#include "analysis/name_presence.h"

#include "analysis/tables.h"
#include "platform/cp1252.h"

namespace kelm::reading {

namespace {

void FoldPresenceKey(std::string_view name, std::string& key) {
  key.assign(name);
  for (char& c : key) c = static_cast<char>(cp1252::ToLower(static_cast<unsigned char>(c)));
}

}  // namespace

void NamePresence::Add(std::string_view name, uint32_t table) {
  if (name.empty()) return;
  std::string key;
  FoldPresenceKey(name, key);
  tables_[key] |= table;
}

void NamePresence::Build() {
  tables_.clear();
  auto names = [this](const auto& table, uint32_t bit) {
    for (const auto& r : table) Add(r.Name, bit);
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
    Add(o.Name, kDesignerObjectNames);
    Add(o.Tag, kDesignerObjectNames);
  }
  for (const auto* table :
       {&OLECoClassTable, &OLEDispinterfaceTable, &OLEConstantGroupTable, &OLEConstantTable, &OLEProcedureTable})
    names(*table, kOLENames);
  for (const ODFCatalogRec& c : ODFCatalog) Add(c.TypeLib, kOLENames);
}

uint32_t NamePresence::Of(std::string_view name) const {
  FoldPresenceKey(name, key_);
  auto it = tables_.find(key_);
  return it == tables_.end() ? 0 : it->second;
}

}  // namespace kelm::reading
