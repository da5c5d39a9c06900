// Page and section formatting, table rows, automatic jumps, call lists,
// reference lists and the table-of-contents instructions.
#include "generate/rtf_sections.h"

#include "analysis/tables.h"
#include "generate/enumerations.h"
#include "generate/genstate.h"
#include "generate/rtf_format.h"
#include "generate/topics.h"
#include "generate_testing.h"

namespace kelm {
namespace {

class RtfSectionsTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    BuildFontAndColorTables(true);
    LastOrientation = 0;
  }
  int32_t AddLayout(PageLayout layout) {
    CurrentData.PageLayouts.push_back(std::move(layout));
    return static_cast<int32_t>(CurrentData.PageLayouts.size()) - 1;
  }
};

// The words of the Normal style (the layouts' text style) from its second backslash on.
const char* const kNormalWords = "\\ql\\sa60\\tx360\\tx1800\\f4\\fs24 ";

TEST_F(RtfSectionsTest, DocumentLevelFormatting) {
  PageLayout letter;
  letter.Page.Width = 12240;
  letter.Page.Height = 15840;
  letter.Page.Margins = {1800, 1800, 1440, 1440, 0, 720, 720};
  letter.Styles = {2, 4, 1};
  EXPECT_EQ(RTF_SectionInitString(AddLayout(letter), 0),
            std::string("\\widowctrl\\ftnbj") + kNormalWords + "\\psz1\\vertalt");

  PageLayout a4 = letter;
  a4.Page.Width = 11909;
  a4.Page.Height = 16834;
  a4.Page.MirrorMargins = -1;
  a4.Page.Margins[0] = 1440;
  a4.Page.Margins[5] = 500;  // header and footer margins have no document-level words
  a4.Page.VerticalAlignment = 7;
  EXPECT_EQ(RTF_SectionInitString(AddLayout(a4), 0),
            std::string("\\widowctrl\\ftnbj") + kNormalWords +
                "\\paperw11909\\paperh16834\\psz9\\margl1440\\facingp\\margmirror\\vertalb");
  // Without a layout only the document words are written.
  EXPECT_EQ(RTF_SectionInitString(99, 0), "\\widowctrl\\ftnbj");
  EXPECT_EQ(RTF_SectionInitString(99, 1), "");
}

TEST_F(RtfSectionsTest, SectionLevelFormattingAgainstTheDefaultLayout) {
  // The default template: 1 Normal (portrait Letter, page numbers bottom centre),
  // 3 Source Code (landscape, line numbers).
  const std::string title = "\\ds2\\ql\\sb60\\sa120\\keepn\\f1\\fs48\\b\\cf1 \\sbkodd";
  EXPECT_EQ(RTF_SectionInitString(1, 1), "\\sectd" + title + "\\psz1\\pgny15120\\pgnx6120\\vertalt");
  EXPECT_EQ(RTF_SectionInitString(1, 1), "\\sectd" + title + "\\psz1\\pgny15120\\pgnx6120\\vertalt");
  EXPECT_EQ(RTF_SectionInitString(3, 1), "{\\sect}\\sectd" + title +
                                             "\\linemod1\\linerestart\\pgwsxn15840\\pghsxn12240\\lndscpsxn\\pgny11520"
                                             "\\pgnx7920\\vertalt");
  EXPECT_EQ(LastOrientation, 1);
  EXPECT_EQ(RTF_SectionInitString(1, 1).substr(0, 13), "{\\sect}\\sectd");

  // An A4 section in an A4 document still names its paper.
  PageLayout a4 = CurrentData.PageLayouts[1];
  a4.Page.Width = 11909;
  a4.Page.Height = 16834;
  a4.Page.NumberPages = 0;
  a4.Styles = {0, 0, 0};
  a4.SectionStart = 0;
  const int32_t n = AddLayout(a4);
  CurrentData.Settings.Output.Defaults[mdef::PageLayout * 2] = n;
  EXPECT_EQ(RTF_SectionInitString(n, 1), "\\sectd\\psz9\\vertalt");
}

