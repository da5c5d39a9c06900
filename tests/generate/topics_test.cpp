// The topic table: entries in writing order, contents entries, keywords (a
// Friend procedure's among them), context strings, automatic-jump targets,
// need flags and footnotes.
#include "generate/topics.h"

#include "generate/genstate.h"
#include "generate/render.h"
#include "generate_testing.h"

namespace kelm {
namespace {

class TopicsTest : public testing::GenerateFixture {
 protected:
  // Clears every section's Selected flag and then marks only the listed indexes with -1, the value
  // that makes a section count as chosen in SectionInclusion; the indexes go straight into
  // Sections, so each must already exist.
  void Select(std::initializer_list<int32_t> sections) {
    for (DocSection& s : CurrentData.Layout.Sections) s.Include.Selected = 0;
    for (int32_t s : sections) CurrentData.Layout.Sections[s].Include.Selected = -1;
  }
  // Joins a topic's fields with "|" in a fixed order (section, IsMain, EnumKind, ItemIndex, Title,
  // ContextString, JumpCode, IndexKeywords), so "5|-1|4|0|Procedure Summaries||Procs|" reads as
  // section 5's main topic, kind 4, item 0, with no context string yet.
  static std::string Entry(int32_t k) {
    const HelpTopic& t = HelpTopics[k];
    return std::to_string(t.SectionIndex) + "|" + std::to_string(t.IsMain) + "|" + std::to_string(t.EnumKind) + "|" +
           std::to_string(t.ItemIndex) + "|" + t.Title + "|" + t.ContextString + "|" + t.JumpCode + "|" +
           t.IndexKeywords;
  }
};

TEST_F(TopicsTest, DocumentTableListsTopicsInWritingOrder) {
  // The jump code set here turns up as the JumpCode of section 5's main topic and of each of its
  // procedure entries.
  CurrentData.Layout.Sections[5].JumpCode = "Procs";
  // Marking procedure 8 as a duplicate name adds a keyword qualified by its module,
  // "(modMain)Add", as Entry(20) shows.
  CurrentData.Project.ProcTable[8].DupCount = 1;
  ASSERT_TRUE(SetSelectedSections());
  // PreprocessRTF returns the number of topics it wrote, which is also NumHelpTopics; the table is
  // read from index 1.
  ASSERT_EQ(PreprocessRTF(true), 44);
  EXPECT_EQ(NumHelpTopics, 44);
  EXPECT_EQ(Entry(1), "1|-1|0|0|Demo Technical Documentation|||");
  EXPECT_EQ(Entry(4), "3|0|2|1|Form Files|||Form");
  EXPECT_EQ(Entry(6), "3|0|2|7|Module Files|||Module");
  EXPECT_EQ(Entry(8), "4|0|1|1|frmMain|||frmMain.frm;Forms");
  EXPECT_EQ(Entry(10), "4|0|1|3|CCounter|||CCounter.cls;Classes");
  EXPECT_EQ(Entry(11), "4|0|1|4|modMain|||modMain.bas;Modules");
  EXPECT_EQ(Entry(12), "5|-1|4|0|Procedure Summaries||Procs|");
  EXPECT_EQ(Entry(19), "5|0|4|7|Main Summary||Procs|Main;Sub;Public Sub");
  EXPECT_EQ(Entry(20), "5|0|4|8|Add Summary||Procs|Add;(modMain)Add;Function;Public Function");
  EXPECT_EQ(Entry(13), "5|0|4|1|Form_Load Summary||Procs|Form_Load;Event;Private Event");
  // The sections over code files list the modules too.
  EXPECT_EQ(Entry(26), "6|0|1|4|modMain Crossreference|||modMain.bas;Modules");
  EXPECT_EQ(Entry(34), "8|0|1|4|modMain Declarations|||modMain.bas;Modules");
  // Context strings stay empty until MakeCIDS runs; it builds "C", a four-digit topic number, "_"
  // and the title with spaces turned to "_", e.g. topic 19 "Main Summary" becomes
  // "C0019_Main_Summary".
  MakeCIDS();
  EXPECT_EQ(HelpTopics[8].ContextString, "C0008_frmMain");
  EXPECT_EQ(HelpTopics[19].ContextString, "C0019_Main_Summary");
}

// A Friend procedure's keyword names its scope as Friend (CCounter's Increment, a MethodSub).
TEST_F(TopicsTest, AFriendProcedureIsKeyedAsFriend) {
  CurrentData.Project.ProcTable[6].Friend = -1;
  ASSERT_TRUE(SetSelectedSections());
  ASSERT_GT(PreprocessRTF(true), 0);
  int32_t found = 0;
  // The procedure can have entries in several sections, so every topic is scanned and each match
  // is checked.
  for (int32_t k = 1; k <= NumHelpTopics; ++k)
    if (HelpTopics[k].EnumKind == ek::Procedure && HelpTopics[k].ItemIndex == 6) {
      EXPECT_EQ(HelpTopics[k].IndexKeywords, "Increment;MethodSub;Friend MethodSub") << Entry(k);
      ++found;
    }
  EXPECT_GT(found, 0);
}

TEST_F(TopicsTest, SingleContentsTopicStandsBeforeItsSection) {
  GenerationMode = kHypertext;
  // Contents topics need Hypertext mode; mode 1 asks for a single topic, and InsertBefore 2 puts
  // it ahead of section 2, giving it section -1, context string Contents0 and jump code Contents2.
  CurrentData.Settings.Output.Contents[cnt::ContentsTopic] = 1;
  CurrentData.Settings.Output.Contents[cnt::InsertBefore] = 2;
  Select({1, 2});
  ASSERT_EQ(PreprocessRTF(true), 3);
  EXPECT_EQ(Entry(1), "1|-1|0|0|Demo Technical Documentation|||");
  EXPECT_EQ(Entry(2), "-1|-1|-1|0|Contents|Contents0|Contents2|");
  EXPECT_EQ(Entry(3), "2|-1|0|0|Demo Overview|||");
  // The contents go nowhere when their section is not in the run.
  CurrentData.Settings.Output.Contents[cnt::InsertBefore] = 3;
  // With only sections 1 and 2 selected, a contents topic bound to section 3 is dropped, leaving
  // the two section topics.
  EXPECT_EQ(PreprocessRTF(true), 2);
  // And Document runs have no contents entries.
  GenerationMode = kDocument;
  CurrentData.Settings.Output.Contents[cnt::InsertBefore] = 1;
  EXPECT_EQ(PreprocessRTF(true), 2);
}

TEST_F(TopicsTest, ExpandedContentsTopics) {
  GenerationMode = kHypertext;
  // Mode 2 writes several contents topics before section 1; the later ones are titled with a
  // counter in parentheses and take the section numbers 4 and 5 in their context strings.
  CurrentData.Settings.Output.Contents[cnt::ContentsTopic] = 2;
  CurrentData.Settings.Output.Contents[cnt::InsertBefore] = 1;
  Select({1, 4, 5});
  // Three contents topics come first, followed by the topics of sections 1, 4 and 5.
  ASSERT_EQ(PreprocessRTF(true), 3 + 1 + 5 + 10);
  EXPECT_EQ(Entry(1), "-1|-1|-1|0|Contents|Contents0|Contents1|");
  EXPECT_EQ(Entry(2), "-1|-1|-1|0|Contents (1)|Contents4|Contents2|");
  EXPECT_EQ(Entry(3), "-1|-1|-1|0|Contents (2)|Contents5|Contents3|");
  EXPECT_EQ(Entry(4), "1|-1|0|0|Demo Technical Documentation|||");
}

TEST_F(TopicsTest, ContextStrings) {
  HelpTopics.assign(5, HelpTopic{});
  HelpTopics[1].Title = "Form1 (Main)";
  HelpTopics[2].Title = "";
  // Each space, backslash and brace becomes "_", while the byte \xE9 is kept, giving
  // "Caf\xE9___x__".
  HelpTopics[3].Title = "Caf\xE9 \\{x\\}";
  HelpTopics[4].Title = "kept";
  // A context string that is already set is left unchanged by MakeCIDS.
  HelpTopics[4].ContextString = "Contents0";
  NumHelpTopics = 4;
  MakeCIDS();
  EXPECT_EQ(HelpTopics[1].ContextString, "C0001_Form1__Main_");
  EXPECT_EQ(HelpTopics[2].ContextString, "C0002_");
  EXPECT_EQ(HelpTopics[3].ContextString, "C0003_Caf\xE9___x__");
  EXPECT_EQ(HelpTopics[4].ContextString, "Contents0");
  // Past 9999 the topic number simply grows wider than four digits ("C10001").
  HelpTopics.assign(10002, HelpTopic{});
  HelpTopics[10001].Title = "Last";
  MakeCIDS();
  EXPECT_EQ(HelpTopics[10001].ContextString, "C10001_Last");
}

TEST_F(TopicsTest, AutomaticJumpTargets) {
  MakeCIDS();
  // With no section marked, the defaults are sections 4, 4 and 5.
  EXPECT_EQ(AutoJumpTargets, (std::array<int32_t, 3>{4, 4, 5}));  // the first file and procedure sections
  // Once sections carry DefaultTarget -1, the last marked one wins, so 8 takes the place of 6 in
  // the first two targets.
  CurrentData.Layout.Sections[6].DefaultTarget = -1;
  CurrentData.Layout.Sections[8].DefaultTarget = -1;
  CurrentData.Layout.Sections[9].DefaultTarget = -1;
  MakeCIDS();
  EXPECT_EQ(AutoJumpTargets, (std::array<int32_t, 3>{8, 8, 9}));  // the last marked ones
  // Zero AutoJumps settings switch every target off, giving 0.
  CurrentData.Settings.Output.AutoJumps = {0, 0, 0};
  MakeCIDS();
  EXPECT_EQ(AutoJumpTargets, (std::array<int32_t, 3>{0, 0, 0}));
}

TEST_F(TopicsTest, NeedFlags) {
  // Runs PreprocessRTF without building topics and reads need flags 1 to 6 as a string of 0s and
  // 1s.
  auto needs = [] {
    PreprocessRTF(false);
    std::string s;
    for (int i = 1; i <= 6; ++i) s += DataNeededFlags[static_cast<size_t>(i)] != 0 ? '1' : '0';
    return s;
  };
  EXPECT_EQ(needs(), "101000");  // the default template: local counts and comments
  DocumentLayout& l = CurrentData.Layout;
  // Replaces the layout with one blank section at index 1, so only this item's text is scanned.
  l.NumSections = 1;
  l.Sections.resize(2);
  DocSection& s = l.Sections[1];
  s = DocSection{};
  s.Topics[0].Title = "plain";
  s.Topics[0].ContentCount = 1;
  TopicContent& item = s.Topics[0].Contents[1];
  // Text after the %'% comment marker is not scanned for tokens, so %ProcCallTree% sets nothing.
  item.Texts[1] = "%'% %ProcCallTree% in a comment";
  EXPECT_EQ(needs(), "100000");
  // The token that follows an %IF NZ% condition is scanned and sets flag 3.
  item.Texts[1] = "%IF NZ%%FileComments%";
  EXPECT_EQ(needs(), "001000");
  item.Texts[1] = "%IF %FileComments%% the condition is not scanned";
  EXPECT_EQ(needs(), "000000");
  item.Texts[1] = "";
  // An item of Kind 3 sets one flag per Detail: 0 sets flag 4 ("000100") and 2 sets flag 6
  // ("000001").
  for (int32_t kind : {0, 1, 2}) {
    item.Kind = 3;
    item.Detail = kind;
    EXPECT_EQ(needs(), std::string(static_cast<size_t>(3 + kind), '0') + "1" + std::string(static_cast<size_t>(2 - kind), '0'));
  }
  // A token that is a user field of the enumerated level sets only the user-field need.
  item = TopicContent{};
  UserField& uf = CurrentData.UserFields[0];
  uf.Count = 1;
  uf.Names = {"", "Comments"};
  s.Subtopics.Enabled = -1;
  s.Subtopics.Kind = 3;
  s.Topics[1].Title = "%Comments%";
  EXPECT_EQ(needs(), "010000");
  // At enumerated level 1, %Comments% is not the level's user field and sets flag 3, the same one
  // the FileComments token sets.
  s.Subtopics.Kind = 1;
  EXPECT_EQ(needs(), "001000");
  // Sections not in the run count too.
  s.Include.Selected = 0;
  EXPECT_EQ(needs(), "001000");
}

TEST_F(TopicsTest, Footnotes) {
  HelpTopics.assign(2, HelpTopic{});
  HelpTopic& t = HelpTopics[1];
  t.Title = "frmMain";
  t.ContextString = "C0001_frmMain";
  t.JumpCode = "Files";
  t.IndexKeywords = "frm{Main}.frm;Forms";
  NumHelpTopics = 1;
  // Footnote's first argument picks the mark: 0 is $ with the number and title, 1 is # with the
  // context string, 2 is K with keywords, 3 is + with a browse code.
  EXPECT_EQ(Footnote(0, 1), "{\\up $}{\\footnote $ <0001> frmMain}");
  EXPECT_EQ(Footnote(1, 1), "{\\up #}{\\footnote # C0001_frmMain}");
  // The K keywords join title, jump code and IndexKeywords with ";", and braces are escaped with a
  // backslash.
  EXPECT_EQ(Footnote(2, 1), "{\\up K}{\\footnote K frmMain;Files;frm\\{Main\\}.frm;Forms}");
  EXPECT_EQ(Footnote(3, 1), "{\\up +}{\\footnote + KELM:0001}");
  t.NoBrowse = -1;
  t.IndexKeywords.clear();
  // NoBrowse -1 leaves the browse code empty.
  EXPECT_EQ(Footnote(3, 1), "{\\up +}{\\footnote + }");
  EXPECT_EQ(Footnote(2, 1), "{\\up K}{\\footnote K frmMain;Files}");
  // Empty keywords are left out: a section without a jump code, an item without a name.
  t.JumpCode.clear();
  EXPECT_EQ(Footnote(2, 1), "{\\up K}{\\footnote K frmMain}");
  t.IndexKeywords = ";Forms";
  EXPECT_EQ(Footnote(2, 1), "{\\up K}{\\footnote K frmMain;Forms}");
  t.Title.clear();
  EXPECT_EQ(Footnote(2, 1), "{\\up K}{\\footnote K Forms}");
  // Topic 2 is above NumHelpTopics, and its footnote comes out empty.
  EXPECT_EQ(Footnote(1, 2), "");
}

TEST_F(TopicsTest, SectionInclusion) {
  DocSection& s = CurrentData.Layout.Sections[2];
  EXPECT_TRUE(IsSectionIncluded(2, false));
  // Output 2 leaves the section out of Document runs but keeps it in Hypertext runs.
  s.Include.Output = 2;
  EXPECT_FALSE(IsSectionIncluded(2, false));
  GenerationMode = kHypertext;
  EXPECT_TRUE(IsSectionIncluded(2, false));
  // With the test active, "%IF DO%" fails in a Hypertext run and "%IF HO%" passes.
  s.Include.Test = "%IF DO%yes";
  s.Include.TestActive = -1;
  EXPECT_FALSE(IsSectionIncluded(2, false));
  s.Include.Test = "%IF HO%yes";
  EXPECT_TRUE(IsSectionIncluded(2, false));
  // With any section selected, the selection decides.
  CurrentData.Layout.Sections[3].Include.Selected = -1;
  // Passing true lets the selection decide, so section 2 is out while section 3, the selected one,
  // is in.
  EXPECT_FALSE(IsSectionIncluded(2, true));
  EXPECT_TRUE(IsSectionIncluded(3, true));
  // An index past the last section counts as not included.
  EXPECT_FALSE(IsSectionIncluded(42, false));
}

}  // namespace
}  // namespace kelm
