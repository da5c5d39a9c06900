// The scope lookups are not built yet: no name resolves.
#include "analysis/lookups.h"

namespace kelm {

int32_t IsType(const std::string&, int32_t) { return 0; }
int32_t IsEnum(const std::string&, int32_t) { return 0; }
int32_t IsComponentName(const std::string&) { return 0; }

}  // namespace kelm
