// The program's editor dialogs, plugged into the tree's edit operations.
#include "editors/content_editor.h"
#include "editors/content_type.h"
#include "editors/editor_dialogs.h"
#include "editors/enumeration_editor.h"
#include "editors/include_dialog.h"
#include "editors/insert_alias.h"
#include "editors/page_layout_editor.h"
#include "editors/section_editor.h"
#include "editors/style_editor.h"
#include "editors/summary_dialog.h"
#include "editors/table_editor.h"

namespace kelm {

// Fills the entry points of the tables Editors() and SectionDialogs() return with this module's
// dialog functions, so that the tree's edit operations can open the dialogs through them; each
// assignment only stores a function and calls nothing.
void InstallEditorDialogs() {
  EditorDialogs& e = Editors();
  e.editStyle = LoadEditStyle;
  e.styleToForm = GetPut_StyleToForm;
  e.editPageLayout = LoadEditPageLayout;
  e.pageLayoutToForm = GetPut_PageLayoutToForm;
  e.editTable = LoadEditTable;
  e.tableToForm = GetPut_TableToForm;
  e.editDocSection = LoadEditDocSection;
  e.docSectionToForm = GetPut_DocSectionToForm;
  e.editTopicContent = LoadEditTopicContent;
  e.topicContentToForm = GetPut_TopicContentToForm;
  e.contentType = LoadContentType;
  e.editTemplateInfo = LoadEditTemplateInfo;
  // The section editor's own sub-dialogs (enumeration, include and insert alias) go into a second
  // table, separate from the editors the tree opens directly.
  SectionSubDialogs& section = SectionDialogs();
  section.loadEnumerate = LoadEditEnumerate;
  section.enumerationToForm = GetPut_EnumerationToForm;
  section.enumerationKindChosen = EnumerationKindChosen;
  section.include = GetPut_Include;
  section.insertAlias = RunInsertAlias;
}

}  // namespace kelm
