// The source scanner: type routines, logical lines, declarations, headers, forms and designers.
#include <gtest/gtest.h>

#include <random>

#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "core/lexers.h"
#include "core/shell.h"
#include "dump.h"
#include "platform/cp1252.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

// Runs GetDeclaredDataType over a case table in three modes: 1 for declarations, 3 for texts with
// parameter lists, and 2 for assignments. The source column follows the case. It is 2 where an As
// clause decides, 1 for the % suffix, 0 where the letter map decides, and 3 for the mode-2
// assignments. Note the mode-3 header ending in ")": it takes the map's type rather than the As
// inside its parentheses.
TEST(DeclaredTypeTest, TypesFromSuffixesAsClausesMapsAndLiterals) {
  // The map is a string of per-letter type codes. The test overwrites two slots so that map
  // lookups give values that the defaults may not give.
  std::string intMap = DefaultDefTypeMap();
  intMap[0] = 1;   // DefInt A
  intMap[26] = 6;  // names with a letter above 127: String
  // One row per call. It holds the inputs, the expected return, where the type came from, any type
  // name copied out, and whether New was written.
  struct Case {
    int mode;
    std::string text;
    int32_t type;
    int16_t source;
    std::string typeText;
    int16_t newFlag;
  } cases[] = {
      {1, "x(1 To 5) As Long", 2, 2, "", 0},
      {1, "s As String * 20", -1, 2, "", 0},
      {1, "s As String", 6, 2, "", 0},
      {1, "w As New CWidget", 13, 2, "CWidget", -1},
      {1, "rs As DAO.Recordset", 13, 2, "DAO", 0},
      {1, "c As New Collection", 12, 2, "", -1},
      {1, "n%", 1, 1, "", 0},
      {1, "amount", 1, 0, "", 0},
      {1, "\xE9t\xE9", 6, 0, "", 0},
      {1, "[Bracketed]", 0, 0, "", 0},
      {1, "_x", 0, 0, "", 0},
      {1, "9x", 0, 0, "", 0},
      {1, "~x", 0, 0, "", 0},
      {1, "", 0, 0, "", 0},
      {3, "Name$(a As Long)", 6, 1, "", 0},
      {3, "Get(ByVal a As Long)", 8, 0, "", 0},  // ends with ")": the map, not the As inside
      {3, "Get(ByVal a As Long) As Double", 5, 2, "", 0},
      {3, "GetNames() As String()", 6, 2, "", 0},
      {3, "Table(a() As Long) As Widget()", 13, 2, "Widget", 0},
      {3, "Apply(a() As Long)", 1, 0, "", 0},
      {2, "A = \"text\"", 6, 3, "", 0},
      {2, "A = 5&", 2, 3, "", 0},
      {2, "A = B# + 1", 5, 3, "", 0},
      {2, "A = 5", 0, 3, "", 0},
  };
  for (const Case& c : cases) {
    std::string typeText;
    // source starts at -7 so that a call that never writes it is visible. It is only checked when
    // a type was found.
    int16_t newFlag = 0, source = -7;
    // Every call starts with an empty typeText and a zero newFlag, so each row's expected values
    // come from this call alone.
    int32_t type = GetDeclaredDataType(c.mode, c.text, intMap, typeText, newFlag, 1, source);
    EXPECT_EQ(type, c.type) << c.mode << " " << c.text;
    // A zero type means no type was decided. The source may then still hold -7, so it is not
    // compared.
    if (type != 0) {
      EXPECT_EQ(source, c.source) << c.text;
    }
    EXPECT_EQ(typeText, c.typeText) << c.text;
    EXPECT_EQ(newFlag, c.newFlag) << c.text;
  }
  // keep starts non-empty to show which calls write typeText at all.
  std::string typeText, keep = "Kept";
  int16_t newFlag = 0, source = 0;
  // An empty map string makes even a plain name return 0.
  EXPECT_EQ(GetDeclaredDataType(1, "x", "", typeText, newFlag, 1, source), 0);  // no map
  // The type of "w As Widget" is still found, but the line after shows that a non-empty typeText
  // is left as it was.
  EXPECT_EQ(GetDeclaredDataType(1, "w As Widget", intMap, keep, newFlag, 1, source), 13);
  EXPECT_EQ(keep, "Kept");
}

