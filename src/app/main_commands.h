// What the main window's Generate and Bitmaps commands hand over, worked out
// without a window.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "generate/generation_setup.h"  // GenerateOutputFiles

namespace kelm {

// The bitmap kinds (0 design time, 1 run time, 2 schematic) a Bitmaps menu entry
// generates and the template needs (dataNeeded(4 + kind)); none for any other entry.
std::array<bool, 3> BitmapKindsNeeded(int index, const std::array<int16_t, 7>& dataNeeded);

}  // namespace kelm
