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

int32_t IsConstant(const std::string& name, int32_t component);
int32_t IsType(const std::string& name, int32_t component);
// component 0: any.
int32_t IsVariable(const std::string& name, int32_t component);
int32_t IsDeclare(const std::string& name, int32_t component, int32_t condition);
// component 0: any.
int32_t IsProcedure(const std::string& name, int32_t component, int32_t condition);
int32_t IsEnum(const std::string& name, int32_t component);
// enumIndex 0: any enum.
int32_t IsEnumMember(const std::string& name, int32_t enumIndex, int32_t component);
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
