// Which of the declaration tables hold a name at all, by its folded form: one
// hashed look-up that spares token resolution the binary searches of the
// tables that cannot hold the name. The tables must not change their names
// between Build and the look-ups (routine reading adds names only to the
// external type table, which is not covered). The reserved words' answers are
// kept too. Nothing here fails.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelm::reading {

// One bit per table.
enum NameTable : uint32_t {
  kControlNames = 1u << 0,
  kConstantNames = 1u << 1,
  kEnumNames = 1u << 2,
  kEnumMemberNames = 1u << 3,
  kVariableNames = 1u << 4,
  kProcedureNames = 1u << 5,
  kDeclareNames = 1u << 6,
  kComponentNames = 1u << 7,
  kTypeNames = 1u << 8,
  kDesignerObjectNames = 1u << 9,  // its name, or its tag
  kOLENames = 1u << 10,            // the OLE member tables and the libraries' names
  kEventNames = 1u << 11,
  // The tables of the project's own declarations.
  kProjectItemNames = kControlNames | kConstantNames | kEnumNames | kEnumMemberNames | kVariableNames |
                      kProcedureNames | kDeclareNames | kComponentNames | kTypeNames | kDesignerObjectNames |
                      kEventNames,
};

class NamePresence {
 public:
  // What is noted of one name.
  struct Entry {
    uint32_t tables = 0;       // the tables that hold it
    int32_t reservedWord = 0;  // what IsReservedWord answers for it
    // What IsOLEName answered for it, once asked (the OLE tables do not change
    // while routine reading runs); oleKind -1 while not asked.
    mutable int32_t oleIndex = 0, oleKind = -1;
  };
  // Notes the names the live tables hold, and the reserved words.
  void Build();
  // The entry of the name; nullptr for a name no table and no reserved word holds.
  const Entry* Find(std::string_view name) const;
  // The tables that hold the name (0 for none).
  uint32_t Of(std::string_view name) const;
  // What IsReservedWord answers for the name, from the notes.
  int32_t ReservedWord(std::string_view name) const;

 private:
  Entry& Add(std::string_view name);
  std::unordered_map<std::string, Entry> entries_;
  unsigned char fold_[256] = {};
  mutable std::string key_;  // the folded name of the last look-up
};

}  // namespace kelm::reading
