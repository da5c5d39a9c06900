// The values of the aliases of names, dates, sizes, comments, options, default
// types and class attributes at each level, their escaping and automatic jumps.
#include "generate/alias_values.h"

#include "analysis/records.h"
#include "generate/genstate.h"
#include "generate/topics.h"
#include "generate_testing.h"

namespace kelm {
namespace {

// Contexts: P the project (kind 0), F a file (kind 1), R a procedure (kind 4), I a module-level
// identifier (kind 11), L a local identifier (kind 15). See enumerations_test.cpp for the items.
class AliasValuesTest : public testing::GenerateFixture {
 protected:
  // The identifier topics read below by kinds 11 and 15 depend on both consolidations, so they run
  // here before any test body, with one shared Enumeration whose Kind is switched from 11 to 15
  // between the two calls.
  void SetUp() override {
    GenerateFixture::SetUp();
    Enumeration all;
    all.Count = 1;
    all.Selected = {0, -1};
    all.Kind = 11;
    ConsolidateIDs(all);
    all.Kind = 15;
    ConsolidateLocalIDs(all);
  }
  // Builds the context for one topic of the given kind and item, then expands the token against
  // it. AutoJumps is assigned after FillOutEnumX, so the value passed here is the one
  // ExpandedToken sees. The tests pass -1 where a jump may be made and 0 for titles.
  static std::string Value(const std::string& token, int32_t kind, int32_t item, int32_t autoJumps = 0) {
    EnumX x;
    x.Kind = kind;
    x.ItemIndex = item;
    FillOutEnumX(x);
    x.AutoJumps = autoJumps;
    return ExpandedToken(token, x);
  }
};

using Case = testing::AliasCase;

// The value parameter is a plain function pointer, which the capture-free lambdas in the tests
// convert to. Every case is expanded with 0 auto jumps, and a failure message names the token,
// kind and item so the failing row can be found.
void Check(const std::vector<Case>& cases, std::string (*value)(const std::string&, int32_t, int32_t, int32_t)) {
  for (const Case& c : cases)
    EXPECT_EQ(value(c.token, c.kind, c.item, 0), c.expected) << c.token << " (kind " << c.kind << ", item " << c.item << ")";
}

// Prefixed tokens read their own level. "Name" takes the level of the topic's kind. A level the
// topic cannot reach gives the token without its prefix, as "ProcName" on the project gives
// "Name".
TEST_F(AliasValuesTest, NamesClassesTypesAndScopes) {
  Check(
      {
          {"ProjName", 0, 0, "Demo"},
          {"FileName", 1, 1, "frmMain.frm"},
          {"ProcName", 4, 7, "Main"},
          {"IDName", 11, 5, "gItems()"},  // an array variable
          {"IDName", 11, 2, "APP_NAME"},
          {"IDName", 15, 2, "i"},
          {"Name", 1, 3, "CCounter.cls"},  // the level of the topic's kind
          {"Name", 4, 8, "Add"},
          {"ProjClass", 0, 0, "Demo Application"},
          {"FileClass", 1, 4, "modMain"},
          {"ProcClass", 4, 7, "Public Sub"},
          {"ProcClass", 4, 3, "Private Function"},
          {"IDClass", 11, 1, "Constant"},
          {"IDClass", 11, 6, "Type Def"},
          {"IDClass", 15, 1, "Class"},
          {"ProjType", 0, 0, "Visual Basic Version 6 Exe"},
          {"FileType", 1, 3, "Class"},
          {"ProcType", 4, 5, "PropertyGet"},
          {"IDType", 11, 7, "Enum"},
          {"IDType", 15, 3, "Label"},
          {"IDType", 15, 4, "Argument"},
          {"ProjScope", 0, 0, "Scope"},
          {"FileScope", 1, 1, "Scope"},
          {"ProcScope", 4, 9, "Private"},
          {"IDScope", 11, 2, "Public"},
          {"IDScope", 11, 1, "Private"},
          {"IDScope", 15, 1, "Local"},
          {"ProcName", 1, 3, "Count"},  // a file topic has its first procedure
          {"ProcName", 0, 0, "Name"},   // no procedure: the name without its prefix
          {"IDName", 1, 1, "Name"},
      },
      [](const std::string& t, int32_t k, int32_t i, int32_t) { return Value(t, k, i); });
  // With the file's ObjectName emptied, FileClass falls back to "(frmMain)" in parentheses.
  CurrentData.Project.Files[1].ObjectName.clear();
  EXPECT_EQ(Value("FileClass", 1, 1), "(frmMain)");
  // Emptying the second value of the project's Name key makes ProjName fall back to "Demo.vbp".
  CurrentData.Project.Project.KeyValues[pkey::Name][1].clear();
  EXPECT_EQ(Value("ProjName", 0, 0), "Demo.vbp");
}

// A Friend procedure (CCounter's Increment) is Friend wherever its scope is named.
TEST_F(AliasValuesTest, AFriendProcedureIsFriendInItsScopeAndClass) {
  // -1 marks procedure 6 as Friend. Procedure 7 is left alone and stays Public, which shows the
  // flag is read per procedure.
  CurrentData.Project.ProcTable[6].Friend = -1;
  EXPECT_EQ(Value("ProcScope", 4, 6), "Friend");
  EXPECT_EQ(Value("ProcClass", 4, 6), "Friend MethodSub");
  EXPECT_EQ(Value("ProcScope", 4, 7), "Public");
}

// Plain comment aliases join the comment lines with a space, while the Crlf forms keep "\r\n"
// between them. An identifier has no byte count or comments here, so both come out empty.
TEST_F(AliasValuesTest, DatesSizesAndComments) {
  Check(
      {
          {"ProjDate", 0, 0, "18-Jun-01"},
          {"ProjTime", 0, 0, "09:30 AM"},
          {"dt", 0, 0, "18-Jun-01 09:30 AM"},
          {"FileDate", 1, 2, "12-Jun-01"},
          {"FileDateTime", 1, 2, "12-Jun-01 02:20 PM"},
          {"Date", 4, 7, "14-Jun-01"},  // the procedure's file
          {"IDDate", 11, 6, "14-Jun-01"},
          {"FileBytes", 1, 1, "755"},
          {"FileLines", 1, 1, "35"},
          {"ProcBytes", 4, 9, "223"},
          {"ProcLines", 4, 9, "10"},
          {"ProcSize", 4, 9, "223 Bytes in 10 Lines"},
          {"IDBytes", 11, 1, ""},
          {"ProjComments", 0, 0, "First line Second line"},
          {"ProjCommentsCrlf", 0, 0, "First line\r\nSecond line"},
          {"FileComments", 1, 4, "Purpose: Entry point and shared helpers Author: Ann Example"},
          {"FileCommentsCrlf", 1, 4, "Purpose: Entry point and shared helpers\r\nAuthor: Ann Example"},
          {"ProcComments", 4, 3, "Purpose: Checks the name typed by the user"},
          {"IDComments", 11, 1, ""},
      },
      [](const std::string& t, int32_t k, int32_t i, int32_t) { return Value(t, k, i); });
  // A seven-digit count gains thousands separators: 1234567 becomes "1,234,567". Only the first 19
  // characters of ProjSize are compared, because the line count follows them.
  CurrentData.Project.Project.Counts[pc::Bytes] = 1234567;
  EXPECT_EQ(Value("ProjBytes", 0, 0), "1,234,567");
  EXPECT_EQ(Value("ProjSize", 0, 0).substr(0, 19), "1,234,567 Bytes in ");
}

// Project-level options count the files that set them out of four, as in "2/4 Files". When every
// file agrees, the wording becomes "All files ...".
TEST_F(AliasValuesTest, OptionsAndDefaultTypes) {
  Check(
      {
          {"ProjOptionExplicit", 0, 0, "2/4 Files"},
          {"FileOptionExplicit", 1, 1, "Yes"},
          {"oe", 1, 3, "No"},
          {"ProcOptionExplicit", 4, 3, "Yes"},  // the procedure's file
          {"ProjOptionCompare", 0, 0, "All files Compare Binary"},
          {"FileOptionCompare", 1, 1, "Compare Binary"},
          {"ProjOptionBase", 0, 0, "All files Base 0"},
          {"ob", 1, 1, "Base 0"},
          {"FileDefaultDataTypes", 1, 1, "None set (defaults to variant)"},
          {"ddt", 1, 4, "DefInt A-Z"},
          {"ProjDefaultDataTypes", 0, 0, "Mixed"},
      },
      [](const std::string& t, int32_t k, int32_t i, int32_t) { return Value(t, k, i); });
  ProjectState& s = CurrentData.Project;
  // Only file 3 changes, so one of the four files differs. The project values then name that count
  // and the differing setting, "1/4 Files Compare Text".
  s.Files[3].OptionCompare = 1;
  s.Files[3].OptionBase = 1;
  EXPECT_EQ(Value("ProjOptionCompare", 0, 0), "1/4 Files Compare Text");
  EXPECT_EQ(Value("ProjOptionBase", 0, 0), "1/4 Files Base 1");
  EXPECT_EQ(Value("FileOptionCompare", 1, 3), "Compare Text");
  // A map from several statements names each of them.
  std::string map(27, '\x08');
  map[0] = map[1] = 2;  // DefLng A-B
  map[11] = 6;          // DefStr L
  s.Files[1].DefTypeMap = map;
  s.Files[1].DefLines = "DefLng A-B,DefStr L,";
  // Letters left at the fill value are listed as DefVar ranges, joined by a comma, after the
  // statements from DefLines. The result ends with a blank.
  EXPECT_EQ(Value("FileDefaultDataTypes", 1, 1), "DefLng A-B DefStr L DefVar C-K,M-Z ");
  for (int i = 1; i <= 4; ++i) {
    // Every file now shares file 4's map and statement text, so the project value is that one
    // statement instead of "Mixed".
    s.Files[i].DefTypeMap = s.Files[4].DefTypeMap;
    s.Files[i].DefLines = "DefInt A-Z,";
  }
  EXPECT_EQ(Value("ProjDefaultDataTypes", 0, 0), "DefInt A-Z");
  // The maps are left as they were and only the statement text is cleared, yet the result is "None
  // set". So DefLines decides whether any statement is set.
  for (int i = 1; i <= 4; ++i) s.Files[i].DefLines.clear();
  EXPECT_EQ(Value("ProjDefaultDataTypes", 0, 0), "None set (defaults to variant)");
}

// The short aliases "hid", "pid" and "td" give the same values as the long forms for file 3.
// ProjHelpID is empty.
TEST_F(AliasValuesTest, ClassAttributes) {
  Check(
      {
          {"FileAttrib", 1, 3, "Attrib"},
          {"FileAttribBase", 1, 3, ""},
          {"FileCreatable", 1, 3, "True"},
          {"FileExposed", 1, 3, "True"},
          {"FileDescription", 1, 3, "Counts things"},
          {"ProjDescription", 0, 0, "A small demonstration"},
          {"FileGlobalNameSpace", 1, 3, "False"},
          {"hid", 1, 3, "42"},
          {"ProcHelpID", 4, 5, "42"},
          {"ProjHelpID", 0, 0, ""},
          {"FileMultiuser", 1, 3, "False"},
          {"pid", 1, 3, "False"},
          {"td", 1, 3, "False"},
          {"ProjCreatable", 0, 0, "Creatable"},
          {"FileCreatable", 1, 1, "False"},
      },
      [](const std::string& t, int32_t k, int32_t i, int32_t) { return Value(t, k, i); });
}

// Kinds 3 and 8 enumerate the values of a user field. Under kind 3, the field's own alias gives
// the item's value, while another file alias such as FileName gives its own name as text.
TEST_F(AliasValuesTest, UserFieldsOfTheEnumeratedLevel) {
  // A topic enumerating the values of the file-level field Purpose names the fields themselves.
  EXPECT_EQ(Value("Purpose", 3, 2), "The main window");
  EXPECT_EQ(Value("FileName", 3, 2), "FileName");
  EXPECT_EQ(Value("Purpose", 8, 3), "Adds two numbers");
  EXPECT_EQ(Value("Author", 1, 4), "Ann Example");
  EXPECT_EQ(Value("FileAuthor", 1, 4), "Ann Example");
  EXPECT_EQ(Value("ProcAuthor", 4, 7), "Ann Example");
}

TEST_F(AliasValuesTest, EscapingAndAutomaticJumps) {
  // The braces are escaped with a backslash. With -1 jumps allowed but no topic table yet, no jump
  // target is found and only the escaped name remains.
  CurrentData.Project.Files[2].File.NameExt = "My{Form}.frm";
  EXPECT_EQ(Value("FileName", 1, 2, -1), "My\\{Form\\}.frm");  // no topic table: no target
  GenerationMode = kHypertext;
  // Entry 0 is left empty and NumHelpTopics counts entries 1 and 2. A jump uses the topic whose
  // SectionIndex and ItemIndex match the expanded item: file 2 finds "C0001_My_Form_" and
  // procedure 7 finds "C0002_Main".
  HelpTopics.assign(3, HelpTopic{});
  HelpTopics[1].SectionIndex = 4;
  HelpTopics[1].ItemIndex = 2;
  HelpTopics[1].ContextString = "C0001_My_Form_";
  HelpTopics[2].SectionIndex = 5;
  HelpTopics[2].ItemIndex = 7;
  HelpTopics[2].ContextString = "C0002_Main";
  NumHelpTopics = 2;
  AutoJumpTargets = {4, 4, 5};
  CurrentData.Settings.Output.AutoJumps = {1, 2, 1};
  EXPECT_EQ(Value("FileName", 1, 2, -1), "{\\uldb My\\{Form\\}.frm}{\\v C0001_My_Form_}\\plain");
  EXPECT_EQ(Value("FileClass", 1, 2, -1), "{\\ul frmAbout}{\\v C0001_My_Form_}\\plain");
  EXPECT_EQ(Value("ProcName", 4, 7, -1), "{\\uldb Main}{\\v C0002_Main}\\plain");
  EXPECT_EQ(Value("ProcName", 4, 7, 0), "Main");  // titles take no jumps
  // With every jump setting at zero, the name is only escaped, even though a target exists.
  CurrentData.Settings.Output.AutoJumps = {0, 0, 0};
  EXPECT_EQ(Value("FileName", 1, 2, -1), "My\\{Form\\}.frm");
  EXPECT_EQ(Value("", 1, 2, -1), "");
  // Text that is not an alias is escaped as well.
  EXPECT_EQ(Value("Some {brace}", 0, 0), "Some \\{brace\\}");
}

}  // namespace
}  // namespace kelm