TEST_F(RtfSectionsTest, LineNumbersColumnsAndPageNumbers) {
  PageLayout p = CurrentData.PageLayouts[1];
  p.Styles = {0, 0, 0};
  p.SectionStart = 1;
  p.LineNumbering = {-1, 1, 1, 360, 0};
  p.Columns = {2, 720, -1};
  p.Page.PageNumberVPos = 0;
  p.Page.PageNumberHPos = 2;
  p.Page.StartNumber = 3;
  EXPECT_EQ(RTF_SectionInitString(AddLayout(p), 1),
            "\\sectd\\sbkcol\\cols2\\linebetcol\\linemod1\\linecont\\psz1\\pgnstarts3\\pgny360\\pgnx720\\vertalt");
  p.LineNumbering = {-1, 5, 10, 400, 2};
  p.Columns = {3, 500, 0};
  p.Page.PageNumberHPos = 0;
  p.Page.Margins[5] = 0;
  EXPECT_EQ(RTF_SectionInitString(AddLayout(p), 1),
            "\\sectd\\sbkcol\\cols3\\colsx500\\linestarts5\\linemod10\\linex400\\lineppage\\psz1\\headery0"
            "\\pgnstarts3\\pgny0\\pgnx10800\\vertalt");
  EXPECT_NE(RTF_SectionInitString(AddLayout(p), 0).find("\\linestart5\\linemod10"), std::string::npos);
}

// The page number as a PAGE field in a header (numbers at the top) or footer (at
// the bottom), aligned as the layout's horizontal position says; a header or
// footer that showed an earlier layout's number and is not used again is emptied.
TEST_F(RtfSectionsTest, PageNumberInAHeaderOrFooter) {
  const auto number = [](const char* place, const char* align) {
    return std::string("{\\") + place + "\\pard\\plain\\" + align + "{\\field{\\*\\fldinst PAGE }{\\fldrslt }}\\par }";
  };
  struct Case {
    int32_t numberPages, vertical, horizontal;
    std::array<bool, 2> shownBefore;
    std::string expected;
    std::array<bool, 2> shownAfter;
  };
  const Case cases[] = {
      {-1, pgnpos::Bottom, pgnpos::Center, {false, false}, number("footer", "qc"), {false, true}},
      {-1, pgnpos::Bottom, pgnpos::Center, {false, true}, number("footer", "qc"), {false, true}},
      {-1, pgnpos::Top, pgnpos::Left, {false, false}, number("header", "ql"), {true, false}},
      {-1, pgnpos::Top, pgnpos::Inside, {false, false}, number("header", "ql"), {true, false}},
      {-1, pgnpos::Top, pgnpos::Right, {false, true}, number("header", "qr") + "{\\footer}", {true, false}},
      {-1, pgnpos::Bottom, pgnpos::Outside, {true, false}, "{\\header}" + number("footer", "qr"), {false, true}},
      {0, pgnpos::Bottom, pgnpos::Center, {false, false}, "", {false, false}},
      {0, pgnpos::Bottom, pgnpos::Center, {true, true}, "{\\header}{\\footer}", {false, false}},
  };
  for (const Case& c : cases) {
    PageLayout p = CurrentData.PageLayouts[1];
    p.Page.NumberPages = c.numberPages;
    p.Page.PageNumberVPos = c.vertical;
    p.Page.PageNumberHPos = c.horizontal;
    std::array<bool, 2> shown = c.shownBefore;
    EXPECT_EQ(RTF_PageNumberString(AddLayout(p), shown), c.expected) << c.vertical << " " << c.horizontal;
    EXPECT_EQ(shown, c.shownAfter) << c.expected;
  }
  // No layout: what an earlier one showed is taken away. Help topics have no pages.
  std::array<bool, 2> shown = {false, true};
  EXPECT_EQ(RTF_PageNumberString(99, shown), "{\\footer}");
  GenerationMode = kHypertext;
  EXPECT_EQ(RTF_PageNumberString(1, shown), "");
  GenerationMode = kDocument;
  // The text of the page number passes the RTF checker within a document.
  std::array<bool, 2> none{};
  const std::string rtf = RTF_FileHeaderString() + RTF_PageNumberString(1, none) + "}";
  EXPECT_EQ(testing::CheckRtf(rtf, false).problems, std::vector<std::string>{});
}

