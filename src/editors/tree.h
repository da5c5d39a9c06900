// The layout tree of the main window: the template being worked on (CurrentData)
// as a tree of keyed nodes, the current tree item a key decodes to, the expanded
// state kept across rebuilds (a snapshot in memory) and across runs (the
// TreeState value of an INI file), and the expanding of whole branches.
//
// Failures of LoadTreeView, TVTopicContentDisplayString and
// GetPut_TreeStateToDisk go to the error routine under their own names; an
// Abort leaves the routine with what was done so far.
#pragma once
#include <cstdint>
#include <string>

#include "template/records.h"

class QTreeWidget;

namespace kelm {

// TreeNodeKind: what a node stands for.
namespace node {
constexpr int32_t Root = 0;  // the root, the Formats group and any key not recognised
constexpr int32_t Summary = 1, Section = 2, Topic = 3, Content = 4, Style = 6, PageLayout = 7, TableDef = 8,
                  UserFields = 9;
}  // namespace node

// The current tree item: the node a key decodes to. Section is 1-based (-1 when
// not inside a section); Topic 0 the section's first topic, 1 its enumerated
// topic (-1 none); Item the 1-based content item or format item, or the summary
// field 0..5, 0 for a group node, -1 none.
struct CTI {
  int32_t Kind = node::Root;
  int32_t Section = -1;
  int32_t Topic = -1;
  int32_t Item = -1;
  bool operator==(const CTI&) const = default;
};

// The item the section and topic-content editors work on while they run.
extern CTI CurrentCTI;

// Clears the tree and builds it completely from CurrentData (every caller passes
// scope -1). Only the root is expanded afterwards.
void LoadTreeView(QTreeWidget* tree, int32_t scope);

// "K" and the section in four digits, then the topic in four digits unless it is
// -1, then the item in four digits when also item > 0: (3, 1, 12) gives
// "K000300010012". Numbers beyond four digits are written whole.
std::string TVNodeKeyString(int32_t section, int32_t topic, int32_t item);
// Decodes a key into cti and returns its kind; an unknown key gives kind 0.
int32_t TVNodeFromKey(const std::string& key, CTI& cti);
// The key of the node that cti names (the inverse of TVNodeFromKey).
std::string TVNodeKeyFromCTI(const CTI& cti);
// The text of a content item's node after "C", n, ": ".
std::string TVTopicContentDisplayString(const TopicContent& content);

// mode 0 reads the TreeState value of file's [General] section and expands the
// nodes at the positions it lists (positions beyond the tree and entries that
// are not numbers are skipped); mode 1 writes the positions of the expanded
// nodes, each followed by a comma. A write that fails is reported.
void GetPut_TreeStateToDisk(int mode, QTreeWidget* tree, const std::string& file);

// action 0 takes the snapshot (the selected key, every key with its expanded
// flag); 1 gives the rebuilt tree the remembered expanded flags and selection,
// node by key. Restoring before any snapshot does nothing.
void GetPut_TVSnapshot(int action, QTreeWidget* tree);
// Selects the first node, in collection order, whose key is not in the snapshot.
void TVSelectNewNode(QTreeWidget* tree);
// Selects the node of key and shows it; false, changing nothing, when there is none.
bool TVSelectKey(QTreeWidget* tree, const std::string& key);
// action 0 expands node index (1-based) and everything under it, any other
// action collapses them; the tree does not draw itself meanwhile.
void TVExpandCollapseBranch(int action, QTreeWidget* tree, int32_t index);

}  // namespace kelm
