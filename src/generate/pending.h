// Entry points of generation that later parts of the program provide: bitmaps
// in documents (the bitmap code), the section picker, and the alias values of counts, lists,
// references, keys, controls, identifiers and OLE references. Until they are
// built their stand-ins in pending.cpp yield nothing.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "generate/enumerations.h"
#include "template/records.h"

namespace kelm {

// The bitmap file name of a project file for a bitmap kind (0 design, 1 run time, 2 schematic); "" for none.
std::string BitmapFileName(int32_t file, int32_t kind);
// Shows the section picker with one line per section name, ticked as given; true on OK (ticked then holds the choice).
bool PickSections(const std::vector<std::string>& names, std::vector<bool>& ticked);

}  // namespace kelm
