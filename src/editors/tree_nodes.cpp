#include "editors/tree_nodes.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

#include "editors/tree_images.h"
#include "platform/cp1252.h"

namespace kelm {

namespace {

// Where a node keeps what the collection knows of it.
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
constexpr int kSerialRole = Qt::UserRole + 3;
// The tree's count of nodes added since it was last cleared.
constexpr const char* kSerialProperty = "kelmNodeSerial";

std::string Stored(const QTreeWidgetItem* node, int role) {
  return node ? cp1252::FromQString(node->data(0, role).toString()) : std::string();
}

}  // namespace

TreeNodes::TreeNodes(QTreeWidget* tree) : tree_(tree) {}

void TreeNodes::Build() const {
  if (built_) return;
  built_ = true;
  order_.clear();
  byKey_.clear();
  if (!tree_) return;
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) order_.push_back(*it);
  std::stable_sort(order_.begin(), order_.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return a->data(0, kSerialRole).toLongLong() < b->data(0, kSerialRole).toLongLong();
  });
  for (QTreeWidgetItem* node : order_) byKey_.emplace(Key(node), node);
}

int32_t TreeNodes::Count() const {
  Build();
  return static_cast<int32_t>(order_.size());
}

QTreeWidgetItem* TreeNodes::Item(int32_t index) const {
  Build();
  if (index < 1 || index > static_cast<int32_t>(order_.size())) return nullptr;
  return order_[static_cast<size_t>(index - 1)];
}

QTreeWidgetItem* TreeNodes::Item(const std::string& key) const {
  Build();
  auto found = byKey_.find(key);
  return found == byKey_.end() ? nullptr : found->second;
}

int32_t TreeNodes::Index(const QTreeWidgetItem* node) const {
  Build();
  auto found = std::find(order_.begin(), order_.end(), node);
  return found == order_.end() || !node ? 0 : static_cast<int32_t>(found - order_.begin()) + 1;
}

std::vector<QTreeWidgetItem*> TreeNodes::All() const {
  Build();
  return order_;
}

QTreeWidgetItem* TreeNodes::Add(const std::string& relative, const std::string& key, const std::string& text,
                                std::string_view image, std::string_view selectedImage) {
  if (!tree_ || key.empty() || Item(key)) return nullptr;
  QTreeWidgetItem* parent = nullptr;
  if (!relative.empty()) {
    parent = Item(relative);
    if (!parent) return nullptr;
  }
  const qlonglong serial = tree_->property(kSerialProperty).toLongLong() + 1;
  tree_->setProperty(kSerialProperty, serial);
  auto* node = new QTreeWidgetItem();
  node->setText(0, cp1252::ToQString(text));
  node->setData(0, kKeyRole, cp1252::ToQString(key));
  node->setData(0, kImageRole, cp1252::ToQString(std::string(image)));
  node->setData(0, kSelectedImageRole, cp1252::ToQString(std::string(selectedImage)));
  node->setData(0, kSerialRole, serial);
  QIcon icon = DocLayoutIcon(image);
  if (!selectedImage.empty() && selectedImage != image) {
    const int32_t number = DocLayoutImageNumber(selectedImage);
    if (number != 0) icon.addPixmap(DocLayoutPixmap(number), QIcon::Selected);
  }
  node->setIcon(0, icon);
  if (parent)
    parent->addChild(node);
  else
    tree_->addTopLevelItem(node);
  order_.push_back(node);
  byKey_.emplace(key, node);
  return node;
}

void TreeNodes::Clear() {
  if (tree_) {
    tree_->clear();
    tree_->setProperty(kSerialProperty, 0);
  }
  order_.clear();
  byKey_.clear();
  built_ = true;
}

std::string TreeNodes::Key(const QTreeWidgetItem* node) { return Stored(node, kKeyRole); }
std::string TreeNodes::Text(const QTreeWidgetItem* node) {
  return node ? cp1252::FromQString(node->text(0)) : std::string();
}
std::string TreeNodes::Image(const QTreeWidgetItem* node) { return Stored(node, kImageRole); }
std::string TreeNodes::SelectedImage(const QTreeWidgetItem* node) { return Stored(node, kSelectedImageRole); }

bool TreeNodes::Expanded(const QTreeWidgetItem* node) {
  return node && node->childCount() > 0 && node->isExpanded();
}

void TreeNodes::SetExpanded(QTreeWidgetItem* node, bool expanded) {
  if (node) node->setExpanded(expanded);
}

int32_t TreeNodes::Children(const QTreeWidgetItem* node) { return node ? node->childCount() : 0; }

QTreeWidgetItem* TreeNodes::Child(const QTreeWidgetItem* node) {
  return node && node->childCount() > 0 ? node->child(0) : nullptr;
}

QTreeWidgetItem* TreeNodes::Next(const QTreeWidgetItem* node) {
  if (!node) return nullptr;
  if (QTreeWidgetItem* parent = node->parent()) {
    const int i = parent->indexOfChild(const_cast<QTreeWidgetItem*>(node));
    return i + 1 < parent->childCount() ? parent->child(i + 1) : nullptr;
  }
  QTreeWidget* tree = node->treeWidget();
  if (!tree) return nullptr;
  const int i = tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(node));
  return i + 1 < tree->topLevelItemCount() ? tree->topLevelItem(i + 1) : nullptr;
}

QTreeWidgetItem* TreeNodes::FirstSibling(const QTreeWidgetItem* node) {
  if (!node) return nullptr;
  if (QTreeWidgetItem* parent = node->parent()) return parent->child(0);
  QTreeWidget* tree = node->treeWidget();
  return tree ? tree->topLevelItem(0) : nullptr;
}

void TreeNodes::EnsureVisible(QTreeWidgetItem* node) const {
  if (!node) return;
  for (QTreeWidgetItem* p = node->parent(); p; p = p->parent()) p->setExpanded(true);
  if (tree_) tree_->scrollToItem(node);
}

QTreeWidgetItem* TreeNodes::SelectedItem() const { return tree_ ? tree_->currentItem() : nullptr; }

void TreeNodes::SetSelectedItem(QTreeWidgetItem* node) const {
  if (!tree_) return;
  if (!node) {
    tree_->clearSelection();
    tree_->setCurrentItem(nullptr);
    return;
  }
  tree_->setCurrentItem(node);
  node->setSelected(true);
}

bool TreeNodes::Visible() const { return tree_ && tree_->updatesEnabled(); }

void TreeNodes::SetVisible(bool visible) const {
  if (tree_) tree_->setUpdatesEnabled(visible);
}

}  // namespace kelm
