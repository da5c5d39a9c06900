// Scope lookups of names in the declaration tables. Each returns a table index,
// or 0 when the name does not resolve.
#pragma once
#include <cstdint>
#include <string>

namespace kelm {

int32_t IsType(const std::string& name, int32_t component);
int32_t IsEnum(const std::string& name, int32_t component);
int32_t IsComponentName(const std::string& name);

}  // namespace kelm
