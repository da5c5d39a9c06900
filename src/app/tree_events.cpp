// The tree's events and its edit menus: a clicked node becomes the current item,
// a right click opens the menu for its kind, a double click may open its editor,
// and a chosen entry runs the edit operation for the node's kind and rebuilds
// the tree when the template changed.
#include <QEvent>
#include <algorithm>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidget>

#include "app/main_client.h"
#include "app/mainwindow.h"
#include "app/option_commands.h"
#include "app/user_fields_dialog.h"
#include "core/files.h"
#include "core/shell.h"
#include "editors/edit_ops.h"
#include "editors/tree.h"
#include "editors/tree_nodes.h"
#include "platform/system.h"
#include "template/records.h"

namespace kelm {

namespace {

// The window slot of the user-fields window and its Values tab.
constexpr int32_t kUserFieldsValuesTab = 1;

bool IsFormatKind(int32_t kind) { return kind == node::Style || kind == node::PageLayout || kind == node::TableDef; }

// The content items of the topic cti names; 0 when it names none.
int32_t ContentCountOf(const CTI& cti) {
  const DocumentLayout& layout = CurrentData.Layout;
  if (cti.Section < 1 || cti.Section >= static_cast<int32_t>(layout.Sections.size()) || cti.Topic < 0 || cti.Topic > 1)
    return 0;
  return layout.Sections[static_cast<size_t>(cti.Section)].Topics[static_cast<size_t>(cti.Topic)].ContentCount;
}

}  // namespace

void MainWindow::NodeClick(QTreeWidgetItem* item) {
  if (!item) return;
  RunStep("frmKelm.tvDocLayout_NodeClick", [&] {
    cti_ = CTI{};
    TVNodeFromKey(TreeNodes::Key(item), cti_);
    CurrentCTI = cti_;
    // A node outside the sections leaves none current: 0, as the files keep it.
    CurrentData.Current[cat::DocumentLayout] = std::max(cti_.Section, 0);
  });
  SetUpTVEditMenu();
}

void MainWindow::SetUpTVEditMenu() {
  RunStep("frmKelm.SetUpTVEditMenu", [&] {
    const TreeNodes nodes(tree_);
    QTreeWidgetItem* selected = nodes.SelectedItem();
    TVEditMenuInput in;
    in.kind = cti_.Kind;
    in.section = cti_.Section;
    in.topic = cti_.Topic;
    in.item = cti_.Item;
    in.nodeText = TreeNodes::Text(selected);
    in.hasChildren = selected && TreeNodes::Children(selected) > 0;
    in.expanded = selected && TreeNodes::Expanded(selected);
    in.numSections = CurrentData.Layout.NumSections;
    in.contentCount = ContentCountOf(cti_);
    ApplyTVEditMenu(menus_, TVEditMenuFor(in));
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) TreeMouseUp();
        break;
      case QEvent::MouseMove:
        // The splitter's arrow does not stay over the tree.
        if (client_->cursor().shape() != Qt::ArrowCursor) client_->setCursor(Qt::ArrowCursor);
        break;
      default: break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::TreeMouseUp() {
  if (!TreeNodes(tree_).SelectedItem()) return;
  ShowPopup(IsFormatKind(cti_.Kind) ? menus_.popup2 : menus_.popup);
}

void MainWindow::ShowPopup(QMenu* menu) { menu->exec(QCursor::pos()); }

void MainWindow::TreeDoubleClick() {
  if (CurrentSettings().General[gen::DoubleClickEdit] != 0 && OKToEdit(cti_.Kind, cti_.Section, cti_.Topic, cti_.Item))
    TreeMenuClick(tvedit::Edit);
}

void MainWindow::TreeMenuClick(int index) {
  Steps steps("frmKelm.mnuTVEdit_Click");
  if (index == tvedit::Expand || index == tvedit::Collapse) {
    steps.Run([&] {
      const TreeNodes nodes(tree_);
      TVExpandCollapseBranch(index - tvedit::Expand, tree_, nodes.Index(nodes.SelectedItem()));
    });
    SetUpTVEditMenu();
    return;
  }
  if (index == tvedit::NewItem) return;
  bool changed = false;
  steps.Run([&] {
    GetPut_TVSnapshot(0, tree_);
    DataCache(0);
  }) && steps.Run([&] {
    switch (cti_.Kind) {
      case node::Summary: changed = EditTemplateInfoFromTV(0, cti_); break;
      case node::Section:
      case node::Topic: changed = EditSectionFromTV(index, cti_, 0); break;
      case node::Content: changed = EditContentFromTV(index, cti_, 0); break;
      case node::Style:
      case node::PageLayout:
      case node::TableDef: changed = EditFormatFromTV(index, cti_); break;
      case node::UserFields:
        CurrentSettings().Windows[slot::UserFields].LastTab = kUserFieldsValuesTab;
        ManageUserFields(2);
        break;
      default: break;
    }
    WaitMS(10);
  }) && changed && steps.Run([&] {
    UpdateTreeView();
    DataCache(2);
  });
}

void MainWindow::InsertMenuClick(int position) {
  Steps steps("frmKelm.mnuInsert_Click");
  bool changed = false;
  // The operation reports the node it inserted here.
  CTI inserted = cti_;
  steps.Run([&] { GetPut_TVSnapshot(0, tree_); }) && steps.Run([&] {
    switch (cti_.Kind) {
      case node::Section: changed = EditSectionFromTV(edit::New, inserted, position); break;
      case node::Content: changed = EditContentFromTV(edit::New, inserted, position); break;
      case node::Style:
      case node::PageLayout:
      case node::TableDef: changed = EditFormatFromTV(edit::New, inserted); break;
      default: break;
    }
    WaitMS(10);
  }) && changed && steps.Run([&] {
    UpdateTreeView();
    // The node the operation inserted, not merely the first new key.
    if (!TVSelectKey(tree_, TVNodeKeyFromCTI(inserted))) TVSelectNewNode(tree_);
    CurrentData.Changed[cat::DocumentLayout] = 1;
  });
}

void MainWindow::FormatMenuClick(int index) {
  Steps steps("frmKelm.mnuTVEditFormat_Click");
  if (index > tvedit::Separator7) {
    TreeMenuClick(index);
    return;
  }
  bool changed = false;
  steps.Run([&] { changed = EditFormatFromTV(index, cti_); }) && changed && steps.Run([&] {
    GetPut_TVSnapshot(0, tree_);
    UpdateTreeView();
  });
}

void MainWindow::UpdateTreeView() {
  RunStep("frmKelm.UpdateTreeView", [&] {
    platform::BusyCursor busy;
    tree_->hide();
    LoadTreeView(tree_, -1);
    GetPut_TVSnapshot(1, tree_);
    tree_->show();
    tree_->setFocus();
  });
}

}  // namespace kelm
