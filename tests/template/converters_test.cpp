// The record converters against text forms worked out by hand from the cell
// tables, and their handling of effects, counts and defaults.
#include "template/converters.h"

#include "core/shell.h"
#include "template/fonttable.h"
#include "template/compare.h"
#include "template/textform.h"
#include "template/vocabulary.h"
#include "template_testing.h"

namespace kelm {
namespace {

namespace mb = platform::mb;

class ConvertersTest : public testing::TemplateFixture {};

const std::string kEmptyFontCell = "{,,,,,,,,,,,,,,,,}";
const std::string kEmptyRow = "{,,120,,,," + kEmptyFontCell + "}";

TEST_F(ConvertersTest, StyleTextForm) {
  Style s;
  s.Number = 2;
  s.StyleType = 1;
  s.Name = "Subhead";
  s.BasedOn = 1;
  s.Next = 2;
  s.Font.Name = "Arial";
  s.Font.Size = 28;
  s.Font.Bold = -1;
  s.Par.SpaceBefore = 120;
  s.Par.SpaceAfter = 60;
  const std::string line = "2,1,Subhead,1,2,{Arial,,28,-1,,,,,,,,,,,,,},{,,,,,120,60,,,,,,,,,{,,,,,,,,},{,,,,,},},";
  EXPECT_EQ(StyleString(0, s, ""), line);
  Style back;
  EXPECT_EQ(StyleString(1, back, line), "");
  EXPECT_EQ(StyleDiffers(s, back), 0);
  // A style in the default font writes the font's name empty and reads it back.
  s.Font.Name = "times new roman";
  EXPECT_EQ(StyleString(0, s, "").find("{,,28,-1"), std::string("2,1,Subhead,1,2,").size());
  StyleString(1, back, StyleString(0, s, ""));
  EXPECT_EQ(back.Font.Name, "Times New Roman");
}

TEST_F(ConvertersTest, ParagraphTextFormWithAndWithoutTabStops) {
  ParStyle p;
  p.IndentLeft = 1440;
  p.IndentFirst = -360;
  p.SpaceAfter = 60;
  p.Pagination[0] = -1;
  p.Border = {{1, 0, 1, 1}, 0, 1, 18, 255, 40, -1};
  p.Shading = {1, 5, 0, 16777215, {0, 0}};
  p.TabCount = 2;
  p.Tabs[1] = {360, 0, 0};
  p.Tabs[2] = {1800, 3, 1};
  p.Tabs[3] = {999, 1, 1};  // beyond the count: not stored
  const std::string line = ",1440,,-360,,,60,,,-1,,,,,,{1,18,255,40,-1,1,,1,1},{1,5,,16777215,,},2,{360,,},{1800,3,1}";
  EXPECT_EQ(ParStyleString(0, p, ""), line);
  ParStyle back;
  back.Tabs[3] = {5, 5, 5};
  ParStyleString(1, back, line);
  EXPECT_EQ(ParStyleDiffers(p, back), 0);
  EXPECT_EQ(back.Border.EdgeCount, 3);
  EXPECT_EQ(back.Tabs[3].Position, 5);  // stops beyond the count keep their contents
  Cells cells;
  p.TabCount = 0;
  EXPECT_EQ(ArrayString(ParStyleString(0, p, ""), cells), 18);
}

TEST_F(ConvertersTest, FontEffectsSurviveAndOlderLinesReadAsBefore) {
  SFont f;
  f.Name = "Courier New";
  f.Effects = {0, 1, 0, 1, -1, 1, 0, 0};  // outline and small caps, hidden off
  SFont back;
  Cells cells;
  // Outline, small caps and all caps get cells 18 to 20 of their own only when one differs from hidden.
  EXPECT_EQ(SFontString(0, f, "", false), "Courier New,,,,,,,,1,,1,,,,,,,-1,1,");
  SFontString(1, back, SFontString(0, f, "", false), false);
  EXPECT_EQ(SFontDiffers(f, back), 0);
  f.Effects = {0, 0, 0, 0, 0, 0, 1, 1};  // all caps and hidden
  EXPECT_EQ(ArrayString(SFontString(0, f, "", false), cells), 20);
  SFontString(1, back, SFontString(0, f, "", false), false);
  EXPECT_EQ(SFontDiffers(f, back), 0);
  f.Effects = {0, 0, 0, 0, -1, -1, -1, -1};  // all four alike: the line of 17 cells says it
  EXPECT_EQ(SFontString(0, f, "", false), "Courier New,,,,,,,,,,,-1,,,,,");
  SFontString(1, back, SFontString(0, f, "", false), false);
  EXPECT_EQ(SFontDiffers(f, back), 0);
  // A line of seventeen cells (older files): outline, small caps and all caps take hidden's value.
  SFontString(1, back, "Arial,,20,,,,,,,,,1,,,,,", false);
  EXPECT_EQ(testing::AsInts(back.Effects), (testing::Ints{0, 0, 0, 0, 1, 1, 1, 1}));
  SFontString(1, back, "Arial,,20,,,,,,,,,,,,,,", false);
  EXPECT_EQ(testing::AsInts(back.Effects), (testing::Ints{0, 0, 0, 0, 0, 0, 0, 0}));
  // The font table writes every name.
  SFont def = DefaultFont();
  EXPECT_EQ(SFontString(0, def, "", true), "Times New Roman,,24,,,,,,,,,,,2,16,,");
  EXPECT_EQ(SFontString(0, def, "", false), ",,24,,,,,,,,,,,2,16,,");
}

TEST_F(ConvertersTest, PageLayoutTextFormAndTheGutterCells) {
  PageLayout pl;
  pl.Name = "Normal";
  pl.Page = {12240, 15840, 77, 0, {1440, 1440, 1440, 1440, 360, 720, 720}, 0, 0, 0, 0, -1, 1, 1, 1};
  pl.SectionStart = 4;
  pl.Styles = {2, 4, 1};
  pl.LineNumbering = {0, 1, 1, 360, 1};
  pl.Columns = {1, 720, 0};
  const std::string line =
      "Normal,,{12240,15840,,1440,1440,1440,1440,360,360,720,720,,,,,-1,1,1,1},4,2,4,1,,1,1,360,1,{1,720,}";
  EXPECT_EQ(PageLayoutString(0, pl, ""), line);
  PageLayout back;
  back.Page.Spare = 77;  // not stored: reading leaves it
  PageLayoutString(1, back, line);
  EXPECT_EQ(PageLayoutDiffers(pl, back), 0);
  Page page;
  PageString(1, page, "1,2,,,,,,100,200,,,,,,,,,,");
  EXPECT_EQ(page.Margins[4], 200);
}

TEST_F(ConvertersTest, TableTextFormStoresTheRegionsThatHaveShadingOrBorder) {
  TableFormat t;
  t.Name = "Files";
  t.ColumnGap = 180;
  t.HeaderRows = 1;
  for (TableRow& r : t.Rows) {
    r.Spacing[1] = 120;
    r.Font.Name = "Times New Roman";
  }
  for (int r = 0; r < kNumTableRegions; ++r) t.Shades[r].Region = t.Borders[r].Region = r;
  t.ColumnCount = 2;
  t.Columns[1] = {"Name\\line (ClassName)", 2520, 0, 0};
  t.Columns[2] = {"Type", 1080, 0, 0};
  t.ShadeCount = 5;  // a count that disagrees with the regions is not what is written
  const std::string plain =
      "Files,,,,180,1," + kEmptyRow + "," + kEmptyRow + ",,,2,{Name\\line (ClassName),2520,,},{Type,1080,,}";
  EXPECT_EQ(TableFormatString(0, t, ""), plain);
  // One shaded region (4): stored at its own slot, the others cleared with their own numbers.
  const std::string shaded = "T,,,,,," + kEmptyRow + "," + kEmptyRow + ",1,{4,{2,3,255,,,}},,";
  TableFormat back;
  back.Shades[0].Shading.Kind = 1;
  back.Borders[2].Border.Style = 3;
  TableFormatString(1, back, shaded);
  for (int r = 0; r < kNumTableRegions; ++r) {
    EXPECT_EQ(back.Shades[r].Region, r);
    EXPECT_EQ(back.Borders[r].Region, r);
    EXPECT_EQ(back.Shades[r].Shading.Kind, r == 4 ? 2 : 0);
    EXPECT_EQ(back.Borders[r].Border.Style, 0);
  }
  EXPECT_EQ(back.Shades[4].Shading.ForeColor, 255);
  EXPECT_EQ(TableFormatString(0, back, ""), shaded);
  // A region outside 0..6 is skipped.
  TableFormatString(1, back, "T,,,,,,{},{},2,{9,{1}},{0,{1,1}},,");
  EXPECT_EQ(back.Shades[0].Shading.Kind, 1);
}

TEST_F(ConvertersTest, EnumerationStoresDefaultLabelsEmpty) {
  Enumeration e;
  e.Enabled = -1;
  e.KindName = "File";
  e.Kind = 1;
  e.UserFieldIndex = -1;
  e.Count = 3;
  e.Labels = {"", "All Files", "Type=Form", "Type=Class"};
  e.Selected = {0, -1, 0, -1};
  const std::string line = "-1,File,1,,-1,,3,All Files,,Type=Class,-1,,-1";
  EXPECT_EQ(EnumerationString(0, e, ""), line);
  Enumeration back;
  EnumerationString(1, back, line);
  EXPECT_EQ(EnumerationDiffers(e, back), 0);
  // No criteria: seven cells.
  Enumeration none;
  none.UserFieldIndex = -1;
  EXPECT_EQ(EnumerationString(0, none, ""), ",,,,-1,,");
  EnumerationString(1, back, ",,,,-1,,");
  EXPECT_EQ(back.Count, 0);
  EXPECT_EQ(back.Labels.size(), 1u);
  // Labels past the table are kept as they are.
  EXPECT_EQ(EnumerationValueTable(21, 1), "");
  EXPECT_EQ(EnumerationValueTable(1, 17), "");
}

TEST_F(ConvertersTest, TheSelectionFlagIsReadOnlyWhileConfirmationsIsOn) {
  Include inc{2, "%If Forms%", -1, -1};
  EXPECT_EQ(IncludeString(0, inc, ""), "-1,2,-1,%If Forms%,,,,,");
  Include back;
  back.Selected = 5;
  CurrentData.Settings.General[gen::Confirmations] = 0;
  IncludeString(1, back, "-1,2,-1,%If Forms%,,,,,");
  EXPECT_EQ(back.Selected, 5);
  EXPECT_EQ(back.Test, "%If Forms%");
  CurrentData.Settings.General[gen::Confirmations] = 1;
  IncludeString(1, back, "-1,2,-1,%If Forms%,,,,,");
  EXPECT_EQ(back.Selected, -1);
}

TEST_F(ConvertersTest, ASectionRestoresEveryLevel) {
  TemplateData rich = testing::RichTemplate();
  for (int i = 1; i <= 3; ++i) {
    DocSection& s = rich.Layout.Sections[i];
    const std::string line = DocSectionString(0, s, "");
    DocSection back;
    DocSectionString(1, back, line);
    EXPECT_EQ(DocSectionDiffers(s, back), 0) << i;
  }
  // A content text with a comma and a line break is stored escaped inside braces.
  TopicContent c;
  c.Texts[1] = "a, b\r\nc";
  EXPECT_EQ(TopicContentString(0, c, ""), ",,,{,,,,,,},,,,{a, b|c},{,,,,,,,,}");
  // The output-file index stands before the default-target flag.
  DocSection s;
  s.RTFFile = 2;
  s.DefaultTarget = -1;
  Cells cells;
  ArrayString(DocSectionString(0, s, ""), cells);
  EXPECT_EQ(cells[6], "2");
  EXPECT_EQ(cells[7], "-1");
}

TEST_F(ConvertersTest, OutputFilesComeBackClosed) {
  RTFFile f{"Main", "/tmp/Main.rtf", 7};
  EXPECT_EQ(RTFFileString(0, f, ""), "Main,/tmp/Main.rtf,7");
  RTFFile back;
  RTFFileString(1, back, "Main,/tmp/Main.rtf,7");
  EXPECT_EQ(back.FileName, "Main");
  EXPECT_EQ(back.FullPath, "/tmp/Main.rtf");
  EXPECT_EQ(back.FileNumber, 0);
}

TEST_F(ConvertersTest, ContentDisplayLines) {
  CurrentData = testing::RichTemplate();
  TopicContent text;
  text.Kind = 0;
  text.Styles[1] = 2;
  text.Texts[1] = "one\r\ntwo";
  EXPECT_EQ(TopicContentDisplayString(text), "Text\tCode {mono}\tone|two");
  TopicContent table;
  table.Kind = 1;
  table.Detail = 2;
  table.Texts[0] = "Sub";
  EXPECT_EQ(TopicContentDisplayString(table), "Table\tProcedures\tSub\t");
  TopicContent file;
  file.Kind = 2;
  file.Detail = 4;
  EXPECT_EQ(TopicContentDisplayString(file), "File\tProcedure\t");
  TopicContent bad;
  bad.Kind = 3;
  bad.Detail = 99;
  EXPECT_EQ(TopicContentDisplayString(bad), "Bitmap\t\t");
}

TEST_F(ConvertersTest, CountsOutOfRangeAreReportedAndLimited) {
  ParStyle p;
  ParStyle back;
  testing::ExpectError(front, "Tab stop count 70 is out of range (0 to 65)", mb::kIgnore);
  ParStyleString(1, back, ",,,,,,,,,,,,,,,{},{},70");
  EXPECT_EQ(back.TabCount, kMaxTabStops);
  p.TabCount = 70;
  testing::ExpectError(front, "Tab stop count 70 is out of range", mb::kIgnore);
  Cells cells;
  EXPECT_EQ(ArrayString(ParStyleString(0, p, ""), cells), 18 + kMaxTabStops);
  TopicTemplate t;
  testing::ExpectError(front, "Content item count 18 is out of range (0 to 17)", mb::kAbort);
  TopicTemplateString(1, t, ",,,18");
  EXPECT_TRUE(CancelFlag);
  EXPECT_EQ(t.ContentCount, kMaxTopicContents);
}

TEST(VocabularyTest, DerivedTablesAndPaperSizes) {
  EXPECT_EQ(EnumerationValueTable(9, 7), "Public Event");
  EXPECT_EQ(EnumerationValueTable(16, 7), "Public PropertyLet");
  EXPECT_EQ(EnumerationValueTable(6, 14), "Public Constants");
  EXPECT_EQ(EnumerationValueTable(3, 4), "Type=Event");
  EXPECT_EQ(EnumerationValueTable(9, 1), "Type=Related File");
  EXPECT_EQ(EnumerationValueTable(2, 16), "Type=References");
  for (int kind : {0, 3, 8, 9, 10})
    for (int row = 0; row < kEnumValueRows; ++row) EXPECT_EQ(EnumerationValueTable(row, kind), "");
  EXPECT_EQ(PaperCodeFor(11909, 16834), 9);
  EXPECT_EQ(PaperCodeFor(11908, 16834), 0);
  EXPECT_EQ(PaperCodeFor(11909, 16835), 0);
  EXPECT_EQ(PaperCodeFor(0, 0), 0);
  EXPECT_EQ(std::string(TemplateCategoryNames[9]), std::string(kProductTitle) + " Project");
  EXPECT_EQ(TemplateCategoryNames[4], "");
}

}  // namespace
}  // namespace kelm
