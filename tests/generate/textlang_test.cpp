// The template text language: conditions, comment lines, plurals, tokens,
// jump codes, control characters and the inclusion test of content items.
#include "generate/textlang.h"

#include "generate/genstate.h"
#include "generate/rtf_format.h"
#include "generate/topics.h"
#include "generate_testing.h"

namespace kelm {
namespace {

// Items of the fixture: files 1 frmMain, 2 frmAbout, 3 CCounter, 4 modMain; procedures
// 1 Form_Load (event), 3 ValidateInput (Function), 5 Count (Property Get), 6 Increment
// (method Sub), 7 Main (Sub).
class TextLanguageTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    CurrentData.Layout.Sections[4].JumpCode = "Files";
    CurrentData.Layout.Sections[4].Include.Selected = -1;
    CurrentData.Layout.Sections[5].JumpCode = "Procs";
    CurrentData.Layout.Sections[5].Include.Selected = 0;
  }
  static std::string Expand(const std::string& text, int32_t kind, int32_t item) {
    EnumX x;
    x.Kind = kind;
    x.ItemIndex = item;
    return ExpandedText(text, x);
  }
};

TEST_F(TextLanguageTest, Conditions) {
  struct Case {
    const char* text;
    int32_t kind, item;
    int32_t mode;
    const char* expected;
  };
  const Case cases[] = {
      {"%IF FT=CC%controls", 1, 1, kDocument, "controls"},
      {"%IF FT=CC%controls", 1, 4, kDocument, ""},
      {"%IF FT!=CC%none", 1, 4, kDocument, "none"},
      {"%IF FT!=CC%none", 1, 1, kDocument, ""},
      {"%IF FILETYPE=bas%module", 1, 4, kDocument, "module"},
      {"%IF ft=frm%form", 1, 1, kDocument, "form"},
      {"%IF FT = FRM%blank before =", 1, 1, kDocument, ""},  // read as a negated test
      {"%IF FT = FRM%blank before =", 1, 4, kDocument, "blank before ="},
      {"%IF FT=CC%x", 4, 7, kDocument, ""},                       // a procedure topic: its file decides
      {"%IF PT=RET%returns", 4, 3, kDocument, "returns"},         // Function
      {"%IF PT=RET%returns", 4, 5, kDocument, "returns"},         // Property Get
      {"%IF PT=RET%returns", 4, 7, kDocument, ""},                // Sub
      {"%IF PT=RET%returns", 4, 1, kDocument, ""},                // event
      {"%IF PROCTYPE=SUB%sub", 4, 6, kDocument, "sub"},           // method Sub
      {"%IF PT=FUNC%f", 4, 3, kDocument, "f"},
      {"%IF PT=PROPERTY%p", 4, 5, kDocument, "p"},
      {"%IF PT=METHOD%m", 4, 6, kDocument, "m"},
      {"%IF PT<>EVENT%not an event", 4, 1, kDocument, ""},
      {"%IF PT<>EVENT%not an event", 4, 7, kDocument, "not an event"},
      {"a\r\n%IF PT=XYZ%x", 4, 7, kDocument, "a\r\nx"},  // an unknown value follows the line before
      {"%'%c\r\n%IF PT=XYZ%x", 4, 7, kDocument, ""},
      {"a\r\n%IF WHATEVER%x\r\n%IF DO%y", 0, 0, kHypertext, "a\r\nx"},
      {"%IF NZ%yes: %FileOptionExplicit%", 1, 1, kDocument, "yes: Yes"},
      {"%IF NZ%yes: %FileOptionExplicit%", 1, 3, kDocument, ""},  // "No"
      {"%IF NOTZERO%%FileComments%", 1, 1, kDocument, ""},        // empty
      {"%IF NZ%%FileOptionExplicit% %FileComments%", 1, 1, kDocument, ""},  // the last alias decides
      {"%IF NZ% no alias", 1, 1, kDocument, " no alias"},
      // A line that starts with the NZ token alone is an NZ line.
      {"%NZ%yes: %FileOptionExplicit%", 1, 1, kDocument, "yes: Yes"},
      {"%nz%\t%FileOptionExplicit%\tExplicit\r\nnext", 1, 3, kDocument, "next"},
      {"%NZ% no alias", 1, 1, kDocument, " no alias"},
      {"%IF DO%doc\r\n%IF HO%help", 0, 0, kDocument, "doc"},
      {"%IF DOCUMENT%doc\r\n%IF HYPERTEXT%help", 0, 0, kHypertext, "help"},
      {"%IF INC=Files%x", 0, 0, kDocument, "x"},
      {"%IF INC=procs%x", 0, 0, kDocument, ""},
      {"%IF INC!=Procs%x", 0, 0, kDocument, "x"},
      {"%IF INC=Nowhere%x", 0, 0, kDocument, ""},
      {"%IF Included=Files%x", 0, 0, kDocument, "x"},
      {"%IF INCLUDED!=Files%x", 0, 0, kDocument, ""},
      {"%if inc=files%lower case", 0, 0, kDocument, "lower case"},
      {"a\r\n%IF FT=CC no closing", 1, 4, kDocument, "a\r\n"},
  };
  for (const Case& c : cases) {
    GenerationMode = c.mode;
    EXPECT_EQ(Expand(c.text, c.kind, c.item), c.expected) << c.text << " (kind " << c.kind << ", item " << c.item << ")";
  }
}

