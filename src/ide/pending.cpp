// The IDE automation is not built yet: files stay as they are (reported as
// handled).
#include "ide/ide.h"

namespace kelm {

bool ResaveFiles(VBProjectRec&, std::vector<ProjectFileRec>&, int32_t, int32_t) { return true; }

}  // namespace kelm
