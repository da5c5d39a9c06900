// The Visual Basic IDE as the analysis uses it: resaving binary sources.
#pragma once
#include <cstdint>
#include <vector>

#include "analysis/records.h"

namespace kelm {

// Resaves the project's files through the IDE: format 1 text, any other binary.
// True when every file was handled.
bool ResaveFiles(VBProjectRec& project, std::vector<ProjectFileRec>& files, int32_t format, int32_t binaryFiles);

}  // namespace kelm
