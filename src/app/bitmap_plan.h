// The bitmap check after an analysis and before a generation, the screen depth
// check before capturing, and the bitmap status report.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// Values of ManageBitmaps' when.
namespace bmpwhen {
constexpr int32_t AfterAnalysis = 0, BeforeGeneration = -1;
}

// Asks whether to make the bitmaps the template needs and are missing or out of
// date, and makes them on Yes. False only when the user cancelled.
bool ManageBitmaps(int32_t when);
// The same for needs already known from the template pre-pass.
bool ManageNeededBitmaps(int32_t when, std::array<bool, 3> need);
// The question ManageBitmaps asks after an analysis for the kinds to make.
std::string BitmapsAfterAnalysisQuestion(const std::array<bool, 3>& make);
// Before bitmaps of the needed kinds are made: warns of an unusual screen depth.
// False when the user stops.
bool CheckVideoColorDepth(const std::array<bool, 3>& need);
// The lines of the bitmap status report for the needed kinds (rebuilds
// BitmapFileTable when a project is loaded).
std::vector<std::string> BitmapStatusLines(const std::array<bool, 3>& need);
// Shows the bitmap status report in the generic list window, modally.
void BitmapStatusReport();

}  // namespace kelm
