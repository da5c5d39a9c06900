// Object database files and their catalogue.
#pragma once
#include <string>

namespace kelm {

// Loads (mode 0) the object-database catalogue from the settings file; false when
// the program cannot go on without it.
bool LoadODFCatalog(int mode, const std::string& file);

}  // namespace kelm
