// The node collection of a tree view as the layout tree addresses it: every node
// has a unique key, a text, an image key and a selected-image key, and a 1-based
// index in the order the nodes were added (a node added later than another has
// the higher index, wherever it stands in the tree). The collection is a view over
// the QTreeWidget: the nodes, keys and order live in the widget's items. A view
// reads them once; make a new view after another view or the widget itself
// changed the nodes.
//
// A node without children never counts as expanded, as in the tree views whose
// expanded state the TreeState value records.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace kelm {

class TreeNodes {
 public:
  explicit TreeNodes(QTreeWidget* tree);

  QTreeWidget* Tree() const { return tree_; }
  int32_t Count() const;
  // Node by 1-based index; nullptr outside 1..Count.
  QTreeWidgetItem* Item(int32_t index) const;
  // Node by key (exact comparison); nullptr when no node has it.
  QTreeWidgetItem* Item(const std::string& key) const;
  // The node's 1-based index; 0 for nullptr or a node of another tree.
  int32_t Index(const QTreeWidgetItem* node) const;
  // Every node in index order.
  std::vector<QTreeWidgetItem*> All() const;

  // Adds a node as the last child of the node keyed relative (a top-level node
  // when relative is empty) and returns it. Returns nullptr, adding nothing, when
  // key is empty or already used or relative names no node.
  QTreeWidgetItem* Add(const std::string& relative, const std::string& key, const std::string& text,
                       std::string_view image, std::string_view selectedImage = {});
  // Removes every node.
  void Clear();

  static std::string Key(const QTreeWidgetItem* node);
  static std::string Text(const QTreeWidgetItem* node);
  static std::string Image(const QTreeWidgetItem* node);
  static std::string SelectedImage(const QTreeWidgetItem* node);
  static bool Expanded(const QTreeWidgetItem* node);
  static void SetExpanded(QTreeWidgetItem* node, bool expanded);
  static int32_t Children(const QTreeWidgetItem* node);
  // The first child; nullptr when none.
  static QTreeWidgetItem* Child(const QTreeWidgetItem* node);
  // The next sibling; nullptr after the last.
  static QTreeWidgetItem* Next(const QTreeWidgetItem* node);
  static QTreeWidgetItem* FirstSibling(const QTreeWidgetItem* node);

  // Expands every ancestor of node and scrolls it into view.
  void EnsureVisible(QTreeWidgetItem* node) const;
  QTreeWidgetItem* SelectedItem() const;
  // Makes node the selected (and current) node; nullptr selects nothing.
  void SetSelectedItem(QTreeWidgetItem* node) const;
  // Whether the tree draws itself; off while a whole branch changes.
  bool Visible() const;
  void SetVisible(bool visible) const;

 private:
  void Build() const;

  QTreeWidget* tree_;
  mutable bool built_ = false;
  mutable std::vector<QTreeWidgetItem*> order_;
  mutable std::unordered_map<std::string, QTreeWidgetItem*> byKey_;
};

}  // namespace kelm
