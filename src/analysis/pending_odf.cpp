// The object-database catalogue is not kept yet: there is nothing to load.
#include "analysis/odf.h"

namespace kelm {

bool LoadODFCatalog(int, const std::string&) { return true; }

}  // namespace kelm
