// The program's editor dialogs, plugged into the tree's edit operations.
#include "editors/content_editor.h"
#include "editors/content_type.h"
#include "editors/editor_dialogs.h"
#include "editors/page_layout_editor.h"
#include "editors/style_editor.h"
#include "editors/summary_dialog.h"
#include "editors/table_editor.h"

namespace kelm {

void InstallEditorDialogs() {
  EditorDialogs& e = Editors();
  e.editStyle = LoadEditStyle;
  e.styleToForm = GetPut_StyleToForm;
  e.editPageLayout = LoadEditPageLayout;
  e.pageLayoutToForm = GetPut_PageLayoutToForm;
  e.editTable = LoadEditTable;
  e.tableToForm = GetPut_TableToForm;
  e.editTopicContent = LoadEditTopicContent;
  e.topicContentToForm = GetPut_TopicContentToForm;
  e.contentType = LoadContentType;
  e.editTemplateInfo = LoadEditTemplateInfo;
}

}  // namespace kelm
