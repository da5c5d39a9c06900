// The expanded state of the layout tree: the TreeState value, the snapshot kept
// across a rebuild, the selection of a new node and whole-branch expanding.
#include <QTreeWidget>
#include <unordered_map>
#include <vector>

#include "core/errhandl.h"
#include "core/ini_access.h"
#include "editors/tree.h"
#include "editors/tree_nodes.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

constexpr const char* kStateSection = "General";
constexpr const char* kStateKey = "TreeState";
constexpr int32_t kStateBufferSize = 4096;

// The snapshot of the tree taken before an edit.
struct TreeSnapshot {
  std::string SelectedKey;
  int32_t SnapshotCount = 0;
  std::vector<std::string> SnapshotKeys;  // by position, from 0
  std::vector<bool> SnapshotExpanded;
};
TreeSnapshot Snapshot;

// How deep TVExpandCollapseBranch is nested.
int32_t BranchDepth = 0;

void ReadTreeState(const TreeNodes& nodes, const std::string& file) {
  std::string value = vb::Trim(GetINIStringDef(kStateSection, kStateKey, "", file, kStateBufferSize));
  if (value.empty()) return;
  if (value.back() != ',') value += ',';
  size_t start = 0;
  while (start < value.size()) {
    const size_t comma = value.find(',', start);
    const int32_t position = vb::CLngSat(vb::Val(std::string_view(value).substr(start, comma - start)));
    start = comma + 1;
    if (QTreeWidgetItem* node = nodes.Item(position)) TreeNodes::SetExpanded(node, true);
  }
}

void WriteTreeState(const TreeNodes& nodes, const std::string& file) {
  std::string value;
  for (int32_t i = 1; i <= nodes.Count(); ++i)
    if (TreeNodes::Expanded(nodes.Item(i))) value += std::to_string(i) + ",";
  PutINIString(kStateSection, kStateKey, value, file);
}

void ExpandCollapse(bool expand, QTreeWidgetItem* node) {
  TreeNodes::SetExpanded(node, expand);
  for (QTreeWidgetItem* child = TreeNodes::Child(node); child; child = TreeNodes::Next(child))
    ExpandCollapse(expand, child);
}

}  // namespace

void GetPut_TreeStateToDisk(int mode, QTreeWidget* tree, const std::string& file) {
  if (!tree) return;
  const TreeNodes nodes(tree);
  RunStep("GetPut_TreeStateToDisk", [&] {
    if (mode == 0) ReadTreeState(nodes, file);
    if (mode == 1) WriteTreeState(nodes, file);
  });
}

void GetPut_TVSnapshot(int action, QTreeWidget* tree) {
  if (!tree) return;
  const TreeNodes nodes(tree);
  if (action == 0) {
    Snapshot = TreeSnapshot{};
    Snapshot.SelectedKey = TreeNodes::Key(nodes.SelectedItem());
    for (QTreeWidgetItem* node : nodes.All()) {
      Snapshot.SnapshotKeys.push_back(TreeNodes::Key(node));
      Snapshot.SnapshotExpanded.push_back(TreeNodes::Expanded(node));
    }
    Snapshot.SnapshotCount = static_cast<int32_t>(Snapshot.SnapshotKeys.size());
    return;
  }
  if (action != 1 || Snapshot.SnapshotCount == 0) return;
  std::unordered_map<std::string, bool> expanded;
  for (size_t i = 0; i < Snapshot.SnapshotKeys.size(); ++i)
    expanded[Snapshot.SnapshotKeys[i]] = Snapshot.SnapshotExpanded[i];
  for (QTreeWidgetItem* node : nodes.All()) {
    const std::string key = TreeNodes::Key(node);
    auto found = expanded.find(key);
    if (found != expanded.end()) TreeNodes::SetExpanded(node, found->second);
    if (key == Snapshot.SelectedKey) nodes.SetSelectedItem(node);
  }
}

void TVSelectNewNode(QTreeWidget* tree) {
  if (!tree) return;
  const TreeNodes nodes(tree);
  std::unordered_map<std::string, bool> known;
  for (const std::string& key : Snapshot.SnapshotKeys) known[key] = true;
  for (QTreeWidgetItem* node : nodes.All()) {
    if (known.count(TreeNodes::Key(node)) == 0) {
      nodes.SetSelectedItem(node);
      return;
    }
  }
}

bool TVSelectKey(QTreeWidget* tree, const std::string& key) {
  if (!tree) return false;
  const TreeNodes nodes(tree);
  QTreeWidgetItem* node = nodes.Item(key);
  if (!node) return false;
  nodes.EnsureVisible(node);
  nodes.SetSelectedItem(node);
  return true;
}

void TVExpandCollapseBranch(int action, QTreeWidget* tree, int32_t index) {
  if (!tree) return;
  const TreeNodes nodes(tree);
  QTreeWidgetItem* node = nodes.Item(index);
  if (!node) return;
  if (BranchDepth == 0) nodes.SetVisible(false);
  ++BranchDepth;
  ExpandCollapse(action == 0, node);
  if (--BranchDepth == 0) nodes.SetVisible(true);
}

}  // namespace kelm
