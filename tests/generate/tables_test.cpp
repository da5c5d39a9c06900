// Tables of content items: headings and templates from the content text, header
// rows, rows of a main topic and of an enumerated topic, an empty row enumeration.
#include "generate/tables.h"

#include <regex>

#include "generate/genstate.h"
#include "generate/topics.h"
#include "generate_testing.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

class TablesTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    TableFormat t;
    t.ColumnCount = 3;
    for (int j = 1; j <= 3; ++j) {
      t.Columns[static_cast<size_t>(j)].Width = 1000;
      t.Columns[static_cast<size_t>(j)].Name = "C" + std::to_string(j);
    }
    CurrentData.TableDefs.push_back(t);
    table = static_cast<int32_t>(CurrentData.TableDefs.size()) - 1;
  }
  static Enumeration Make(int32_t kind, std::vector<int32_t> selected) {
    Enumeration e;
    e.Enabled = -1;
    e.Kind = kind;
    e.Count = 17;
    e.Labels.assign(18, std::string());
    e.Selected.assign(18, 0);
    for (int32_t i = 1; i <= 17; ++i) e.Labels[static_cast<size_t>(i)] = EnumerationValueTable(i - 1, kind);
    for (int32_t k : selected) e.Selected[static_cast<size_t>(k)] = -1;
    return e;
  }
  TopicContent Item(const std::string& content, const Enumeration& rows) const {
    TopicContent item;
    item.Kind = 1;
    item.Detail = table;
    item.Rows = rows;
    item.Texts[1] = content;
    return item;
  }
  // The cell texts of each row, "|" between cells.
  static std::vector<std::string> Rows(const std::string& rtf) {
    std::vector<std::string> rows;
    size_t from = 0;
    for (size_t end; (end = rtf.find("\\row", from)) != std::string::npos; from = end + 4) {
      const std::string row = rtf.substr(from, end - from);
      static const std::regex cell(R"(\{\{\\plain ([^}]*)\}\\cell \})");
      std::vector<std::string> cells;
      for (std::sregex_iterator i(row.begin(), row.end(), cell), e; i != e; ++i) cells.push_back((*i)[1].str());
      rows.push_back(testing::Join(cells, "|"));
    }
    return rows;
  }
  int32_t table = 0;
};

TEST_F(TablesTest, HeaderRowsAndColumnsWithoutTemplates) {
  const TopicContent item = Item("Name=%FileType%\r\n[%FileName%]", Make(1, {1}));
  struct Case {
    int32_t headerRows;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> body = {"Form|[frmMain.frm]|", "Form|[frmAbout.frm]|", "Class|[CCounter.cls]|",
                                         "Module|[modMain.bas]|"};
  auto with = [&](std::vector<std::string> head) {
    head.insert(head.end(), body.begin(), body.end());
    return head;
  };
  const Case cases[] = {{0, body}, {1, with({"Name|C2|C3"})}, {2, with({"Name|C2|C3", "||"})}};
  CurrentItemName = "outer";
  for (const Case& c : cases) {
    CurrentData.TableDefs[static_cast<size_t>(table)].HeaderRows = c.headerRows;
    const std::string rtf = ExpandedTable(0, 0, Enumeration{}, item);
    EXPECT_EQ(Rows(rtf), c.rows) << rtf;
    EXPECT_TRUE(rtf.ends_with("\\row\\pard\\plain\\par ")) << rtf;
  }
  EXPECT_EQ(CurrentItemName, "outer");
}

TEST_F(TablesTest, RowsOfAnEnumeratedTopicAndNoRows) {
  CurrentData.TableDefs[static_cast<size_t>(table)].HeaderRows = 1;
  // A file's topic lists only that file's procedures.
  const std::string procs = ExpandedTable(1, 4, Make(1, {1}), Item("%ProcName%\r\nX=x\r\n", Make(4, {1})));
  EXPECT_EQ(Rows(procs), (std::vector<std::string>{"C1|X|C3", "Main|x|", "Add|x|", "Helper|x|"})) << procs;
  // No row items: the header row and the closing paragraph only.
  const std::string none = ExpandedTable(0, 0, Enumeration{}, Item("%FileName%", Make(1, {})));
  EXPECT_EQ(Rows(none), std::vector<std::string>{"C1|C2|C3"});
  EXPECT_TRUE(none.ends_with("\\row\\pard\\plain\\par ")) << none;
  // No table definition, or one without columns: no table at all.
  TopicContent bad = Item("%FileName%", Make(1, {1}));
  bad.Detail = 0;
  EXPECT_EQ(ExpandedTable(0, 0, Enumeration{}, bad), "");
  CurrentData.TableDefs[static_cast<size_t>(table)].ColumnCount = 0;
  EXPECT_EQ(ExpandedTable(0, 0, Enumeration{}, Item("%FileName%", Make(1, {1}))), "");
}

TEST_F(TablesTest, JumpCodesInCells) {
  // A file name would be an automatic jump, but not inside a jump code of the cell.
  GenerationMode = kHypertext;
  CurrentData.Layout.Sections[4].JumpCode = "Files";
  CurrentData.Settings.Output.AutoJumps = {1, 0, 0};
  AutoJumpTargets = {4, 4, 0};
  HelpTopics.assign(3, HelpTopic{});
  HelpTopics[1] = HelpTopic{};
  HelpTopics[1].SectionIndex = 4;
  HelpTopics[1].EnumKind = 1;
  HelpTopics[1].ItemIndex = 1;
  HelpTopics[1].ContextString = "C0001_frmMain";
  NumHelpTopics = 1;
  CurrentTopicNumber = 2;
  const std::string rtf = ExpandedTable(0, 0, Enumeration{}, Item("[JMP P Files %FileName%]", Make(1, {1})));
  EXPECT_NE(rtf.find("{\\ul frmMain.frm}{\\v C0001_frmMain}"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("{\\ul frmAbout.frm}}\\cell "), std::string::npos) << rtf;  // no topic of its own
}

}  // namespace
}  // namespace kelm
