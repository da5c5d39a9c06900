// The layout tree: node keys and what they decode to, the tree built from the
// default template and from templates with sorting and enumeration cases, the
// 21 images, the TreeState value, the snapshot and whole-branch expanding.
#include "editors/tree.h"

#include <QImage>
#include <set>

#include "core/shell.h"
#include "editors/tree_images.h"
#include "editors/tree_nodes.h"
#include "editors_testing.h"
#include "platform/dialogs.h"
#include "platform/ini.h"

namespace kelm {
namespace {

using testing::DumpTree;

// Each test builds a tree with LoadTreeView or by hand; the helpers read expansion by key or by
// 1-based position, the form the TreeState value in the state file uses.
class TreeTest : public testing::EditorsFixture {
 protected:
  // The keys of the expanded nodes, in collection order.
  std::vector<std::string> ExpandedKeys() {
    std::vector<std::string> keys;
    for (QTreeWidgetItem* n : TreeNodes(tree.get()).All())
      if (TreeNodes::Expanded(n)) keys.push_back(TreeNodes::Key(n));
    return keys;
  }
  // A chain of count nodes, each the only child of the one before.
  void Chain(int32_t count) {
    // Clearing first makes the chain's nodes positions 1 to count; node 1 has an empty parent key
    // and so sits at the top, and each later node hangs under the one before.
    TreeNodes nodes(tree.get());
    nodes.Clear();
    for (int32_t i = 1; i <= count; ++i)
      nodes.Add(i == 1 ? "" : "N" + std::to_string(i - 1), "N" + std::to_string(i), "node", "page");
  }
  std::vector<int32_t> ExpandedPositions() {
    std::vector<int32_t> positions;
    const TreeNodes nodes(tree.get());
    for (int32_t i = 1; i <= nodes.Count(); ++i)
      if (TreeNodes::Expanded(nodes.Item(i))) positions.push_back(i);
    return positions;
  }
  std::string StateFile() { return programDir->File("state.kmt"); }
  // The default of <missing> tells an absent value apart from an empty one.
  std::string StoredState() { return ini::ReadString(StateFile(), "General", "TreeState", "<missing>"); }
  void SetStoredState(const std::string& value) {
    ini::Write(StateFile(), "General", "TreeState", value);
    // Called after the write so the next read of the state file sees the value just written.
    ini::ForgetAll();
  }
};

TEST_F(TreeTest, KeysDecodeToTheirItems) {
  struct Case {
    std::string key;
    CTI cti;
  };
  // Group names decode to their group kind with item 0 and take trailing digits as the item,
  // matched without regard to case; K keys hold four-digit section, topic and item numbers.
  const Case cases[] = {
      {"Root", {node::Root, -1, -1, -1}},
      {"Formats", {node::Root, -1, -1, 0}},
      {"Sections", {node::Section, -1, -1, 0}},
      {"Summary", {node::Summary, -1, -1, 0}},
      {"Summary0", {node::Summary, -1, -1, 0}},
      {"Summary5", {node::Summary, -1, -1, 5}},
      {"Styles", {node::Style, -1, -1, 0}},
      {"Styles12", {node::Style, -1, -1, 12}},
      {"Page Layouts3", {node::PageLayout, -1, -1, 3}},
      {"Table Definitions", {node::TableDef, -1, -1, 0}},
      {"User Fields", {node::UserFields, -1, -1, -1}},
      {"K0002", {node::Section, 2, 0, -1}},
      {"K00020001", {node::Topic, 2, 1, -1}},
      {"K000200010007", {node::Content, 2, 1, 7}},
      {"sTyLeS4", {node::Style, -1, -1, 4}},
      // Keys no tree holds decode without harm.
      {"", {node::Root, -1, -1, -1}},
      {"Kxyzw", {node::Section, 0, 0, -1}},
  };
  for (const Case& c : cases) {
    // Every field starts at 99 so the check proves the decoder writes all four; its return value
    // is the kind.
    CTI cti{99, 99, 99, 99};
    EXPECT_EQ(TVNodeFromKey(c.key, cti), c.cti.Kind) << c.key;
    EXPECT_EQ(cti, c.cti) << c.key;
  }
  // A topic of 0 is still written but an item of 0 is dropped, and 12345 is written in full rather
  // than cut to four digits.
  EXPECT_EQ(TVNodeKeyString(3, -1, -1), "K0003");
  EXPECT_EQ(TVNodeKeyString(3, 0, -1), "K00030000");
  EXPECT_EQ(TVNodeKeyString(3, 1, 12), "K000300010012");
  EXPECT_EQ(TVNodeKeyString(3, 1, 0), "K00030001");
  EXPECT_EQ(TVNodeKeyString(12345, -1, -1), "K12345");
  // The key of every node of a built tree decodes to an item that names it again.
  LoadTreeView(tree.get(), -1);
  for (QTreeWidgetItem* n : TreeNodes(tree.get()).All()) {
    const std::string key = TreeNodes::Key(n);
    if (key == "Summary") continue;  // the group decodes as its field 0
    CTI cti;
    TVNodeFromKey(key, cti);
    EXPECT_EQ(TVNodeKeyFromCTI(cti), key);
  }
}

TEST_F(TreeTest, TheDefaultTemplateGivesItsTree) {
  LoadTreeView(tree.get(), -1);
  // The dump is compared with a golden file, and after the build only the root is expanded.
  testing::ExpectGolden("editors/default_tree.txt", DumpTree(tree.get()));
  EXPECT_EQ(ExpandedKeys(), (std::vector<std::string>{"Root"}));
  // A rebuild gives the same tree, numbered from 1 again.
  const std::string first = DumpTree(tree.get());
  LoadTreeView(tree.get(), -1);
  EXPECT_EQ(DumpTree(tree.get()), first);
}

TEST_F(TreeTest, FormatsSortByNameAndKeepTheirIndexes) {
  // Slot 0 stays unused; five styles are named from 1, with style 4 of type 2, which the tree
  // shows as (char), the others as (par).
  CurrentData.Styles.resize(6);
  const char* names[] = {"", "heading", "Normal", "Body", "normal", "body2"};
  for (int i = 1; i <= 5; ++i) {
    CurrentData.Styles[static_cast<size_t>(i)].Name = names[i];
    CurrentData.Styles[static_cast<size_t>(i)].StyleType = i == 4 ? 2 : 1;
  }
  CurrentData.Counts[cat::Styles] = 5;
  // An empty category, and a count larger than the items held.
  CurrentData.TableDefs.clear();
  CurrentData.Counts[cat::TableDefs] = 0;
  CurrentData.Counts[cat::PageLayouts] = 7;
  LoadTreeView(tree.get(), -1);
  const TreeNodes nodes(tree.get());
  std::vector<std::string> styles, layouts;
  // Children are walked with Child and Next, so the vectors hold tree order: keys keep their array
  // indexes while the order follows the names, compared without case.
  for (QTreeWidgetItem* n = TreeNodes::Child(nodes.Item("Styles")); n; n = TreeNodes::Next(n))
    styles.push_back(TreeNodes::Key(n) + " " + TreeNodes::Text(n));
  for (QTreeWidgetItem* n = TreeNodes::Child(nodes.Item("Page Layouts")); n; n = TreeNodes::Next(n))
    layouts.push_back(TreeNodes::Key(n));
  // The exchange sort is not stable: "normal" (4) ends before "Normal" (2).
  EXPECT_EQ(styles, (std::vector<std::string>{"Styles3 Body (par)", "Styles5 body2 (par)", "Styles1 heading (par)",
                                              "Styles4 normal (char)", "Styles2 Normal (par)"}));
  // Seven page layouts are claimed but only three nodes appear, and the emptied table definitions
  // get no children.
  EXPECT_EQ(layouts.size(), 3u);
  EXPECT_EQ(TreeNodes::Children(nodes.Item("Table Definitions")), 0);
  EXPECT_EQ(TreeNodes::Children(nodes.Item("User Fields")), 0);
}

TEST_F(TreeTest, SectionsShowTheirTopicsAndItems) {
  DocumentLayout& l = CurrentData.Layout;
  l.Sections.resize(3);
  // Slot 0 of Sections is unused; both the section count and the category count are set to 2.
  l.NumSections = CurrentData.Counts[cat::DocumentLayout] = 2;
  DocSection& plain = l.Sections[1];
  plain = DocSection{};
  plain.Name = "Plain";
  plain.Topics[0].Title = "Overview";
  plain.Topics[0].ContentCount = 2;
  // As the dump shows, kind 0 gives Text, 1 Table, 2 File and 3 Bitmap, and Detail picks the name
  // written after the kind.
  plain.Topics[0].Contents[1].Kind = 0;
  plain.Topics[0].Contents[1].Styles[1] = 5;
  // The CR LF pair is shown as a single bar in the node text, and the tab as one replacement
  // character.
  plain.Topics[0].Contents[1].Texts[0] = "Two\r\nlines\tand a tab";
  plain.Topics[0].Contents[2].Kind = 2;
  plain.Topics[0].Contents[2].Detail = 4;
  // Kept in the enumerated topic while the enumeration is off: not shown.
  plain.Topics[1].ContentCount = 1;
  DocSection& listed = l.Sections[2];
  listed = DocSection{};
  listed.Name = "Listed";
  // -1 turns enumeration on: topic 1 becomes Enumerated Topics with the Enum image, and topic 0 is
  // labelled Intro Topic.
  listed.Subtopics.Enabled = -1;
  listed.Topics[0].Title = "Intro";
  listed.Topics[1].Title = "[Name]";
  listed.Topics[1].ContentCount = 3;
  listed.Topics[1].Contents[1].Kind = 1;
  listed.Topics[1].Contents[1].Detail = 2;
  listed.Topics[1].Contents[2].Kind = 3;
  listed.Topics[1].Contents[2].Detail = 9;  // beyond the names: no detail
  listed.Topics[1].Contents[3].Kind = 1;
  // Detail 0, like the out-of-range 9 above, leaves the name after the kind empty, hence the
  // trailing space in the dump.
  listed.Topics[1].Contents[3].Detail = 0;
  LoadTreeView(tree.get(), -1);
  const std::string dump = DumpTree(tree.get());
  // Only the dump from node 31 on is compared; find locates the line break before it and adding 2
  // skips that break.
  EXPECT_EQ(dump.substr(dump.find("\r\n31 ") + 2),
            "31   Sections [partopenbook/partopenbook] Sections\r\n"
            "32     K0001 [openbook/openbook] S1: Plain\r\n"
            "33       K00010000 [pagelayout/pagelayout] Topic = \"Overview\"\r\n"
            "34         K000100000001 [text/text] C1: Text List = \"Two|lines\xBB" "and a tab\"\r\n"
            "35         K000100000002 [disk/disk] C2: File Procedure\r\n"
            "36     K0002 [openbook/openbook] S2: Listed\r\n"
            "37       K00020000 [pagelayout/pagelayout] Intro Topic = \"Intro\"\r\n"
            "38       K00020001 [Enum/Enum] Enumerated Topics = \"[Name]\"\r\n"
            "39         K000200010001 [Table/Table] C1: Table Files-by-Type\r\n"
            "40         K000200010002 [BMP/BMP] C2: Bitmap \r\n"
            "41         K000200010003 [Table/Table] C3: Table \r\n");
}

TEST_F(TreeTest, ATemplateWithoutItemsShowsItsGroupsOnly) {
  TemplateData empty;
  CurrentData = empty;
  LoadTreeView(tree.get(), -1);
  const TreeNodes nodes(tree.get());
  EXPECT_EQ(nodes.Count(), 14);  // root, summary and its 6 fields, formats and 4 categories, sections
  EXPECT_EQ(TreeNodes::Children(nodes.Item("Sections")), 0);
  EXPECT_EQ(TreeNodes::Text(nodes.Item("Summary5")), "RunMode = \"Nonstop (Include All Sections Coded for Inclusion)\"");
  // Counts that claim items the arrays do not hold show none of them.
  CurrentData.Counts[cat::Styles] = 4;
  CurrentData.Counts[cat::DocumentLayout] = 9;
  // Run mode 7 names no mode, so the Summary5 node shows empty quotes.
  CurrentData.Info.RunMode = 7;
  LoadTreeView(tree.get(), -1);
  EXPECT_EQ(TreeNodes(tree.get()).Count(), 14);
  EXPECT_EQ(TreeNodes::Text(TreeNodes(tree.get()).Item("Summary5")), "RunMode = \"\"");
}

TEST_F(TreeTest, TheImagesAreDrawnAndDifferent) {
  std::set<QByteArray> pictures;
  // Images are numbered 1 to 21; each must be a 16 by 16 pixmap with more than 30 of its 256
  // pixels not fully transparent.
  for (int32_t i = 1; i <= 21; ++i) {
    const QPixmap p = DocLayoutPixmap(i);
    ASSERT_FALSE(p.isNull()) << i;
    EXPECT_EQ(p.size(), QSize(16, 16)) << i;
    const QImage image = p.toImage().convertToFormat(QImage::Format_ARGB32);
    int painted = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_GT(painted, 30) << DocLayoutImageKey(i);
    // Pixels are compared as raw ARGB32 bytes, so the set holds 21 entries only if every picture
    // differs; key and number must also map back to each other.
    pictures.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    EXPECT_EQ(DocLayoutImageNumber(DocLayoutImageKey(i)), i);
    EXPECT_FALSE(DocLayoutIcon(DocLayoutImageKey(i)).isNull());
  }
  EXPECT_EQ(pictures.size(), 21u);
  // Numbers 0 and 22 fall outside 1 to 21 and give a null pixmap.
  EXPECT_TRUE(DocLayoutPixmap(0).isNull());
  EXPECT_TRUE(DocLayoutPixmap(22).isNull());
  EXPECT_TRUE(DocLayoutIcon("Book").isNull());  // keys compare exactly
}

TEST_F(TreeTest, TreeStateReadsPositionsAndSkipsTheRest) {
  struct Case {
    std::string value;
    std::vector<int32_t> expanded;
  };
  // Entries are 1-based positions: empty entries, 0, -4, 21 and overflowing values are skipped and
  // node 20 has no child, while &H5, 7x and a spaced 9 still give 5, 7 and 9, and 1e99 gives
  // nothing.
  const Case cases[] = {
      {"3,7", {3, 7}},
      {"3,,99,", {3}},
      {"  2,4,  ", {2, 4}},
      {"", {}},
      {"abc,-4,0,20,21,2147483648,99999999999999,1e99,&H5,7x, 9 ,", {5, 7, 9}},
      {std::string(5000, ','), {}},
  };
  for (const Case& c : cases) {
    Chain(20);  // node 20 has no child and so is never expanded
    SetStoredState(c.value);
    GetPut_TreeStateToDisk(0, tree.get(), StateFile());
    std::vector<int32_t> expected = c.expanded;
    EXPECT_EQ(ExpandedPositions(), expected) << c.value;
  }
}

TEST_F(TreeTest, TreeStateRoundTrip) {
  LoadTreeView(tree.get(), -1);
  const TreeNodes nodes(tree.get());
  // Summary0 has no children; the other four nodes are expanded on top of the root the build
  // already expanded.
  for (const char* key : {"Formats", "Styles", "K0004", "K00040001", "Summary0"}) nodes.Item(key)->setExpanded(true);
  const std::string expanded = DumpTree(tree.get());
  // Mode 1 writes: the value lists 1-based positions with a trailing comma, here 1,9,10,43,46 for
  // Root, Formats, Styles, K0004 and K00040001.
  GetPut_TreeStateToDisk(1, tree.get(), StateFile());
  ini::ForgetAll();
  // The childless summary field is not written as expanded.
  EXPECT_EQ(StoredState(), "1,9,10,43,46,");
  LoadTreeView(tree.get(), -1);
  GetPut_TreeStateToDisk(0, tree.get(), StateFile());
  EXPECT_EQ(DumpTree(tree.get()), expanded);
  EXPECT_EQ(ExpandedKeys(), (std::vector<std::string>{"Root", "Formats", "Styles", "K0004", "K00040001"}));
  // Nothing expanded writes an empty value, which reads back as nothing.
  for (QTreeWidgetItem* n : TreeNodes(tree.get()).All()) n->setExpanded(false);
  GetPut_TreeStateToDisk(1, tree.get(), StateFile());
  ini::ForgetAll();
  EXPECT_EQ(ini::ReadString(StateFile(), "General", "TreeState", ""), "");
  LoadTreeView(tree.get(), -1);
  GetPut_TreeStateToDisk(0, tree.get(), StateFile());
  // The root comes back expanded because the build expands it, not because the empty value lists
  // it.
  EXPECT_EQ(ExpandedKeys(), (std::vector<std::string>{"Root"}));
}

TEST_F(TreeTest, AFailedTreeStateWriteIsReported) {
  LoadTreeView(tree.get(), -1);
  // A write hook that fails every step; the failure must surface as a message box naming
  // GetPut_TreeStateToDisk, answered with Abort, which sets CancelFlag.
  ini::SetWriteFaultHook([](ini::WriteStep, const std::string&) { return false; });
  front.ExpectButton("GetPut_TreeStateToDisk", platform::mb::kAbort);
  GetPut_TreeStateToDisk(1, tree.get(), StateFile());
  // The hook is removed before the checks so later writes in the fixture go through.
  ini::SetWriteFaultHook(nullptr);
  EXPECT_TRUE(CancelFlag);
}

TEST_F(TreeTest, TheSnapshotCarriesStateAcrossARebuild) {
  LoadTreeView(tree.get(), -1);
  TreeNodes(tree.get()).Item("K0002")->setExpanded(true);
  TreeNodes(tree.get()).Item("Formats")->setExpanded(true);
  TreeNodes(tree.get()).SetSelectedItem(TreeNodes(tree.get()).Item("K00030000"));
  // Mode 0 takes the snapshot of expanded nodes and the selection by key; mode 1 after the rebuild
  // puts them back.
  GetPut_TVSnapshot(0, tree.get());
  // A section is added at the end; the tree is rebuilt.
  DocumentLayout& l = CurrentData.Layout;
  // Copying section 1 to the end makes it section 10, so the new node is K0010 and none of the
  // kept keys change.
  l.Sections.push_back(l.Sections[1]);
  l.NumSections = CurrentData.Counts[cat::DocumentLayout] = 10;
  LoadTreeView(tree.get(), -1);
  GetPut_TVSnapshot(1, tree.get());
  EXPECT_EQ(ExpandedKeys(), (std::vector<std::string>{"Root", "Formats", "K0002"}));
  EXPECT_EQ(TreeNodes::Key(TreeNodes(tree.get()).SelectedItem()), "K00030000");
  // TVSelectNewNode selects K0010, the node the snapshot did not hold.
  TVSelectNewNode(tree.get());
  EXPECT_EQ(TreeNodes::Key(TreeNodes(tree.get()).SelectedItem()), "K0010");
  // Selecting a key expands its parent and returns true; an unknown key returns false and leaves
  // the selection where it was.
  EXPECT_TRUE(TVSelectKey(tree.get(), "K00100000"));
  EXPECT_EQ(TreeNodes::Key(TreeNodes(tree.get()).SelectedItem()), "K00100000");
  EXPECT_TRUE(TreeNodes(tree.get()).Item("K0010")->isExpanded());
  EXPECT_FALSE(TVSelectKey(tree.get(), "K0011"));
  EXPECT_EQ(TreeNodes::Key(TreeNodes(tree.get()).SelectedItem()), "K00100000");
}

TEST_F(TreeTest, ABranchExpandsAndCollapsesWhole) {
  LoadTreeView(tree.get(), -1);
  const TreeNodes nodes(tree.get());
  const int32_t sections = nodes.Index(nodes.Item("Sections"));
  // Mode 0 expands every node of the branch below the given position and enables updates again
  // afterwards; nodes outside it, such as Formats, stay collapsed.
  TVExpandCollapseBranch(0, tree.get(), sections);
  EXPECT_TRUE(tree->updatesEnabled());
  int32_t expandable = 0, expanded = 0;
  for (QTreeWidgetItem* n : nodes.All()) {
    if (!TreeNodes::Key(n).starts_with("K") || TreeNodes::Children(n) == 0) continue;
    ++expandable;
    expanded += TreeNodes::Expanded(n) ? 1 : 0;
  }
  EXPECT_EQ(expanded, expandable);
  EXPECT_FALSE(TreeNodes::Expanded(nodes.Item("Formats")));
  // Mode 1 from position 1, the root, collapses the whole tree, root included, and a position past
  // the last node changes nothing.
  TVExpandCollapseBranch(1, tree.get(), 1);
  EXPECT_EQ(ExpandedKeys(), std::vector<std::string>{});
  TVExpandCollapseBranch(0, tree.get(), 999);  // no such node
  EXPECT_EQ(ExpandedKeys(), std::vector<std::string>{});
}

TEST_F(TreeTest, TheNodeCollectionNumbersNodesInTheOrderAdded) {
  TreeNodes nodes(tree.get());
  nodes.Add("", "A", "a", "book");
  nodes.Add("", "B", "b", "book");
  nodes.Add("A", "A1", "a1", "page", "page2");
  // Add gives nullptr for a key already used, even under another parent, and for a parent key the
  // collection lacks.
  EXPECT_EQ(nodes.Add("A", "B", "again", "page"), nullptr);  // a key is used once
  EXPECT_EQ(nodes.Add("Z", "Z1", "orphan", "page"), nullptr);
  const TreeNodes view(tree.get());
  EXPECT_EQ(view.Count(), 3);
  EXPECT_EQ(TreeNodes::Key(view.Item(3)), "A1");
  EXPECT_EQ(view.Index(view.Item("B")), 2);
  // Item numbers run from 1 to Count; 0 and 4 give nullptr.
  EXPECT_EQ(view.Item(0), nullptr);
  EXPECT_EQ(view.Item(4), nullptr);
  EXPECT_EQ(TreeNodes::Next(view.Item("A")), view.Item("B"));
  EXPECT_EQ(TreeNodes::FirstSibling(view.Item("B")), view.Item("A"));
  EXPECT_EQ(TreeNodes::SelectedImage(view.Item("A1")), "page2");
  view.Item("B")->setExpanded(true);
  EXPECT_FALSE(TreeNodes::Expanded(view.Item("B")));  // no children
}

}  // namespace
}  // namespace kelm
