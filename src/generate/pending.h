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

// The lines of the RTF picture of a ".bmp" file; flags(i) non-zero marks a line continued without a line break.
int32_t RTFStringFromBitmap(const std::string& path, std::vector<std::string>& lines, std::vector<int32_t>& flags,
                            int32_t mode);
// Shows the section picker with one line per section name, ticked as given; true on OK (ticked then holds the choice).
bool PickSections(const std::vector<std::string>& names, std::vector<bool>& ticked);

}  // namespace kelm
