// Scope lookups of names in the declaration tables. Each returns a table index,
// or 0 when the name does not resolve. Names compare without regard to case.
#pragma once
#include <cstdint>
#include <string>

namespace kelm {

// The OLE table a name found by IsOLEName belongs to.
namespace olekind {
constexpr int32_t Library = 0, CoClass = 1, Dispinterface = 2, ConstantGroup = 3, Constant = 4, Procedure = 5;
}

// Which declarations a look-up of a name from a component may find, by the
// language's rule of names: an unqualified name is first one of the
// component's own declarations (of any scope), else a public one of a
// standard module (public enums, and their members, of any component count
// there too); a public procedure, variable or constant of a class, form,
// user control or other object module is reached only as a member of an
// object of it.
enum class Reach {
  Visible,  // the component's own, else the global ones: an unqualified name
  Own,      // the component's own only
  Global,   // the public ones of the standard modules (and the public enums)
  Member,   // the public members of the component: a name after "object."
  Object,   // a public member of any object module (component not looked at)
};

int32_t IsConstant(const std::string& name, int32_t component, Reach reach = Reach::Visible);
int32_t IsType(const std::string& name, int32_t component);
// component 0: any.
int32_t IsVariable(const std::string& name, int32_t component, Reach reach = Reach::Visible);
int32_t IsDeclare(const std::string& name, int32_t component, int32_t condition, Reach reach = Reach::Visible);
// component 0: any.
int32_t IsProcedure(const std::string& name, int32_t component, int32_t condition, Reach reach = Reach::Visible);
int32_t IsEnum(const std::string& name, int32_t component, Reach reach = Reach::Visible);
// enumIndex 0: any enum.
int32_t IsEnumMember(const std::string& name, int32_t enumIndex, int32_t component, Reach reach = Reach::Visible);
// True for the file kinds whose public procedures and variables are members
// of their objects (forms, user controls, property pages, documents,
// designers, classes).
bool IsObjectModuleKind(int32_t fileKind);
int32_t IsTypeMember(const std::string& name, int32_t typeIndex);
// component 0: any.
int32_t IsControl(const std::string& name, int32_t component);
// The ComponentNameTable index, equal to the file's index in the file list.
int32_t IsComponentName(const std::string& name);
// Searches count entries of EventTable from first on.
int32_t IsEvent(const std::string& name, int32_t first, int32_t count);
// The index in DesignerObjectTable of the object of that name that a designer
// component holds (its use is counted); 0 when it holds none.
int32_t IsDesignerObject(const std::string& name, int32_t component);
int32_t IsExternalTypeName(const std::string& name);
// The index in the OLE table named by kind (an olekind value; kind is written
// only when something is found): a loaded library's catalogue index, or an entry
// of the coclass, dispinterface, constant group, constant or procedure table.
int32_t IsOLEName(const std::string& name, int32_t& kind);

}  // namespace kelm
