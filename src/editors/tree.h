// The layout tree of the main window.
#pragma once
#include <cstdint>
#include <string>

class QTreeWidget;

namespace kelm {

void LoadTreeView(QTreeWidget* tree, int32_t select);
// Reads (mode 0) or writes (mode 1) the tree's expanded state to the given INI file.
void GetPut_TreeStateToDisk(int mode, QTreeWidget* tree, const std::string& file);

}  // namespace kelm
