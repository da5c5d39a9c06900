// The system colours a colour value can name: a value of 16,777,216 or more
// (in absolute value) stands for the system colour whose index is its low byte.
// The values are those of the classic Windows scheme, so output does not depend
// on the desktop it runs on.
#pragma once
#include <cstdint>

namespace kelm::platform {

// True when the colour value names a system colour.
bool IsSystemColor(int64_t color);
// The RGB value (red + 256 green + 65536 blue) of system colour index (0..30); 0 for other indexes.
int32_t SystemColor(int32_t index);
// A colour value with a system colour resolved to its RGB value.
int32_t ResolveColor(int64_t color);

}  // namespace kelm::platform