TEST_F(TextLanguageTest, CommentLinesPluralsAndTokens) {
  CurrentData.Project.Files[1].File.Size = 1;
  CurrentData.Project.Files[2].File.Size = 2;
  CurrentData.Project.Files[3].File.Size = 1200;
  struct Case {
    const char* text;
    int32_t kind, item;
    const char* expected;
  };
  const Case cases[] = {
      {"a\r\n%'% a comment\r\nb", 0, 0, "a\r\nb"},
      {"%'%only a comment", 0, 0, ""},
      {"%FileBytes% byte%s%", 1, 1, "1 byte"},
      {"%FileBytes% byte%s%", 1, 2, "2 bytes"},
      {"%FileBytes% byte%S%", 1, 3, "1,200 bytes"},
      {"item%s%\r\n%FileBytes%\r\nitem%s%", 1, 2, "item\r\n2\r\nitems"},
      {"100% done", 0, 0, "100% done"},
      {"a%%b", 0, 0, "ab"},
      {"%Bogus% in a file", 1, 1, "Bogus in a file"},
      {"%FileBogus% in a file", 1, 1, "FileBogus in a file"},
      {"%ProjBogus%", 0, 0, "Bogus"},
      {"%ProcName% outside a procedure", 0, 0, "Name outside a procedure"},
      {"%FileName% in the project", 0, 0, "Demo in the project"},  // no file: the project level
      {"%FileType% Files", 2, 1, "Form Files"},                     // a file type names its kind
      {"%FileType% Files", 2, 7, "Module Files"},
      {"%ProcType% Procedures", 5, 4, "Function Procedures"},
      {"%procName% of %fileName%", 4, 7, "Main of modMain.bas"},
      {"%Purpose%", 1, 4, "Entry point and shared helpers"},  // a user field of the file
      {"%Purpose%", 4, 8, "Adds two numbers"},                // of the procedure
      {"%Purpose%", 1, 3, ""},
      {"%FileName% %%ProcName%", 1, 4, "modMain.bas ProcName%"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.text, c.kind, c.item), c.expected) << c.text << " (kind " << c.kind << ", item " << c.item << ")";
}

TEST_F(TextLanguageTest, AliasValuesAreEscapedAndNotScannedAgain) {
  CurrentData.Project.Files[1].File.NameExt = "My{Form}%ProjName%.frm";
  EXPECT_EQ(Expand("%FileName%", 1, 1), "My\\{Form\\}%ProjName%.frm");
}

TEST_F(TextLanguageTest, AliasTokenPositions) {
  int32_t pos = 3, start = 0;
  EXPECT_EQ(AliasToken("ab%cd%ef", pos, start), "cd");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(start, 7);
  pos = 3;
  EXPECT_EQ(AliasToken("ab%cd%", pos, start), "cd");
  EXPECT_EQ(start, 0);
  pos = 3;
  EXPECT_EQ(AliasToken("ab%cd", pos, start), "");
  EXPECT_EQ(pos, 3);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(StripCommas("1,200,000"), "1200000");
}

TEST_F(TextLanguageTest, TokensInsideJumpCodes) {
  EXPECT_TRUE(IsInsideJumpCode("FileName", "see [JMP J Files %FileName%] and %FileName%"));
  EXPECT_FALSE(IsInsideJumpCode("FileName", "%FileName% and [JMP J Files %FileName%]"));
  EXPECT_FALSE(IsInsideJumpCode("FileName", "[JMP J Files x] %FileName%"));
  EXPECT_TRUE(IsInsideJumpCode("FileName", "[jmp J Files [x] %FileName%"));
  EXPECT_FALSE(IsInsideJumpCode("FileName", "no jump %FileName%"));

  // An alias that would become an automatic jump stays plain inside a jump code.
  GenerationMode = kHypertext;
  CurrentData.Settings.Output.AutoJumps = {1, 0, 0};
  HelpTopics.assign(2, HelpTopic{});
  HelpTopics[1].SectionIndex = 4;
  HelpTopics[1].ItemIndex = 1;
  HelpTopics[1].ContextString = "C0001_frmMain";
  NumHelpTopics = 1;
  AutoJumpTargets = {4, 4, 0};
  EnumX x;
  x.Kind = 1;
  x.ItemIndex = 2;
  x.AutoJumps = -1;
  EXPECT_EQ(ExpandedText("[JMP P Files %FileName%]", x), "[JMP P Files frmAbout.frm]");
  x.ItemIndex = 1;
  CurrentTopicNumber = 2;
  EXPECT_EQ(ExpandedText("%FileName%", x), "{\\uldb frmMain.frm}{\\v C0001_frmMain}\\plain");
  EXPECT_EQ(x.AutoJumps, -1);
}

