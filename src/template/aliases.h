// The alias table of the template text language and the resolution of a token
// (the text between two percent signs) to an alias, a level and a part.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace kelm {

struct AliasDef {
  std::string Prefix;  // empty in every slot
  std::string Name;
  std::string Abbrev;  // the short name, or empty
  std::string Spare;
  int32_t NameLen = 0;
  int32_t ScopeMask = 0;  // insert-alias dialog levels: 1 project, 2 file, 4 procedure, 8 identifier, 16 enumeration
  int32_t WidthCode = 0;
  int32_t NeedIndex = 0;  // entry of DataNeededFlags the alias sets (0 none)
};

constexpr int kNumAliases = 173;
// Slots 1..173 (0 unused); 77, 85 and 101 stay empty.
extern std::array<AliasDef, kNumAliases + 1> AliasTable;

// AliasLevel of a token.
namespace alevel {
constexpr int32_t Project = 0, File = 1, Procedure = 2, Identifier = 3, LocalIdentifier = 4, Control = 5, OLE = 6;
}

// Fills AliasTable (once; later calls change nothing).
void InitAliasTable();

// The slot of a token (1..173) or 0: a leading "proj", "file" or "proc", or else
// "ID", is removed, and the first slot whose name or short name equals the rest
// (without regard to case) is taken. No part is split off.
int32_t GetAliasIndex(const std::string& token);

// What the template-text expansion knows of the topic being written (its EnumX).
struct TokenContext {
  int32_t Kind = 0;  // EnumerationKind of the topic
  bool HasFile = false;
  bool HasProcedure = false;
  bool HasIdentifier = false;
  bool HasControl = false;
};

// The resolution of one token; the value itself is the expansion's.
struct ResolvedToken {
  enum class Outcome {
    Empty,          // an empty token: an empty text
    EnumUserField,  // a topic enumerating user fields: UserField is the field the token names
    TemplateValue,  // an enumeration or template alias named whole: Slot
    Alias,          // Slot at Level, with Part (the text after the first ".")
    ItemUserField,  // an unlisted name at file or procedure level naming a user field of that level
    Literal,        // no value: Text is the text to put out
  };
  Outcome Result = Outcome::Empty;
  int32_t Level = 0;
  int32_t Slot = 0;
  int32_t UserField = 0;  // 1-based field of UserFields(0) (file level) or (1) (procedure level)
  std::string Name;       // the alias name looked up (prefix and part removed)
  std::string Part;
  std::string Text;
};

// Resolves a token as the expansion does: user-field topics first, then the
// level from the token's prefix or the topic's kind, the level checks against
// the context, the part after ".", the slot, and the user-field fallback.
// The user-field names are those of CurrentData.
ResolvedToken ResolveAliasToken(const std::string& token, const TokenContext& context);

}  // namespace kelm
