// The RTF of formats: style words, font and colour tables, text runs, escapes
// and paths, and the style editor's descriptions and preview.
#include "generate/rtf_format.h"

#include <functional>

#include "core/shell.h"
#include "template/fonttable.h"
#include "generate/genstate.h"
#include "generate_testing.h"

namespace kelm {
namespace {

constexpr int32_t kRed = 255, kGreen = 256 * 128, kBlue = 65536 * 255;

class RtfFormatTest : public testing::GenerateFixture {
 protected:
  // A paragraph style "Body" (number 3) in Arial 10 pt, alone in the template.
  static Style Body() {
    Style s;
    s.Number = 3;
    s.StyleType = 1;
    s.Name = "Body";
    s.BasedOn = kNoBasedOn;
    s.Next = 3;
    s.Font.Name = "Arial";
    s.Font.Size = 20;
    return s;
  }
  void UseStyles(const std::vector<Style>& styles) {
    CurrentData.Styles.assign(1, Style{});
    for (Style s : styles) {
      s.InUse = -1;
      CurrentData.Styles.push_back(s);
    }
    CurrentData.TableDefs.assign(1, TableFormat{});
    BuildFontAndColorTables(false);
  }
};

TEST_F(RtfFormatTest, StyleWordsFollowTheFixedOrder) {
  struct Case {
    const char* what;
    std::function<void(Style&)> change;
    int32_t flags;
    const char* expected;
  };
  const Case cases[] = {
      {"plain", [](Style&) {}, 0, "\\s3\\ql\\f1\\fs20 "},
      {"resets", [](Style&) {}, 12, "\\plain\\pard\\s3\\ql\\f1\\fs20 "},
      {"page break", [](Style&) {}, 5, "\\pard\\page\\s3\\ql\\f1\\fs20 "},
      {"empty paragraph", [](Style&) {}, 6, "\\pard\\par \\s3\\ql\\f1\\fs20 "},
      {"all flags", [](Style&) {}, 15, "\\plain\\pard\\par \\page\\s3\\ql\\f1\\fs20 "},
      {"alignment, indents and spacing",
       [](Style& s) {
         s.Par.Alignment = 1;
         s.Par.IndentLeft = 720;
         s.Par.IndentFirst = -360;
         s.Par.SpaceBefore = 120;
         s.Par.SpaceAfter = 60;
       },
       0, "\\s3\\qc\\li720\\fi-360\\sb120\\sa60\\f1\\fs20 "},
      {"line spacing exactly",
       [](Style& s) {
         s.Par.LineSpacingRule = 3;
         s.Par.LineSpacing = 240;
       },
       0, "\\s3\\ql\\sl240\\slmult0\\f1\\fs20 "},
      {"line spacing multiple",
       [](Style& s) {
         s.Par.LineSpacingRule = 4;
         s.Par.LineSpacing = 480;
       },
       0, "\\s3\\ql\\sl480\\slmult1\\f1\\fs20 "},
      {"single line spacing writes nothing", [](Style& s) { s.Par.LineSpacingRule = 1; }, 0,
       "\\s3\\ql\\f1\\fs20 "},
      {"pagination",
       [](Style& s) {
         s.Par.Pagination[2] = -1;
         s.Par.Pagination[3] = -1;
       },
       0, "\\s3\\ql\\keepn\\pagebb\\f1\\fs20 "},
      {"box of five twips",
       [](Style& s) {
         s.Par.Border.Edges = {1, 1, 1, 1};
         s.Par.Border.Style = 2;
         s.Par.Border.Thickness = 5;
       },
       0, "\\s3\\ql\\box\\brdrdash\\brdrw2\\f1\\fs20 "},
      {"two edges with spacing and colour",
       [](Style& s) {
         s.Par.Border.Edges = {1, 0, 0, 1};
         s.Par.Border.Style = 1;
         s.Par.Border.Thickness = 1;
         s.Par.Border.Offset = 40;
         s.Par.Border.Color = kRed;
       },
       0, "\\s3\\ql\\brdrl\\brdrs\\brsp40\\brdrcf1\\brdrb\\brdrs\\brsp40\\brdrcf1\\f1\\fs20 "},
      {"hairline of thickness 3",
       [](Style& s) {
         s.Par.Border.Edges = {0, 0, 1, 0};
         s.Par.Border.Style = 3;
         s.Par.Border.Thickness = 3;
       },
       0, "\\s3\\ql\\brdrt\\brdrdot\\brdrhair\\f1\\fs20 "},
      {"tab stops",
       [](Style& s) {
         s.Par.TabCount = 3;
         s.Par.Tabs[1] = {2880, 2, 1};
         s.Par.Tabs[2] = {4000, 4, 3};
         s.Par.Tabs[3] = {5000, 0, 0};
       },
       0, "\\s3\\ql\\tqr\\tldot\\tx2880\\tlul\\tb4000\\tx5000\\f1\\fs20 "},
      {"percent shading",
       [](Style& s) {
         s.Par.Shading.Kind = 1;
         s.Par.Shading.Value = 2;
       },
       0, "\\s3\\ql\\shading1000\\f1\\fs20 "},
      {"pattern shading with colours",
       [](Style& s) {
         s.Par.Shading.Kind = 2;
         s.Par.Shading.Value = 6;
         s.Par.Shading.ForeColor = kGreen;
         s.Par.Shading.BackColor = kBlue;
       },
       0, "\\s3\\ql\\bghoriz\\cfpat1\\cbpat2\\f1\\fs20 "},
      {"character words",
       [](Style& s) {
         s.Font.Bold = -1;
         s.Font.Italic = -1;
         s.Font.Underline = 3;
         s.Font.Color[0] = kRed;
         s.Font.Effects[1] = -1;
         s.Font.Effects[7] = -1;
       },
       0, "\\s3\\ql\\f1\\fs20\\b\\i\\uldb\\cf1\\super\\v "},
  };
  for (const Case& c : cases) {
    Style s = Body();
    c.change(s);
    UseStyles({s});
    EXPECT_EQ(RTF_StyleString(3, c.flags), c.expected) << c.what;
  }
}

TEST_F(RtfFormatTest, StylesheetEntriesAndCharacterStyles) {
  Style body = Body();
  body.BasedOn = 1;
  body.Next = 1;
  Style noNext = Body();
  noNext.Number = 4;
  noNext.Name = "Loose";
  noNext.Next = -1;
  Style comment;
  comment.Number = 7;
  comment.StyleType = 2;
  comment.Name = "Comment";
  comment.BasedOn = kNoBasedOn;
  comment.Next = 7;
  comment.Font.Name = "Courier New";
  comment.Font.Size = 20;
  comment.Font.Color[0] = kGreen;
  UseStyles({body, noNext, comment});
  EXPECT_EQ(RTF_StyleString(-1, 0),
            "{\\stylesheet\r\n"
            "{\\s3\\ql\\f1\\fs20\\sbasedon1\\snext1 Body;}\r\n"
            "{\\s4\\ql\\f1\\fs20 Loose;}\r\n"
            "{\\*\\cs7\\ql\\f2\\fs20\\cf1\\snext7 Comment;}\r\n"
            "}");
  EXPECT_EQ(RTF_StyleString(7, 8), "\\plain\\cs7\\ql\\f2\\fs20\\cf1 ");
  EXPECT_EQ(RTF_StyleString(7, 5), "\\cs7\\ql\\f2\\fs20\\cf1 ");
  // A style not in use gives nothing.
  CurrentData.Styles[1].InUse = 0;
  BuildFontAndColorTables(false);
  EXPECT_EQ(RTF_StyleString(3, 0), "");
}

TEST_F(RtfFormatTest, FontTableNumbersTheFontsInUse) {
  Style body = Body();
  Style symbol = Body();
  symbol.Number = 4;
  symbol.Font.Name = "symbol";  // names match without regard to case
  UseStyles({body, symbol});
  TableFormat table;
  table.Rows[0].Font.Name = "Courier New";
  table.Rows[1].Font.Name = "Arial";
  CurrentData.TableDefs.push_back(table);
  FontTable.push_back(SFont{});
  FontTable.back().Name = "Wingbats";  // family 0 (don't care)
  ++NumFonts;
  symbol.Font.Name = "Wingbats";
  CurrentData.Styles.push_back(symbol);
  CurrentData.Styles.back().Number = 5;
  CurrentData.Styles.back().InUse = -1;
  BuildFontAndColorTables(false);
  EXPECT_EQ(RTF_FontTableString(),
            "{\\fonttbl\r\n"
            "{\\f1\\fswiss\\fcharset0\\fprq2 Arial;}\r\n"
            "{\\f2\\fmodern\\fcharset0\\fprq1 Courier New;}\r\n"
            "{\\f3\\froman\\fcharset2\\fprq2 Symbol;}\r\n"
            "{\\f4\\froman\\fcharset0\\fprq2 Times New Roman;}\r\n"
            "{\\f5\\fnil\\fcharset0\\fprq0 Wingbats;}\r\n"
            "}");
  // Numbers go into the styles and into both rows of the table.
  EXPECT_EQ(CurrentData.Styles[2].Font.FontNumber, 3);
  EXPECT_EQ(CurrentData.TableDefs[1].Rows[0].Font.FontNumber, 2);
  EXPECT_EQ(CurrentData.TableDefs[1].Rows[1].Font.FontNumber, 1);
  // The default font (Times New Roman) is the first font of its name.
  EXPECT_EQ(RTF_FileHeaderString().substr(0, 22), "{\\rtf1\\ansi\\deff4{\\fon");
}

TEST_F(RtfFormatTest, FontNumbersAreGivenAfreshEachRun) {
  Style gone = Body();
  gone.Font.Name = "Lost Font";
  gone.Font.FontNumber = 9;  // left from a run with another font table
  UseStyles({gone});
  EXPECT_EQ(RTF_StyleString(3, 0), "\\s3\\ql\\fs20 ");
  // Styles outside the stylesheet (a contents level, a layout's Text style) are
  // written in text too: they take the number of a font in use, or none.
  Style level = Body();
  level.Number = 4;
  level.Font.Name = "courier new";
  level.Font.FontNumber = 9;
  Style lost = gone;
  lost.Number = 5;
  Style code = Body();
  code.Number = 6;
  code.Font.Name = "Courier New";
  UseStyles({gone, level, lost, code});
  CurrentData.Styles[2].InUse = CurrentData.Styles[3].InUse = 0;
  BuildFontAndColorTables(false);
  EXPECT_EQ(CurrentData.Styles[2].Font.FontNumber, 2);
  EXPECT_EQ(CurrentData.Styles[3].Font.FontNumber, 0);
  EXPECT_EQ(RTF_FontString(CurrentData.Styles[2].Font), "\\f2\\fs20");
  // An unused style's font does not join the font table.
  CurrentData.Styles[4].InUse = 0;
  BuildFontAndColorTables(false);
  EXPECT_EQ(CurrentData.Styles[2].Font.FontNumber, 0);
  EXPECT_EQ(FontsInUse, std::vector<int32_t>{4});
  // A default font that is not a screen font keeps its stored number.
  FontTable[0].Name = "Garamond";
  FontTable[0].FontNumber = 7;
  BuildFontAndColorTables(false);
  EXPECT_EQ(RTF_FileHeaderString().substr(0, 17), "{\\rtf1\\ansi\\deff7");
}

TEST_F(RtfFormatTest, ColoursInOrderOfFirstUse) {
  Style s = Body();
  s.Font.Color = {kRed, kBlue};
  s.Par.Shading.ForeColor = kGreen;
  s.Par.Shading.BackColor = kRed;                // listed already
  s.Par.Border.Color = static_cast<int32_t>(0x80000005u);  // the window colour of the system
  UseStyles({s});
  TableFormat t;
  t.Shades[3].Shading.BackColor = 0x00FFFF;
  t.Borders[6].Border.Color = kGreen;
  CurrentData.TableDefs.push_back(t);
  BuildFontAndColorTables(false);
  EXPECT_EQ(RTF_ColorTableString(),
            "{\\colortbl ;\r\n"
            "\\red255\\green0\\blue0;\r\n"
            "\\red0\\green128\\blue0;\r\n"
            "\\red0\\green0\\blue255;\r\n"
            "\\red255\\green255\\blue255;\r\n"
            "\\red255\\green255\\blue0;\r\n"
            "}");
  EXPECT_EQ(RTF_ColorIndex(kBlue), 3);
  EXPECT_EQ(RTF_ColorIndex(0), 0);
  EXPECT_EQ(RTF_ColorIndex(12345), 0);
}

TEST_F(RtfFormatTest, TextRuns) {
  SFont f;
  f.FontNumber = 1;
  f.Size = 20;
  EXPECT_EQ(RTF_FontAndTextString(f, "Hello", 24), "{\\plain\\f1\\fs20 Hello\\par }");
  EXPECT_EQ(RTF_FontAndTextString(f, "Hello", 2), "{\\par \\f1\\fs20 Hello}");
  EXPECT_EQ(RTF_FontAndTextString(SFont{}, "Hello", 0), "{ Hello}");
  EXPECT_EQ(RTF_FontAndTextString(SFont{}, "Hello", 2), "{\\par Hello}");
  EXPECT_EQ(RTF_AlignFontAndTextString(1, f, "x", 8), "{\\plain\\qc\\f1\\fs20 x}");
  EXPECT_EQ(RTF_AlignFontAndTextString(0, f, "x", 8), "{\\plain\\f1\\fs20 x}");
}

TEST_F(RtfFormatTest, EscapesAndPaths) {
  EXPECT_EQ(RTF_EscapeText("a\\b{c}d"), "a\\\\b\\{c\\}d");
  EXPECT_EQ(RTF_EscapeText("plain"), "plain");
  // A path keeps its letter case: on a case-sensitive file system no other name finds the file.
  EXPECT_EQ(RTF_PathString("C:\\Proj\\Bmps\\D_Form1.bmp", 0), "\\\\Proj\\\\Bmps\\\\D_Form1.bmp");
  EXPECT_EQ(RTF_PathString("\\Proj\\x.bmp", -1), "\\\\Proj\\\\x.bmp");
  EXPECT_EQ(RTF_PathString("/tmp/Bmps/x.bmp", -1), "/tmp/Bmps/x.bmp");
  EXPECT_EQ(RTF_PathString("C:\\My{Proj}\\x.bmp", -1), "\\\\My\\{Proj\\}\\\\x.bmp");
}

TEST_F(RtfFormatTest, StyleLinesAndDescriptions) {
  Style body = Body();
  EXPECT_EQ(StyleListString(body, 1), "Body (par)");
  EXPECT_EQ(StyleListString(body, 0), " \xB6 Body");
  body.StyleType = 2;
  EXPECT_EQ(StyleListString(body, 1), "Body (char)");
  EXPECT_EQ(StyleListString(body, 0), " c Body");

  CurrentData.Settings.General[gen::UnitOfMeasure] = 1;  // points
  const Style& subhead = CurrentData.Styles[4];            // Subhead of the default template
  EXPECT_EQ(StyleDescriptionString(subhead),
            "Normal + Font: Arial, 14 pt, Bold, Space Before 6 pt After 3 pt");
  Style framed = Body();
  framed.Par.Border.Style = 1;
  framed.Par.Border.Edges = {1, 0, 0, 1};
  framed.Par.Shading.Kind = 1;
  framed.Par.Shading.Value = 4;
  framed.Par.TabCount = 1;
  framed.Par.Tabs[1] = {1440, 2, 0};
  EXPECT_EQ(StyleDescriptionString(framed),
            "Font: Arial, 10 pt, Tabs: 72 pt (Right), Border: Single Solid Hairline <Auto> LB No 0, Pattern: 20%");
}

TEST_F(RtfFormatTest, PreviewOfEveryStyleIsAWholeDocument) {
  const std::string all = RTF_PreviewString(-1);
  testing::RtfReport r = testing::CheckRtf(all, false);
  EXPECT_TRUE(r.problems.empty()) << testing::Join(r.problems);
  EXPECT_NE(r.plainText.find("This is Normal.\nThis is Normal."), std::string::npos);
  EXPECT_NE(r.plainText.find("This is Keyword"), std::string::npos);
  const std::string one = RTF_PreviewString(8);  // Keyword, a character style
  EXPECT_EQ(one.find("\\s1"), std::string::npos);
  EXPECT_NE(one.find("{\\cs8\\ql\\f2\\fs20\\cf1 This is Keyword}\\par}"), std::string::npos) << one;
  EXPECT_EQ(CurrentData.Styles[1].InUse, 0);
}

}  // namespace
}  // namespace kelm