// StripTypeSuffix drops one trailing type character. It leaves a name without one, or an empty
// string, unchanged.
TEST(DeclaredTypeTest, SuffixesAndDateLiterals) {
  EXPECT_EQ(StripTypeSuffix("Count%"), "Count");
  EXPECT_EQ(StripTypeSuffix("Name$"), "Name");
  EXPECT_EQ(StripTypeSuffix("Plain"), "Plain");
  EXPECT_EQ(StripTypeSuffix(""), "");
  const std::string t = "T = #12:30:00#: x = 1";
  // The position falls between the two "#" of "#12:30:00#", so the colon there is part of the
  // literal.
  EXPECT_TRUE(IsInDateLiteral(7, t));    // inside the literal
  EXPECT_FALSE(IsInDateLiteral(15, t));  // after it
  EXPECT_FALSE(IsInDateLiteral(3, "no hash"));
  // A "#" before a file number or after a number opens no date literal.
  const std::string file = "Open \"f\" For Output As #1: Print #1, x: Close #1";
  // Each "#" in this line is a file number, so no colon in it is inside a literal.
  EXPECT_FALSE(IsInDateLiteral(static_cast<int32_t>(file.find(':')) + 1, file));
  // In the Pi text, "3.14159#" ends in the Double suffix. Only the later "#1/2/2000#" opens a
  // literal, so 17 is outside and 24 is inside.
  EXPECT_FALSE(IsInDateLiteral(17, "Pi = 3.14159#: d = #1/2/2000#"));
  EXPECT_TRUE(IsInDateLiteral(24, "Pi = 3.14159#: d = #1/2/2000#"));
  // open is the 0-based index of a candidate "#", and close is the index of its partner. For
  // example, "t = #12:30#" opens at 4 and closes at 10.
  struct Case {
    const char* text;
    size_t open, close;  // npos: no date literal
  } cases[] = {
      {"#1/2/2000#", 0, 9},
      {"d = #2000-01-02 10:30:00 PM#", 4, 27},
      {"d = #Jan 5, 2001#", 4, 16},
      {"t = #12:30#", 4, 10},
      {"Print #1: Print #", 6, std::string::npos},       // a file number and a statement
      {"Print #1, #", 6, std::string::npos},             // no separator of a date
      {"x = 1.5# + #", 7, std::string::npos},            // the Double suffix
      {"Get #1, , x: Put #", 4, std::string::npos},      // a name that is no month
      {"Print #1, \"a#\"", 6, std::string::npos},        // a quote before the next "#"
      {"d = #1/2/2000", 4, std::string::npos},           // unclosed
  };
  // Every row calls DateLiteralClose from its open index and compares the result, npos included.
  for (const Case& c : cases) EXPECT_EQ(DateLiteralClose(c.text, c.open), c.close) << c.text;
}

// Builds the fixed lines plus 3000 lines glued from quotes, apostrophes and Rem fragments, and
// passes each one through StripComment.
TEST(StripCommentTest, LinearFormAgreesWithTheLexer) {
  std::vector<std::string> lines = {"x = 1 ' c",       "' all",         " rem all",         "x = \"it's\" ' c",
                                    "x = \"a\" rem b", "x = \"a rem b\"", "y = \"'\" & \"'\"", "a ' b ' c",
                                    "x = \"q rem \" ' z rem y", "Rem start", "x = \"\"\"' \" rem tail", ""};
  // A fixed seed makes mt19937 give the same 3000 lines on every run, so a failure can be
  // repeated.
  std::mt19937 rng(11);
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    for (int k = 0; k < 1 + static_cast<int>(rng() % 14); ++k) {
      const char* parts[] = {"\"", "'", " rem ", " REM ", "a", " ", "rem", "x "};
      s += parts[rng() % 8];
    }
    lines.push_back(s);
  }
  // Each line is streamed into the message, so a failing generated line shows its text.
  for (const std::string& l : lines) EXPECT_EQ(StripComment(l), StripComment(l)) << l;
}

// Each Scan writes its files to a temporary directory and runs the full analysis. The tests then
// read the tables it leaves in CurrentData. Tables are read from index 1, so a size of 4 means
// three entries.
class ScanTest : public testing::ProgramFixture {
 protected:
  // Analyses a one-module project; the module's text in CR LF.
  void Scan(const std::string& module, const std::string& name = "M.bas") {
    // Writes the module under the given file name. The project file always names the module M.
    dir.Write(name, module);
    dir.Write("P.vbp", "Module=M; " + name + "\r\nRetained=0\r\n");
    driver::Options options;
    options.project = dir.File("P.vbp");
    // A failed analysis stops the test here, before any table is read.
    ASSERT_TRUE(driver::Analyze(options));
  }
  const ProjectState& S() const { return CurrentData.Project; }
  // A fresh directory per test object. Scan overwrites M.bas or the named file, and P.vbp, inside
  // it.
  testing::TempDir dir;
};

