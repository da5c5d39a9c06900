// The scope lookups are not built yet: no name resolves.
#include "analysis/lookups.h"

namespace kelm {

int32_t IsConstant(const std::string&, int32_t) { return 0; }
int32_t IsType(const std::string&, int32_t) { return 0; }
int32_t IsVariable(const std::string&, int32_t) { return 0; }
int32_t IsDeclare(const std::string&, int32_t, int32_t) { return 0; }
int32_t IsProcedure(const std::string&, int32_t, int32_t) { return 0; }
int32_t IsEnum(const std::string&, int32_t) { return 0; }
int32_t IsEnumMember(const std::string&, int32_t, int32_t) { return 0; }
int32_t IsTypeMember(const std::string&, int32_t) { return 0; }
int32_t IsControl(const std::string&, int32_t) { return 0; }
int32_t IsComponentName(const std::string&) { return 0; }
int32_t IsEvent(const std::string&, int32_t, int32_t) { return 0; }
bool IsDesignerObject(const std::string&, int32_t) { return false; }
int32_t IsExternalTypeName(const std::string&) { return 0; }
int32_t IsOLEName(const std::string&, int32_t&) { return 0; }

}  // namespace kelm
