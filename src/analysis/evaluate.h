// What the evaluation passes offer beside their entry points (passes.h).
#pragma once
#include <cstdint>
#include <string>

namespace kelm {

// Raises by 1 the use count of each constant that the text names, as seen from
// the component (no cross reference); a name that is no constant of the project
// but a type-library constant raises that one's count. A text holding "(" is
// read from after its first "(" to before its last ")". Errors reach the caller.
void CountConstantRefs(const std::string& text, int32_t component);

}  // namespace kelm