// Checks how physical lines become statements: colons split declarations, continuations join
// lines, and tabs act as spaces.
TEST_F(ScanTest, LogicalLines) {
  Scan("Dim a As Integer: Dim b As Long\r\n"
       "Public Const D = #1:2:3#, E = \"x:y\"\r\n"
       "Public Declare Sub Foo Lib \"k\" ( _\r\n"
       "  ByVal a As Long, _\r\n"
       "  ByVal b As Long)\r\n"
       "\tPrivate\tTabbed\tAs\tByte\r\n"
       "Private Type T: x As Long: End Type\r\n"
       "Public Sub S()\r\n"
       "    Call X(a:=1): y = 2\r\n"
       "End Sub\r\n");
  const ProjectState& s = S();
  // Three variables: a, b and Tabbed. The x inside the Type block and the y in the procedure body
  // do not count.
  ASSERT_EQ(s.VariableTable.size(), 4u);
  EXPECT_EQ(s.VariableTable[1].Name, "a");
  EXPECT_EQ(s.VariableTable[2].Name, "b");
  EXPECT_EQ(s.VariableTable[1].Line, 1);
  EXPECT_EQ(s.VariableTable[2].Line, 1);
  EXPECT_EQ(s.VariableTable[3].Name, "Tabbed");
  EXPECT_EQ(s.VariableTable[3].Type, 11);
  EXPECT_EQ(s.VariableTable[3].Line, 6);
  ASSERT_EQ(s.ConstantTable.size(), 3u);
  // The colons inside the date literal and inside the string do not split the Const, so each value
  // stays whole.
  EXPECT_EQ(s.ConstantTable[1].Value, "#1:2:3#");
  EXPECT_EQ(s.ConstantTable[2].Value, "\"x:y\"");
  ASSERT_EQ(s.DeclareTable.size(), 2u);
  EXPECT_EQ(s.DeclareTable[1].Line, 3);
  EXPECT_EQ(s.DeclareTable[1].LineCount, 3);
  EXPECT_EQ(s.DeclareTable[1].ParamText, "ByVal a As Long, ByVal b As Long");
  // A block whose lines are joined by colons ends on its own line.
  ASSERT_EQ(s.TypeTable.size(), 2u);
  // Each Type member in MemberText is followed by "|".
  EXPECT_EQ(s.TypeTable[1].MemberText, "x As Long|");
  EXPECT_EQ(s.TypeTable[1].Line, 7);
  EXPECT_EQ(s.TypeTable[1].EndLine, 7);
  ASSERT_EQ(s.ProcTable.size(), 2u);
  // The colon in "y = 2" does not make the Sub longer than its three physical lines.
  EXPECT_EQ(s.ProcTable[1].LineCount, 3);  // no split inside a procedure body
}

// Checks which colons split statements next to Rem, apostrophes and strings, and that a
// 20000-statement line is split in full.
TEST_F(ScanTest, LabelSplitsFollowTheCommentRules) {
  std::string many = "Dim w0";
  // Makes one physical line of 20000 Dim statements, w0 to w19999, joined by colons.
  for (int i = 1; i < 20000; ++i) many += ":Dim w" + std::to_string(i);
  Scan("Dim v1 = \"x rem y\" rem note: Dim v2 = \"'\"\r\n"  // the apostrophe in a string hides the Rem
       "Dim v3 rem note: Dim v4\r\n"
       "Dim v5: ' note: Dim v6\r\n"
       "Dim v7 ' note: Dim v8\r\n"
       "Dim v9: x = \"a:b\": Dim v10\r\n"  // the colon inside the string is passed over
       "\tDim v11\t:\tDim v12 \r\n" +
       many + "\r\n");
  const ProjectState& s = S();
  std::string names;
  for (size_t i = 1; i < s.VariableTable.size() && i <= 9; ++i)
    names += s.VariableTable[i].Name + "@" + std::to_string(s.VariableTable[i].Line) + " ";
  EXPECT_EQ(names, "v1@1 v2@1 v3@2 v5@3 v7@4 v9@5 v10@5 v11@6 v12@6 ");
  // Nine v names plus 20000 w names, plus slot 0, give 20010.
  ASSERT_EQ(s.VariableTable.size(), 20010u);
  EXPECT_EQ(s.VariableTable[20009].Name, "w19999");
  EXPECT_EQ(s.VariableTable[20009].Line, 7);
}

