// Project files cannot be loaded yet.
#include "app/mainwindow.h"

namespace kelm {

int LoadFile(const std::string&) { return 0; }

}  // namespace kelm