class TableRowTest : public RtfSectionsTest {
 protected:
  TableFormat Table() {
    TableFormat t;
    t.ColumnCount = 3;
    for (int j = 1; j <= 3; ++j) t.Columns[j].Width = 1000;
    t.ColumnGap = 100;
    t.HeaderRows = 1;
    t.Rows[1].BreakRow = -1;
    t.Rows[1].Alignment = 1;
    t.Borders[1].Border = Border{{1, 0, 0, 0}, 1, 1, 1, 0, 0, 0};
    t.Shades[4].Shading = Shading{1, 4, 0, 0, {}};
    t.Shades[5].Shading = Shading{2, 6, 0, 0, {}};
    t.Borders[6].Border = Border{{0, 0, 0, 1}, 1, 1, 2, 0, 0, -1};
    return t;
  }
  static void Texts(TableFormat& t, const std::string& a, const std::string& b, const std::string& c) {
    t.ColumnText[0] = a;
    t.ColumnText[1] = b;
    t.ColumnText[2] = c;
  }
};

TEST_F(TableRowTest, RegionsApplyByRowAndColumn) {
  TableFormat t = Table();
  Texts(t, "A", "B", "");
  EXPECT_EQ(RTF_TableRowString(t, 1),
            "\\trowd\\trgaph50\\trkeep"
            "\\clbrdrl\\brdrs\\clshdng2000\\clbghoriz\\cellx1050"
            "\\clshdng2000\\clbghoriz\\cellx2100"
            "\\clshdng2000\\clbghoriz\\cellx3150"
            "\\intbl{{\\plain A}\\cell }{{\\plain B}\\cell }{{\\plain }\\cell }\\row");
  // Row 2: the body format and the even rows; the bottom border also marks empty cells.
  Texts(t, "C", "", "");
  EXPECT_EQ(RTF_TableRowString(t, 2),
            "\\trowd\\trgaph50\\trqc"
            "\\clbrdrl\\brdrs\\trbrdrb\\brdrth\\cellx1050"
            "\\trbrdrb\\brdrth\\cellx2100\\trbrdrb\\brdrth\\cellx3150"
            "\\intbl{{\\plain C}\\cell }{{\\plain }\\cell }{{\\plain }\\cell }\\row");
  // Row 3: odd rows again; an empty first cell gets no border from a region that leaves empty cells alone.
  Texts(t, "", "F", "G");
  EXPECT_EQ(RTF_TableRowString(t, 3).substr(0, 40), "\\trowd\\trgaph50\\trqc\\clbghoriz\\cellx1050");
}

TEST_F(TableRowTest, EntireTableShadingAndHypertextBoxes) {
  TableFormat t = Table();
  t.Shades[0].Shading = Shading{1, 2, 0, 0xFF, {}};
  CurrentData.TableDefs.push_back(t);
  BuildFontAndColorTables(true);
  Texts(t, "A", "B", "C");
  EXPECT_EQ(RTF_TableRowString(t, 1),
            "\\trowd\\trgaph50\\trkeep"
            "\\clbrdrl\\brdrs\\clshdng1000\\clcbpat5\\cellx1050\\clshdng1000\\clcbpat5\\cellx2100"
            "\\clshdng1000\\clcbpat5\\cellx3150\\intbl{{\\plain A}\\cell }{{\\plain B}\\cell }{{\\plain C}\\cell }"
            "\\row");
  GenerationMode = kHypertext;
  t.Borders[1].Border.Edges = {1, 1, 1, 1};
  t.Columns[2].Alignment = 2;
  const std::string row = RTF_TableRowString(t, 1);
  EXPECT_NE(row.find("\\intbl{{\\plain \\box\\brdrs A}\\cell }{{\\plain\\qr B}\\cell }"), std::string::npos) << row;
  t.ColumnCount = 0;
  EXPECT_EQ(RTF_TableRowString(t, 1), "");
}