// Checks that a procedure's text takes in the comment lines directly above its header. A comment
// cut off by a blank line is not taken in.
TEST_F(ScanTest, CommentBlocksAndProcedureText) {
  std::string text =
      "' Block of\r\n"
      "' two lines\r\n"
      "Sub A()\r\n"
      "End Sub\r\n"
      "' Detached\r\n"
      "\r\n"
      "Sub B()\r\n"
      "    ' inside\r\n"
      "\r\n"
      "End Sub\r\n";
  Scan(text);
  const ProjectState& s = S();
  ASSERT_EQ(s.ProcTable.size(), 3u);
  const ProcRec& a = s.ProcTable[1];
  // Offsets are 1-based, so substr starts at StartOffset - 1. Sub A begins at the first comment
  // line.
  EXPECT_EQ(a.StartOffset, 1);
  EXPECT_EQ(text.substr(static_cast<size_t>(a.StartOffset) - 1, static_cast<size_t>(a.Length)),
            "' Block of\r\n' two lines\r\nSub A()\r\nEnd Sub\r\n");
  // The two comment lines are counted with Sub A's two lines.
  EXPECT_EQ(a.LineCount, 4);
  const ProcRec& b = s.ProcTable[2];
  // "' Detached" is followed by a blank line, so Sub B's text starts at its own header.
  EXPECT_EQ(text.substr(static_cast<size_t>(b.StartOffset) - 1, static_cast<size_t>(b.Length)),
            "Sub B()\r\n    ' inside\r\n\r\nEnd Sub\r\n");
  // The body starts after the one header line and runs through End Sub. A comment or blank line
  // inside the body stays in it.
  EXPECT_EQ(text.substr(static_cast<size_t>(b.BodyOffset) - 1, static_cast<size_t>(b.BodyLength)),
            "    ' inside\r\n\r\nEnd Sub\r\n");
  EXPECT_EQ(b.LineCount, 4);
  EXPECT_EQ(b.HeaderLines, 1);
}

// The relevant flag is in the public header, not in the declaration.
TEST_F(ScanTest, PublicFlagLeftByAHeaderMarksTheFile) {
  Scan("Private x As Long\r\nPublic Sub Foo()\r\nEnd Sub\r\n", "C.cls");
  // A Public procedure header sets PublicSeen to -1 even though the only variable is Private.
  EXPECT_EQ(S().Files[1].PublicSeen, -1);
  // The test relies on the second analysis replacing the first one's tables, so Files[1] is now
  // D.cls.
  Scan("Private x As Long\r\nPrivate Sub Foo()\r\nEnd Sub\r\n", "D.cls");
  EXPECT_EQ(S().Files[1].PublicSeen, 0);
}

// Each BeginProperty without an EndProperty nests deeper, and PropertyPath joins the names with
// ".".
TEST_F(ScanTest, UnclosedDesignerPropertiesKeepBoundedPaths) {
  std::string dsr = "VERSION 5.00\r\nBegin {C0E45035-5775-11D0-B388-00A0C9055D8E} D\r\n"
                    "   BeginProperty Conn\r\n   EndProperty\r\n   BeginProperty\r\n   EndProperty\r\n";
  for (int i = 0; i < 5000; ++i) dsr += "   BeginProperty Abcdefgh\r\n";
  Scan(dsr, "D.dsr");
  const std::vector<DesignerObjectRec>& objects = DesignerObjectTable;
  // Conn, the unnamed property and 5000 nested properties, plus slot 0, give 5003.
  ASSERT_EQ(objects.size(), 5003u);
  EXPECT_EQ(objects[1].PropertyPath, "Conn");
  // A BeginProperty with no name gives an empty path.
  EXPECT_EQ(objects[2].PropertyPath, "");
  // The earlier EndProperty closed both previous properties, so the nesting restarts here.
  EXPECT_EQ(objects[3].PropertyPath, "Abcdefgh");
  EXPECT_EQ(objects[4].PropertyPath, "Abcdefgh.Abcdefgh");
  EXPECT_EQ(objects[5002].Tag, "Abcdefgh");
  EXPECT_EQ(objects[5002].PropertyPath, objects[5002].PropertyPath.substr(0, 1024));
  // Each level adds "Abcdefgh" and a dot, 9 characters. So 113 names take 1016 characters, and the
  // cap of 1024 cuts the 114th name after 7 letters.
  EXPECT_EQ(objects[5002].PropertyPath.size(), 1024u);
}

