// The aids declared in editors_testing.h.
#include <cstdlib>

#include "core/shell.h"
#include "editors/editor_dialogs.h"
#include "editors/section_editor.h"
#include "editors/tree_nodes.h"
#include "editors_testing.h"
#include "template/aliases.h"
#include "template/files.h"
#include "template/vocabulary.h"

namespace kelm::testing {

void EditorsFixture::SetUp() {
  ProgramFixture::SetUp();
  InitChoiceLists();
  InitAliasTable();
  DefaultsFile = programDir->File("Defaults.ini");
  GetPut_DefaultData(0, CurrentData, "");
  tree = std::make_unique<QTreeWidget>();
}

void EditorsFixture::TearDown() {
  tree.reset();
  DefaultsFile.clear();
  ProgramFixture::TearDown();
}

void InstalledEditorsFixture::SetUp() {
  EditorsFixture::SetUp();
  Editors() = EditorDialogs{};
  SectionDialogs() = SectionSubDialogs{};
  InstallEditorDialogs();
}

void InstalledEditorsFixture::TearDown() {
  Editors() = EditorDialogs{};
  SectionDialogs() = SectionSubDialogs{};
  EditorsFixture::TearDown();
}

std::string DumpTree(QTreeWidget* tree) {
  const TreeNodes nodes(tree);
  std::string out;
  for (int32_t i = 1; i <= nodes.Count(); ++i) {
    QTreeWidgetItem* node = nodes.Item(i);
    int depth = 0;
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) ++depth;
    out += std::to_string(i) + " " + std::string(static_cast<size_t>(depth) * 2, ' ') + TreeNodes::Key(node) + " [" +
           TreeNodes::Image(node) + "/" + TreeNodes::SelectedImage(node) + "]" +
           (TreeNodes::Expanded(node) ? " +" : "") + " " + TreeNodes::Text(node) + "\r\n";
  }
  return out;
}

bool SameTemplate(const TemplateData& a, const TemplateData& b) {
  if (a.Counts != b.Counts || a.Current != b.Current || a.Changed != b.Changed) return false;
  TempDir dir;
  TemplateData first = a, second = b;
  GetPut_DataToDisk(1, first, dir.File("a.kmt"), kTemplateFile, 0, 0);
  GetPut_DataToDisk(1, second, dir.File("b.kmt"), kTemplateFile, 0, 0);
  const std::string text = dir.Read("a.kmt");
  return !text.empty() && text == dir.Read("b.kmt");
}

}  // namespace kelm::testing