TEST_F(RtfSectionsTest, AutomaticJumps) {
  HelpTopics.assign(4, HelpTopic{});
  HelpTopics[1].SectionIndex = 1;
  HelpTopics[2].SectionIndex = 4;
  HelpTopics[2].ItemIndex = 2;
  HelpTopics[2].ContextString = "C0002_frmAbout";
  HelpTopics[3].SectionIndex = 5;
  HelpTopics[3].ItemIndex = 7;
  HelpTopics[3].ContextString = "C0003_Main";
  NumHelpTopics = 3;
  AutoJumpTargets = {4, 4, 5};
  CurrentData.Settings.Output.AutoJumps = {1, 2, 0};
  CurrentTopicNumber = 1;
  GenerationMode = kHypertext;
  EXPECT_EQ(RTF_DefJumpString(0, 2, "frmAbout.frm"), "{\\uldb frmAbout.frm}{\\v C0002_frmAbout}\\plain");
  EXPECT_EQ(RTF_DefJumpString(1, 2, "frmAbout"), "{\\ul frmAbout}{\\v C0002_frmAbout}\\plain");
  EXPECT_EQ(RTF_DefJumpString(2, 7, "Main"), "Main");  // the option is None
  EXPECT_EQ(RTF_DefJumpString(0, 9, "other.bas"), "other.bas");
  CurrentTopicNumber = 2;
  EXPECT_EQ(RTF_DefJumpString(0, 2, "frmAbout.frm"), "frmAbout.frm");
  CurrentTopicNumber = 1;
  GenerationMode = kDocument;
  CurrentData.Settings.Output.Processing[mproc::Jumps * 2] = 1;
  EXPECT_EQ(RTF_DefJumpString(0, 2, "x"), "{\\plain\\cs9\\ql\\f2\\fs20\\cf4 x}");
  CurrentData.Settings.Output.Processing[mproc::Jumps * 2] = 0;
  EXPECT_EQ(RTF_DefJumpString(0, 2, "x"), "x");
}

TEST_F(RtfSectionsTest, CallListsAndCells) {
  // Procedures of the fixture: 1 Form_Load, 2 cmdOK_Click, 3 ValidateInput (frmMain), 4 cmdClose_Click,
  // 5 Count, 6 Increment, 7 Main, 8 Add, 9 Helper (modMain).
  ProjectState& s = CurrentData.Project;
  s.ProcTable[1].RefTo = ItemCode(ik::Procedure, 2) + std::string("\x0A\x80\x01", 3) + ItemCode(ik::Constant, 1) +
                         ItemCode(ik::Procedure, 2) + XRefFullMarker;
  InitCallArray();
  EXPECT_EQ(CallArray[1], (std::vector<int32_t>{2}));
  EXPECT_EQ(CallArray[7], (std::vector<int32_t>{8, 9}));
  EXPECT_EQ(CallArray[9], (std::vector<int32_t>{9}));
  EXPECT_EQ(CalledBy[8], (std::vector<int32_t>{2, 7}));
  EXPECT_EQ(RTF_RefersToCellString(2, true), "ValidateInput\\line modMain.Add");
  EXPECT_EQ(RTF_RefersToCellString(2, false), "ValidateInput\\line Add");
  EXPECT_EQ(RTF_ReferencedByCellString(8, true), "frmMain.cmdOK_Click\\line Main");
  EXPECT_EQ(RTF_RefersToCellString(9, true), "Helper");
  EXPECT_EQ(RTF_RefersToCellString(99, true), "");
}

TEST_F(RtfSectionsTest, IdentifierReferences) {
  ProjectState& s = CurrentData.Project;
  // TITLE_TEXT (constant 1, frmMain) is used by Form_Load; add a use by APP_NAME (modMain) and a bad code.
  s.ConstantTable[1].RefBy += ItemCode(ik::Constant, 2) + ItemCode(ik::Variable, 999);
  Enumeration all;
  all.Kind = 11;
  all.Count = 1;
  all.Selected = {0, -1};
  ConsolidateIDs(all);
  EXPECT_EQ(ModuleIDs[1].Name, "TITLE_TEXT");
  EXPECT_EQ(RTF_IDReferencesCellString(1), "Form_Load\\line modMain.APP_NAME(constant)");
  EXPECT_EQ(RTF_IDReferencesCellString(0), "");
}

TEST_F(RtfSectionsTest, TableOfContentsInstructions) {
  CurrentData.Settings.Output.Contents[cnt::InsertBefore] = 1;
  const std::string first = RTF_TOCInstructionsString();
  const std::string opening = "To have Word replace these instructions with a table of contents for the document:\\par 1) ";
  const std::string closing = "uncheck \"Include Table of Contents Instructions\"";
  EXPECT_EQ(first.substr(0, opening.size()), opening);
  EXPECT_NE(first.find("8) Click \\b OK\\b0\\par \\b Note:\\b0  To omit"), std::string::npos);
  // The topic after the instructions starts the next page itself, wherever they stand.
  EXPECT_EQ(first.substr(first.size() - closing.size()), closing);
  CurrentData.Settings.Output.Contents[cnt::InsertBefore] = 2;
  EXPECT_EQ(RTF_TOCInstructionsString(), first);
  GenerationMode = kHypertext;
  EXPECT_EQ(RTF_TOCInstructionsString(), "");
}

}  // namespace
}  // namespace kelm
