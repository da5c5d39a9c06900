// The program's editor dialogs, plugged into the tree's edit operations.
#include "editors/editor_dialogs.h"
#include "editors/page_layout_editor.h"

namespace kelm {

void InstallEditorDialogs() {
  EditorDialogs& e = Editors();
  e.editPageLayout = LoadEditPageLayout;
  e.pageLayoutToForm = GetPut_PageLayoutToForm;
}

}  // namespace kelm
