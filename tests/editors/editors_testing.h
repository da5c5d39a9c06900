// Aids of the editor tests: a test environment holding the default template in
// CurrentData, a tree to build, and a dump of a tree's nodes.
#pragma once
#include <QTreeWidget>
#include <memory>
#include <string>

#include "template/records.h"
#include "testing.h"

namespace kelm::testing {

// ProgramFixture plus: CurrentData holds the default template, built by the
// default-template routine into the program folder; tree is an empty tree view.
class EditorsFixture : public ProgramFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<QTreeWidget> tree;
};

// EditorsFixture with the program's own editor dialogs (and the section editor's
// sub-dialogs) installed, taken away again at the end.
class InstalledEditorsFixture : public EditorsFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// One line per node in collection order: index, depth, key, image, selected
// image, "+" when expanded, and the text; lines end with CR LF.
std::string DumpTree(QTreeWidget* tree);

// Whether two templates are the same: the same counts, current items and
// changed flags, and the same text when written as template files.
bool SameTemplate(const TemplateData& a, const TemplateData& b);

}  // namespace kelm::testing
