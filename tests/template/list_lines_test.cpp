// The list-box lines of borders, tab stops, table columns and table shadings, and
// the text forms of a colour.
#include "template/list_lines.h"

#include "core/settings.h"
#include "core/shell.h"
#include "platform/syscolors.h"
#include "template/compare.h"
#include "template/units.h"
#include "template_testing.h"

namespace kelm {
namespace {

class ListLinesTest : public testing::TemplateFixture {
 protected:
  void SetUp() override {
    TemplateFixture::SetUp();
    // Measures are in twips and show in inches, so 720 writes "0.5\"" and 1440 "1\"".
    CurrentSettings().General[gen::UnitOfMeasure] = unit::Inch;
  }
};

// Fields are style, thickness, colour, edges, empty and offset; offset 40 shows as "2 pt",
// thickness 23 as "1 pt", and the line read back gives a border BorderDiffers finds equal.
TEST_F(ListLinesTest, BorderLineRoundTrip) {
  Border b;
  b.Style = 1;
  b.Thickness = 23;
  b.Color = 0;
  b.Edges = {1, 0, 0, 1};
  b.EdgeCount = 2;
  b.Empty = 1;
  b.Offset = 40;
  std::string line;
  GetPut_BorderToString(0, line, b);
  EXPECT_EQ(line, "Single Solid\t1 pt\t<Auto>\tLB\tYes\t2 pt");

  Border back;
  GetPut_BorderToString(1, line, back);
  EXPECT_EQ(BorderDiffers(back, b), 0);

  Border none = b;
  none.Style = 0;
  // Style 0 writes just "None", with none of the other fields.
  GetPut_BorderToString(0, line, none);
  EXPECT_EQ(line, "None");
}

TEST_F(ListLinesTest, BorderLineReading) {
  struct Case {
    std::string line;
    int32_t style, thickness, edgeCount, empty;
  };
  // Names are read in any case and a leading label ending in a colon is skipped; "Thin" reads as 1
  // and "thick" as 2, and missing trailing fields give edge count and empty 0.
  const Case cases[] = {
      {"double dot\tthick\t1,2,3\tbt\tno\t0", 6, 2, 2, 0},
      {"Single Solid\tWide\t", 1, 3, 0, 0},               // no number: 3; later fields missing
      {"Single Solid\t0.5\"\t", 1, 723, 0, 0},            //
      {"Single Solid\t2", 1, 2883, 0, 0},                 // the last field counts: the line gets a tab
      {"Odd Rows:\tSingle Dash\tThin\t<auto>\tlrtb\tYES\t1 pt", 2, 1, 4, 1},
      {"Fancy\tThin\t", 9, 1, 0, 0},                      // unknown style name: unchanged
  };
  for (const Case& c : cases) {
    Border b;
    b.Style = 9;
    b.Thickness = 9;
    std::string line = c.line;
    GetPut_BorderToString(1, line, b);
    EXPECT_EQ(b.Style, c.style) << c.line;
    EXPECT_EQ(b.Thickness, c.thickness) << c.line;
    EXPECT_EQ(b.EdgeCount, c.edgeCount) << c.line;
    EXPECT_EQ(b.Empty, c.empty) << c.line;
  }
}

TEST_F(ListLinesTest, TabStopAndColumnLines) {
  struct Case {
    int32_t position;
    std::string line;
  };
  // Each line reads back into {1, 0, 0}, so every field must come from the line: alignment 3
  // writes "Decimal" and leader 1 "....".
  const Case cases[] = {{720, "0.5\"\tDecimal\t...."}, {0, "0\tDecimal\t...."}, {14400, "10\"\tDecimal\t...."}};
  for (const Case& c : cases) {
    TabStop t{c.position, 3, 1};
    std::string line;
    GetPut_TabStopToString(0, line, t);
    EXPECT_EQ(line, c.line);
    TabStop back{1, 0, 0};
    GetPut_TabStopToString(1, line, back);
    EXPECT_EQ(TabStopDiffers(back, t), 0) << c.line;
  }
  TabStop t{5, 2, 3};
  // A line of only position and alignment sets those two, with "bar" read as alignment 4.
  std::string partial = "1\"\tbar";
  GetPut_TabStopToString(1, partial, t);
  EXPECT_EQ(t.Position, 1440);
  EXPECT_EQ(t.Alignment, 4);
  EXPECT_EQ(t.Leader, 3);  // missing field: unchanged

  // Alignment 1 writes "Centered"; reading takes a bare "1.5" as inches, 2160 twips, and
  // "justified" as 3.
  TableColumn col{"Name", 2880, 0, 1};
  std::string line;
  GetPut_ColumnToString(0, line, col);
  EXPECT_EQ(line, "Name\t2\"\tCentered\t");
  std::string edited = "Other\t1.5\tjustified\t";
  GetPut_ColumnToString(1, edited, col);
  EXPECT_EQ(col.Name, "Name");  // the name is not read back
  EXPECT_EQ(col.Width, 2160);
  EXPECT_EQ(col.Alignment, 3);
}

TEST_F(ListLinesTest, ShadingLines) {
  SelectShading s;
  s.Region = 5;
  // The fourth value is a colour with red in the low byte, so 0xFF shows "255,0,0"; kind 1 is a
  // percentage of five times the value (5 gives 25%), kind 2 a named pattern, kind 0 ends the line
  // at "None".
  s.Shading = {1, 5, 0, 0xFF};
  std::string line;
  GetPut_SelectShadingToString(0, line, s);
  EXPECT_EQ(line, "Odd Rows\t25%\t<Auto>\t255,0,0");
  s.Shading = {2, 6, 0, 0};
  GetPut_SelectShadingToString(0, line, s);
  EXPECT_EQ(line, "Odd Rows\tLt Horizontal\t<Auto>\t<Auto>");
  s.Shading = {0, 3, 0, 0};
  GetPut_SelectShadingToString(0, line, s);
  EXPECT_EQ(line, "Odd Rows\tNone");

  struct Case {
    std::string line;
    int32_t region, kind, value;
  };
  // Region names map to numbers (Entire Table 0, First Column 1, Odd Columns 2, Odd Rows 5, Even
  // Rows 6); "None" sets kind 0 but keeps the value, and "dk grid" reads as pattern 4.
  const Case cases[] = {
      {"Odd Rows\t25%", 5, 1, 5},       //
      {"Even Rows\t12.5%\t", 6, 1, 2},  // 2.5: halves to even
      {"Entire Table\tNONE\t25%", 0, 0, 7},
      {"First Column\t0%\t", 1, 2, 7},  // unchanged
      {"Odd Columns\tdk grid\t", 2, 2, 4},
  };
  for (const Case& c : cases) {
    SelectShading r;
    r.Region = 3;
    r.Shading = {2, 7, 0, 0};
    std::string l = c.line;
    GetPut_SelectShadingToString(1, l, r);
    EXPECT_EQ(r.Region, c.region) << c.line;
    EXPECT_EQ(r.Shading.Kind, c.kind) << c.line;
    EXPECT_EQ(r.Shading.Value, c.value) << c.line;
  }
}

TEST_F(ListLinesTest, ColourTexts) {
  struct Case {
    int32_t colour;
    std::string text, rtf;
  };
  // Colour 0 writes "<Auto>" as text but zeros in the RTF colour-table entry; 0x123456 splits low
  // byte first into red 86, green 52, blue 18.
  const Case cases[] = {
      {0, "<Auto>", "\\red0\\green0\\blue0;"},
      {0x123456, "86,52,18", "\\red86\\green52\\blue18;"},
  };
  for (const Case& c : cases) {
    std::string text;
    int32_t colour = c.colour;
    GetPut_ColorToString(colortext::Text, text, colour);
    EXPECT_EQ(text, c.text);
    GetPut_ColorToString(colortext::RtfEntry, text, colour);
    EXPECT_EQ(text, c.rtf);
  }
  // A system colour shows its current value.
  int32_t sys = static_cast<int32_t>(0x80000005u);
  std::string text;
  GetPut_ColorToString(colortext::Text, text, sys);
  int32_t v = platform::SystemColor(5);
  EXPECT_EQ(text, std::to_string(v % 256) + "," + std::to_string(v / 256 % 256) + "," + std::to_string(v / 65536));

  struct Read {
    std::string text;
    int32_t colour;
  };
  // "<Auto>" reads as 0 in any case; 300 is taken as 255 and the unreadable "0x" as 0, giving
  // 0x0100FF; fewer than three numbers, or none, leave the colour as it was.
  const Read reads[] = {{"<AUTO>", 0}, {"86,52,18", 0x123456}, {" 300, 0x, 1", 0x0100FF}, {"1,2", 77}, {"", 77}};
  for (const Read& r : reads) {
    int32_t colour = 77;
    std::string t = r.text;
    GetPut_ColorToString(colortext::Read, t, colour);
    EXPECT_EQ(colour, r.colour) << r.text;
  }
}

}  // namespace
}  // namespace kelm
