// The layout tree shows nothing yet.
#include "editors/tree.h"

namespace kelm {

void LoadTreeView(QTreeWidget*, int32_t) {}
void GetPut_TreeStateToDisk(int, QTreeWidget*, const std::string&) {}

}  // namespace kelm
