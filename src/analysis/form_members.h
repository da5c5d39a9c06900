// The properties and methods of the object that a form, user control,
// property page or user document is: its own code names them bare (Caption,
// Refresh, Show, Move, Print ...), before any public name of a standard
// module. Nothing here fails.
#pragma once
#include <cstdint>
#include <string_view>

namespace kelm {

// True when the name (any letter case) is a property or method of the object of
// a component of the file kind (a form, user control, property page or user
// document; false for every other kind).
bool IsOwnObjectMember(std::string_view name, int32_t fileKind);

// True when the name (any letter case) is a built-in object of the code of a
// component of the file kind: UserControl, PropertyPage or UserDocument (the
// object the component is, by its kind's word) and, in all three, Ambient and
// Extender. Their members are the language's, never the project's.
bool IsBuiltInObjectName(std::string_view name, int32_t fileKind);

}  // namespace kelm