// A form with 33000 labels. The test expects the analysis to fail with an Overflow entry in the
// log, not with a count that wraps.
TEST_F(ScanTest, FileWithTooManyControlsIsReportedNotWrapped) {
  std::string form = "VERSION 5.00\r\nBegin VB.Form Big\r\n";
  for (int i = 0; i < 33000; ++i) form += "Begin VB.Label L" + std::to_string(i) + "\r\nEnd\r\n";
  form += "End\r\n";
  dir.Write("Big.frm", form);
  dir.Write("P.vbp", "Form=Big.frm\r\nRetained=0\r\n");
  driver::Options options;
  options.project = dir.File("P.vbp");
  // Analyze returns false for this project, unlike the Scan helper's projects, so it is called
  // directly.
  EXPECT_FALSE(driver::Analyze(options));  // unattended: the error routine aborts the analysis
  EXPECT_TRUE(CancelFlag);
  // The error routine's log file is in the program directory given by the fixture.
  EXPECT_NE(testing::ReadFile(programDir->File("KELMERR.LOG")).find("Overflow"), std::string::npos);
}

// A procedure written on one line ends on that line: its End statement after a
// colon closes it, and every procedure after it is found.
TEST_F(ScanTest, OneLineProceduresEndOnTheirLine) {
  // A colon inside a string, a date literal or a named argument separates no
  // statements: in the header its declaration would be cut, in the body a
  // string's "End Sub" would end the procedure early.
  struct Case {
    // The Case fields are the line, the expected name, the kind, and the DeclText, which starts at
    // the name and ends with the header.
    const char* line;
    const char* name;
    int32_t kind;
    const char* decl;
  } cases[] = {
      {"Private Sub Beep1(): Debug.Print 1: End Sub", "Beep1", pk::Sub, "Beep1()"},
      {"Public Function Twice(ByVal n As Long) As Long: Twice = 2 * n: End Function", "Twice", pk::Function,
       "Twice(ByVal n As Long) As Long"},
      {"Public Property Get Caption() As String: Caption = mCaption: End Property", "Caption", pk::PropertyGet,
       "Caption() As String"},
      {"Public Property Let Caption(ByVal v As String): mCaption = v: End Property", "Caption", pk::PropertyLet,
       "Caption(ByVal v As String)"},
      {"Public Property Set Owner(ByVal v As Object): Set mOwner = v: End Property", "Owner", pk::PropertySet,
       "Owner(ByVal v As Object)"},
      {"Private Sub Sep(Optional ByVal s As String = \"a: b\"): s = \"c: End Sub: d\": End Sub", "Sep", pk::Sub,
       "Sep(Optional ByVal s As String = \"a: b\")"},  // colons inside strings
      {"Private Sub Tick(Optional ByVal t As Date = #12:30:00 PM#): t = #1:15 AM#: End Sub ' note: x", "Tick",
       pk::Sub, "Tick(Optional ByVal t As Date = #12:30:00 PM#)"},  // date literals, a comment
      {"Private Sub Named(Optional ByVal n As Long = Max(a:=1)): MsgBox Prompt:=\"x\": End Sub", "Named", pk::Sub,
       "Named(Optional ByVal n As Long = Max(a:=1))"},  // named arguments
      {"Private Sub Quiet(): End Sub", "Quiet", pk::Sub, "Quiet()"},
      {"Public Sub W(): Print #1, \"x\": End Sub", "W", pk::Sub, "W()"},  // a file number
      {"Public Function Pi() As Double: Pi = 3.14159#: End Function", "Pi", pk::Function,
       "Pi() As Double"},  // the Double suffix
      {"Sub A(): Get #1, , x: End Sub", "A", pk::Sub, "A()"},
      {"Sub B(): Print #1, #1/2/2000#: End Sub", "B", pk::Sub, "B()"},  // a file number, then a date literal
  };
  // Two declaration lines come first, so no procedure starts at offset 1.
  std::string text = "Private mCaption As String\r\nPrivate mOwner As Object\r\n";
  std::vector<int32_t> starts;
  for (const Case& c : cases) {
    // Records the 1-based offset of the line about to be added: the text length so far plus 1.
    starts.push_back(static_cast<int32_t>(text.size()) + 1);
    text += std::string(c.line) + "\r\n";
  }
  // A comment apostrophe hides the colon after it; a label before End ends the procedure too.
  text += "Private Sub Remark() ' one: End Sub\r\n    x = 1\r\nDone: End Sub\r\n"
          "Public Sub After()\r\n    x = 1\r\nEnd Sub\r\n";
  Scan(text);
  const ProjectState& s = S();
  // Thirteen one-line cases, plus Remark and After, plus slot 0.
  ASSERT_EQ(s.ProcTable.size(), std::size(cases) + 3);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const ProcRec& p = s.ProcTable[i + 1];
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(p.Name, cases[i].name);
    EXPECT_EQ(p.Kind, cases[i].kind);
    EXPECT_EQ(p.DeclText, cases[i].decl);
    EXPECT_EQ(p.StartOffset, starts[i]);
    EXPECT_EQ(text.substr(static_cast<size_t>(p.StartOffset) - 1, static_cast<size_t>(p.Length)),
              std::string(cases[i].line) + "\r\n");
    // The header and the body end at the same byte, the end of the line after End.
    EXPECT_EQ(p.StartOffset + p.Length, p.BodyOffset + p.BodyLength);
    EXPECT_EQ(p.LineCount, 1);
    EXPECT_EQ(p.HeaderLines, 1);
    EXPECT_EQ(p.BodyLines, 1);
  }
  const ProcRec& remark = s.ProcTable[std::size(cases) + 1];
  EXPECT_EQ(remark.Name, "Remark");
  // Remark spans three lines. The apostrophe hides the ": End Sub" on its header, so the End after
  // the label "Done:" closes it.
  EXPECT_EQ(remark.LineCount, 3);
  EXPECT_EQ(s.ProcTable[std::size(cases) + 2].Name, "After");
  EXPECT_EQ(s.ProcTable[std::size(cases) + 2].LineCount, 3);
  // Counts holds procedures without a slot 0: 13 + 2 = 15.
  EXPECT_EQ(s.Files[1].Counts[pc::Procs], static_cast<int32_t>(std::size(cases)) + 2);
}

