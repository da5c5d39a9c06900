// What the main window's Generate and Bitmaps commands hand over, worked out
// without a window.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace kelm {

// The bitmap kinds (0 design time, 1 run time, 2 schematic) a Bitmaps menu entry
// generates and the template needs (dataNeeded(4 + kind)); none for any other entry.
std::array<bool, 3> BitmapKindsNeeded(int index, const std::array<int16_t, 7>& dataNeeded);

// The output files the Generate command proposes: the document in the Documents
// folder and the help project in the Hypertext folder, each named after the
// documented project, with the path aliases expanded.
std::array<std::string, 2> GenerateOutputFiles();

}  // namespace kelm