TEST_F(TextLanguageTest, JumpCodes) {
  HelpTopics.assign(7, HelpTopic{});
  auto topic = [](int k, int32_t section, int32_t kind, int32_t item, const char* ctx) {
    HelpTopics[k].SectionIndex = section;
    HelpTopics[k].EnumKind = kind;
    HelpTopics[k].ItemIndex = item;
    HelpTopics[k].ContextString = ctx;
  };
  topic(1, 4, 1, 0, "C1");  // the Files main topic
  topic(2, 4, 1, 1, "C2");  // frmMain
  topic(3, 4, 1, 4, "C3");  // modMain
  topic(4, 5, 4, 0, "C4");  // the Procs main topic
  topic(5, 5, 4, 7, "C5");  // Main
  topic(6, 5, 4, 1, "C6");  // Form_Load
  NumHelpTopics = 6;
  struct Case {
    const char* text;
    int32_t kind, item;
    const char* expected;
  };
  const Case cases[] = {
      {"[JMP J Files_Main the files]", 0, 0, "{\\uldb the files}{\\v C1}"},
      {"[JMP P Files this file]", 1, 1, "{\\ul this file}{\\v C2}"},
      {"[JMP J Procs first procedure]", 1, 1, "{\\uldb first procedure}{\\v C6}"},  // from a file to its procedure
      {"[JMP J Files its file]", 4, 7, "{\\uldb its file}{\\v C3}"},               // from a procedure to its file
      {"[JMP J Procs nothing]", 1, 3, "{\\uldb nothing}"},                          // no topic to go to
      {"[JMP J Nowhere the text]", 0, 0, "JMP J Nowhere the text"},
      {"[JMP J Files text", 0, 0, "[JMP J Files text"},
      {"[JMP J Files]", 0, 0, "JMP J Files"},
      // The search starts again from the beginning: an unreadable code in brackets loses both pairs.
      {"[[JMP J Nowhere x]]", 0, 0, "JMP J Nowhere x"},
      {"a [[JMP J Nowhere x]] [JMP J Files_Main b]", 0, 0, "a JMP J Nowhere x {\\uldb b}{\\v C1}"},
      {"a [JMP J Files_Main b] c [jmp p files_main d] e", 0, 0, "a {\\uldb b}{\\v C1} c {\\ul d}{\\v C1} e"},
      {"[JMP J Files_Main a]b]", 0, 0, "{\\uldb a}{\\v C1}b]"},
  };
  GenerationMode = kHypertext;
  for (const Case& c : cases) {
    EnumX x;
    x.Kind = c.kind;
    x.ItemIndex = c.item;
    FillOutEnumX(x);
    EXPECT_EQ(ResolveJumps(c.text, x), c.expected) << c.text;
  }
  GenerationMode = kDocument;
  BuildFontAndColorTables(true);
  EnumX none;
  EXPECT_EQ(ResolveJumps("see [JMP J Files_Main the files].", none), "see the files.");
  CurrentData.Settings.Output.Processing[mproc::Jumps * 2] = 1;
  EXPECT_EQ(ResolveJumps("see [JMP J Files_Main the files].", none), "see {\\plain\\cs9\\ql\\f2\\fs20\\cf4 the files}.");
}

TEST_F(TextLanguageTest, ControlCharactersAndInclusion) {
  EXPECT_EQ(RTF_ConvertControlChars("a\tb\r\nc\nd\re"), "a\\tab b\\par c\nd\re");
  Include inc;
  EnumX x;
  for (int32_t mode : {kDocument, kHypertext}) {
    GenerationMode = mode;
    for (int32_t output : {0, 1, 2}) {
      inc.Output = output;
      EXPECT_EQ(IsContentIncluded(inc, x), output == 0 || output == mode + 1) << mode << output;
    }
  }
  GenerationMode = kDocument;
  inc.Output = 0;
  inc.Test = "%IF FT=CC%has controls";
  x.Kind = 1;
  x.ItemIndex = 4;
  EXPECT_TRUE(IsContentIncluded(inc, x));  // the test is not active
  inc.TestActive = -1;
  EXPECT_FALSE(IsContentIncluded(inc, x));
  x.ItemIndex = 1;
  EXPECT_TRUE(IsContentIncluded(inc, x));
  inc.Output = 2;
  EXPECT_FALSE(IsContentIncluded(inc, x));
}

}  // namespace
}  // namespace kelm
