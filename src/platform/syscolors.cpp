#include "platform/syscolors.h"

#include <array>
#include <cstdlib>

namespace kelm::platform {
namespace {

constexpr int32_t RGB(int32_t r, int32_t g, int32_t b) { return r + 256 * g + 65536 * b; }

// Indexes as the platform numbers them: scroll bar, desktop, active caption ...
constexpr std::array<int32_t, 31> kScheme = {
    RGB(192, 192, 192),  // 0 scroll bar
    RGB(0, 128, 128),    // 1 desktop
    RGB(0, 0, 128),      // 2 active caption
    RGB(128, 128, 128),  // 3 inactive caption
    RGB(192, 192, 192),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(0, 0, 0),        // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(255, 255, 255),  // 9 caption text
    RGB(192, 192, 192),  // 10 active border
    RGB(192, 192, 192),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application workspace
    RGB(0, 0, 128),      // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(192, 192, 192),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(192, 192, 192),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(0, 0, 0),        // 21 3-D dark shadow
    RGB(223, 223, 223),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(192, 192, 192),  // 25 (unused)
    RGB(0, 0, 255),      // 26 hot-tracked item
    RGB(16, 132, 208),   // 27 gradient of the active caption
    RGB(181, 181, 181),  // 28 gradient of the inactive caption
    RGB(49, 106, 197),   // 29 menu highlight
    RGB(236, 233, 216),  // 30 menu bar
};

}  // namespace

bool IsSystemColor(int64_t color) { return std::llabs(color) >= 16777216; }

int32_t SystemColor(int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(kScheme.size()) ? kScheme[static_cast<size_t>(index)] : 0;
}

int32_t ResolveColor(int64_t color) {
  if (IsSystemColor(color)) return SystemColor(static_cast<int32_t>(static_cast<uint64_t>(color) & 0xFF));
  return static_cast<int32_t>(color);
}

}  // namespace kelm::platform
