// The program's editor dialogs, plugged into the tree's edit operations.
#include "editors/editor_dialogs.h"

namespace kelm {

void InstallEditorDialogs() {
  [[maybe_unused]] EditorDialogs& e = Editors();
}

}  // namespace kelm