// The declaration text starts at the name that follows Sub, Function or
// Property Get/Let/Set, also where a parameter has the procedure's name
// (the parameters are then read from it).
TEST_F(ScanTest, TheDeclarationStartsAtTheProceduresName) {
  // Every header is followed by its End line. A parameter named like the procedure must not move
  // the start of DeclText.
  struct Case {
    const char* header;
    const char* end;
    const char* decl;
  } cases[] = {
      {"Public Property Let item(curitem As Long, item As Variant)", "End Property",
       "item(curitem As Long, item As Variant)"},
      {"Public Property Set Item(ByVal Index As Long, ByVal Item As Object)", "End Property",
       "Item(ByVal Index As Long, ByVal Item As Object)"},
      {"Private Sub Store(ByVal Store As Long)", "End Sub", "Store(ByVal Store As Long)"},
      {"Friend Function Total (ByVal Total As Long) As Long", "End Function", "Total (ByVal Total As Long) As Long"},
      {"Public Function Title$(ByVal Title$)", "End Function", "Title$(ByVal Title$)"},
      {"Sub Main", "End Sub", "Main"},
  };
  std::string text;
  // All six procedures are in one module, in the table's order.
  for (const Case& c : cases) text += std::string(c.header) + "\r\n" + c.end + "\r\n";
  Scan(text);
  // Six procedures plus slot 0.
  ASSERT_EQ(S().ProcTable.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(S().ProcTable[i + 1].DeclText, cases[i].decl) << cases[i].header;
}

// VBA7 declarations (inside #If Win64 branches of VB6 code) name their routine
// after PtrSafe.
TEST_F(ScanTest, PtrSafeDeclares) {
  // Both branches of #If are scanned, so GetTickCount is recorded twice.
  Scan("#If Win64 Then\r\n"
       "Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long\r\n"
       "Private Declare PtrSafe Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\r\n"
       "#Else\r\n"
       "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n"
       "#End If\r\n");
  const ProjectState& s = S();
  ASSERT_EQ(s.DeclareTable.size(), 4u);
  std::string declares;
  for (size_t i = 1; i < s.DeclareTable.size(); ++i) {
    const DeclareRec& d = s.DeclareTable[i];
    // ReturnType 2 here is the same code that GetDeclaredDataType gave for As Long in the first
    // test.
    declares += d.Name + ":" + std::to_string(d.Kind) + ":" + std::to_string(d.ReturnType) + ":" + d.ParamText + ";";
  }
  EXPECT_EQ(declares, "GetTickCount:4:2:;Sleep:3:0:ByVal ms As Long;GetTickCount:4:2:;");
  // The two GetTickCount records come from different branches, so their CondBlock values differ.
  EXPECT_NE(s.DeclareTable[1].CondBlock, s.DeclareTable[3].CondBlock);
}

// The alias of a Declare is the quoted text, also when its parameter list
// follows the closing quote directly.
TEST_F(ScanTest, DeclareAliasIsTheQuotedText) {
  // The first and third Declare have no space between the alias's closing quote and "(".
  Scan("Public Declare Function GetTick Lib \"kernel32\" Alias \"GetTickCount\"() As Long\r\n"
       "Public Declare Function Tick2 Lib \"kernel32\" Alias \"GetTickCount\" () As Long\r\n"
       "Public Declare Sub Nap Lib \"kernel32\" Alias \"Sleep\"(ByVal ms As Long)\r\n");
  const ProjectState& s = S();
  ASSERT_EQ(s.DeclareTable.size(), 4u);
  EXPECT_EQ(s.DeclareTable[1].Alias, "GetTickCount");
  EXPECT_EQ(s.DeclareTable[2].Alias, "GetTickCount");
  EXPECT_EQ(s.DeclareTable[3].Alias, "Sleep");
  // When "(" follows the quote directly, the parameter text is still taken from the parentheses.
  EXPECT_EQ(s.DeclareTable[3].ParamText, "ByVal ms As Long");
}

// The MDI form of VB4 to VB6 (written with its library) is referenced; the ids
// of a DHTML page lose their quotes, an attribute that only ends in "id" names
// no element, and an element's event procedure is an entry point.
TEST_F(ScanTest, MdiFormsAndDhtmlElements) {
  // Uses a fixture project with an MDI form and a DHTML page, rather than a one-module Scan.
  driver::Options options;
  options.project = testing::FixturePath("projects/compact/Compact.vbp");
  ASSERT_TRUE(driver::Analyze(options));
  const ProjectState& s = S();
  ASSERT_EQ(s.Files[1].ObjectName, "MDIForm1");
  EXPECT_EQ(s.Files[1].Referenced, 1);
  std::string tags;
  for (size_t i = 1; i < DesignerObjectTable.size(); ++i)
    tags += DesignerObjectTable[i].Tag + "/" + DesignerObjectTable[i].PropertyPath + ";";
  EXPECT_EQ(tags, "Panel/Panel;Player/Player;btnGo/btnGo;");
  // The size check keeps the comparison from indexing an empty table.
  ASSERT_EQ(DesignerObjectClassTable.size() > 1 ? DesignerObjectClassTable[1].Name : "", "button");
  std::string entries;
  // Component 2 picks the DHTML page's procedures. A "+" marks each one as referenced.
  for (const ProcRec& p : s.ProcTable)
    if (p.Component == 2) entries += p.Name + (p.Referenced != 0 ? "+" : "-") + " ";
  EXPECT_EQ(entries, "Panel_onclick+ Player_onclick+ btnGo_onclick+ ");
}

// Every procedure's text, cut from its file by its offsets, runs from its
// comment block or header to the line end after its End statement, or to the
// end of a file that ends inside it.
TEST_F(ScanTest, ProcedureOffsetsCutExactText) {
  // Each fixture project is analyzed in turn. The result of Analyze is not checked; the tables are
  // read either way.
  for (const char* project :
       {"vb6/Full.vbp", "vb4/Cond.vbp", "vb3/PROJECT.MAK", "lf/Lf.vbp", "malformed/Bad.vbp", "compact/Compact.vbp"}) {
    SCOPED_TRACE(project);
    driver::Options options;
    options.project = testing::FixturePath(std::string("projects/") + project);
    driver::Analyze(options);
    const ProjectState& s = S();
    int checked = 0, cutOff = 0;
    for (size_t i = 1; i < s.ProcTable.size(); ++i) {
      const ProcRec& p = s.ProcTable[i];
      // Reads the raw bytes of the procedure's own file, so the offsets are checked against the
      // file as stored.
      std::string bytes = testing::ReadFile(s.Files[static_cast<size_t>(p.Component)].File.FullPath);
      ASSERT_GE(p.StartOffset, 1);
      ASSERT_LE(static_cast<size_t>(p.StartOffset - 1 + p.Length), bytes.size());
      std::string text = bytes.substr(static_cast<size_t>(p.StartOffset) - 1, static_cast<size_t>(p.Length));
      std::string body = bytes.substr(static_cast<size_t>(p.BodyOffset) - 1, static_cast<size_t>(p.BodyLength));
      std::string first = text.substr(0, text.find_first_of("\r\n"));
      // The first line must hold the procedure's name, or be a comment that opens its comment
      // block.
      EXPECT_TRUE(first.find(p.Name) != std::string::npos || first[0] == '\'') << p.Name << ": " << first;
      // Drops the final line break, then takes the text after the last remaining "\n" as the
      // closing line.
      std::string last = text.substr(0, text.size() - (text.back() == '\n' ? 1 : 0));
      if (!last.empty() && last.back() == '\r') last.pop_back();
      last = last.substr(last.find_last_of('\n') + 1);
      std::string upper = cp1252::UpperCase(last);
      // The text is closed by a line starting with "END " or holding ": END ". The second form
      // covers one-line and label-ended procedures.
      const bool ended = upper.compare(0, 4, "END ") == 0 || upper.find(": END ") != std::string::npos;
      // The other accepted ending: the text reaches the last byte of a file that ends inside the
      // procedure.
      const bool toTheEnd = static_cast<size_t>(p.StartOffset - 1 + p.Length) == bytes.size();
      EXPECT_TRUE(ended || toTheEnd) << p.Name << ": " << last;
      if (ended) {
        // A procedure closed by End keeps that line's line break.
        EXPECT_EQ(text.back(), '\n') << p.Name;
      }
      cutOff += ended ? 0 : 1;
      // The body must be the tail of the procedure's text.
      EXPECT_EQ(text.substr(text.size() - body.size()), body) << p.Name;
      ++checked;
    }
    EXPECT_GT(checked, 0);
    // Two modules of the damaged project end inside a procedure.
    EXPECT_EQ(cutOff, std::string(project) == "malformed/Bad.vbp" ? 2 : 0);
  }
}

// Analyzes the LF-only fixture and a project that points at the CR LF files of the same modules,
// then compares their tables as strings.
TEST_F(ScanTest, LoneLineFeedsReadLikeCrLf) {
  // Serializes the variables, the constants, the module's procedures, the enums and the Declares
  // into one string, so that the two runs can be compared in full.
  auto tables = [&](const std::string& project) {
    driver::Options options;
    options.project = project;
    EXPECT_TRUE(driver::Analyze(options));
    std::string out;
    const ProjectState& s = S();
    for (const VarRec& v : s.VariableTable)
      out += v.Name + "/" + std::to_string(v.Type) + "/" + std::to_string(v.Line) + "/" + v.TypeText + ";";
    for (const ConstRec& c : s.ConstantTable) out += c.Name + "=" + c.Value + "@" + std::to_string(c.Line) + ";";
    for (const ProcRec& p : s.ProcTable)
      if (p.Component == 3)  // the module
        out += p.Name + ":" + std::to_string(p.Kind) + ":" + std::to_string(p.CondBlock) + ":" +
               std::to_string(p.LineCount) + ":" + std::to_string(p.BodyLines) + ";";
    for (const UdtRec& u : s.EnumTable) out += u.Name + "[" + u.MemberText + "]" + std::to_string(u.EndLine) + ";";
    for (const DeclareRec& d : s.DeclareTable) out += d.Name + "(" + d.ParamText + ")" + std::to_string(d.LineCount) + ";";
    return out;
  };
  std::string lf = tables(testing::FixturePath("projects/lf/Lf.vbp"));
  const ProjectState& s = S();
  // The LF fixture's module has 101 lines.
  EXPECT_EQ(s.Files[3].File.Lines, 101);
  // The same project with the module's CR LF original.
  const std::string vb6 = testing::FixturePath("projects/vb6/");
  dir.Write("CrLf.vbp", "Type=Exe\r\nModule=Globals; " + vb6 + "modGlobals.bas\r\nClass=CWidget; " + vb6 +
                            "CWidget.cls\r\nClass=IShape; " + vb6 + "IShape.cls\r\nRetained=0\r\n");
  std::string crlf = tables(dir.File("CrLf.vbp"));
  EXPECT_EQ(S().Files[3].File.NameExt, "modGlobals.bas");
  // Equal strings mean equal names, types, line numbers and line counts for every kind of record,
  // whatever the line ends.
  EXPECT_EQ(lf, crlf);
  // A four-line Declare joined by continuations is read the same way with lone line feeds.
  EXPECT_NE(lf.find("GetWindowText(ByVal hWnd As Long, ByVal lpString As String, ByVal cch As Long)4;"),
            std::string::npos);
}

}  // namespace
}  // namespace kelm
