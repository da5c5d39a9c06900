// User fields and comments: each search mode over the fixture project and over
// small generated modules (end-of-field markers, delimiters, skip prefixes,
// minimum frequency, distinct values and their index, captured comments), the
// goldens, the VB data file round trip, the dialog's progress, and bad input.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <array>
#include <string>
#include <vector>

#include "analysis/user_fields.h"
#include "core/errhandl.h"
#include "core/progress.h"
#include "core/shell.h"
#include "core/status.h"
#include "dump.h"
#include "template/records.h"
#include "testing.h"
#include "platform/message_text.h"

namespace kelm {
namespace {

struct Ends {
  int32_t newLine = 0, blankLine = 1, blankComment = 1;  // the template's defaults
};

UserFieldOptions Options(int32_t mode, Ends ends = {}, int32_t minFrequency = 0) {
  UserFieldOptions o;
  o.SearchMode = mode;
  o.FieldEnd = {ends.newLine, ends.blankLine, ends.blankComment, 0};
  o.FieldNameDelimiters = ":";
  o.MinFrequency = minFrequency;
  return o;
}

// A level's list of fields given by name.
UserField Named(const std::vector<std::string>& names) {
  UserField uf;
  uf.Count = static_cast<int32_t>(names.size());
  uf.Names.assign(1, std::string());
  uf.Names.insert(uf.Names.end(), names.begin(), names.end());
  uf.Freq.assign(names.size() + 1, 7);
  uf.NUV.assign(names.size() + 1, 0);
  uf.Values.assign(names.size() + 1, std::vector<std::string>(1));
  return uf;
}

// "Name Freq [value|value]" for each field, "; " between them.
std::string Render(const UserField& uf) {
  std::string out;
  for (int32_t j = 1; j <= uf.Count; ++j) {
    const size_t J = static_cast<size_t>(j);
    if (!out.empty()) out += "; ";
    out += uf.Names[J] + " " + std::to_string(uf.Freq[J]);
    if (uf.NUV[J] == 0) continue;
    out += " [";
    for (int32_t v = 1; v <= uf.NUV[J]; ++v) out += (v > 1 ? "|" : "") + uf.Values[J][static_cast<size_t>(v)];
    out += "]";
  }
  return out;
}

class UserFieldsTest : public testing::ProgramFixture {
 protected:
  void AnalyseFixture(const std::string& templateName = {}) {
    driver::Options options;
    options.project = testing::FixturePath("projects/ufields/UFields.vbp");
    if (!templateName.empty()) options.templateFile = testing::FixturePath("projects/ufields/" + templateName);
    ASSERT_TRUE(driver::Analyze(options));
  }
  // A project of one module "M" whose text follows its attribute line.
  void AnalyseModule(const std::string& text) {
    folder.Write("M.vbp", "Type=Exe\r\nModule=M; M.bas\r\n");
    folder.Write("M.bas", "Attribute VB_Name = \"M\"\r\n" + text);
    driver::Options options;
    options.project = folder.File("M.vbp");
    ASSERT_TRUE(driver::Analyze(options));
  }
  void Search(const UserFieldOptions& options) {
    FindUserFieldsIn(CurrentData.Project, options, fields[0], fields[1], ufcaller::Driver);
  }

  // The value the index gives the item (a component or procedure by name) for
  // the field by name: "-" when it has none, "?" when the field is unknown.
  std::string ValueAt(int32_t level, const std::string& item, const std::string& field) const {
    const ProjectState& st = CurrentData.Project;
    const UserField& uf = fields[level];
    int32_t i = 0, j = 0;
    if (level == uflevel::File) {
      for (size_t k = 1; k < st.Files.size(); ++k)
        if (st.Files[k].ObjectName == item) i = static_cast<int32_t>(k);
    } else {
      for (size_t k = 1; k < st.ProcTable.size(); ++k)
        if (st.ProcTable[k].Name == item) i = static_cast<int32_t>(k);
    }
    for (int32_t k = 1; k <= uf.Count; ++k)
      if (uf.Names[static_cast<size_t>(k)] == field) j = k;
    if (i == 0 || j == 0) return "?";
    const LongArray3& x = st.UserFieldValueIndex;
    if (x.Empty() || i > x.UBound[1] || j > x.UBound[2]) return "-";
    const int64_t items = x.UBound[1] + 1;
    const int32_t v = x.Data[static_cast<size_t>(level + 2 * (i + items * j))];
    return v == 0 ? "-" : uf.Values[static_cast<size_t>(j)][static_cast<size_t>(v)];
  }

  std::string ErrorLogText() const { return testing::ReadFile(programDir->File("KELMERR.LOG")); }

  testing::TempDir folder;
  UserField fields[2];
};

// ---------------------------------------------------------------------------
// The fixture project under each mode and option.

TEST_F(UserFieldsTest, EachSearchModeOverTheFixture) {
  struct Check {
    int32_t level;
    const char* item;
    const char* field;
    const char* value;
  };
  struct Case {
    const char* name;
    UserFieldOptions options;
    std::vector<std::string> fileStart, procStart;
    const char* file;
    const char* proc;
    std::vector<Check> checks;
  };
  UserFieldOptions skipping = Options(ufsearch::FieldsAndValues);
  skipping.SkipPrefixes = "--- *TODO*";
  skipping.PatternMatching = 1;
  UserFieldOptions literalPatterns = skipping;
  literalPatterns.PatternMatching = 0;
  literalPatterns.SearchMode = ufsearch::Fields;
  const Case cases[] = {
      {"fields only: every comment text before a colon names a field",
       Options(ufsearch::Fields),
       {},
       {},
       "Purpose 2; Author 2; Version 1; Status 1; TODO 1; Created 1",
       "Purpose 6; Status 5; Author 3; Notes 1; Owner 1; See http 1",
       {}},
      {"fields only, minimum frequency 2",
       Options(ufsearch::Fields, {}, 2),
       {},
       {},
       "Purpose 2; Author 2",
       "Purpose 6; Status 5; Author 3",
       {}},
      {"fields and values ending at each line",
       Options(ufsearch::FieldsAndValues, {1, 1, 1}),
       {},
       {},
       "Purpose 2 [Holds one note|Keeps the settings]; Author 2 [Anne Caf\xE9]; Version 1 [1.0]; Status 1 [Draft]; "
       "TODO 1 [a pattern prefix skips this line]; Created 1 [2001]",
       "Purpose 6 [The note's text|Starts the program|Adds two numbers|Takes b from a|Multiplies|Shows the blank-line "
       "end]; Status 5 [Done|Closed]; Author 3 [Bob|Carl|Dana]; Notes 1; Owner 1 [Team Red]; See http 1 "
       "[//example.com/help]",
       {{1, "Subtract", "Status", "Done"},
        {1, "Tabbed", "Status", "Done"},
        {1, "Repeated", "Status", "Closed"},
        {1, "Notes", "Notes", "-"},
        {1, "Plain", "Purpose", "-"},
        {0, "modHeader", "Author", "Anne Caf\xE9"},
        {0, "modBare", "Purpose", "-"}}},
      {"fields and values ending at a blank line or a blank comment",
       Options(ufsearch::FieldsAndValues),
       {},
       {},
       "Purpose 2 [Holds one note Author: Anne Caf\xE9|Keeps the settings shared by every form]; Author 1 [Anne "
       "Caf\xE9]; Version 1 [1.0 -------------------------------]; Status 1 [Draft]; TODO 1 [a pattern prefix skips "
       "this line]; Created 1 [2001]",
       "Purpose 6 [The note's text|Starts the program|Adds two numbers|Takes b from a and returns the "
       "rest|Multiplies|Shows the blank-line end of a value]; Status 5 [Done|Closed]; Author 3 [Bob|Carl|Dana]; Notes "
       "1 [The value starts on the next line and ends at the header]; Owner 1 [Team Red]; See http 1 "
       "[//example.com/help]",
       {{0, "CNote", "Author", "-"},
        {1, "Notes", "Notes", "The value starts on the next line and ends at the header"}}},
      {"fields and values ending at a blank comment only",
       Options(ufsearch::FieldsAndValues, {0, 0, 1}),
       {},
       {},
       "Purpose 2 [Holds one note Author: Anne Caf\xE9|Keeps the settings shared by every form]; Author 1 [Anne "
       "Caf\xE9]; Version 1 [1.0 ------------------------------- Status: Draft]; TODO 1 [a pattern prefix skips this "
       "line]; Created 1 [2001]",
       "Purpose 6 [The note's text|Starts the program|Adds two numbers|Takes b from a and returns the "
       "rest|Multiplies|Shows the blank-line end of a value Author: Carl]; Status 5 [Done|Closed]; Author 2 "
       "[Bob|Dana]; Notes 1 [The value starts on the next line and ends at the header]; Owner 1 [Team Red]; See http 1 "
       "[//example.com/help]",
       {}},
      {"fields and values ending only at code",
       Options(ufsearch::FieldsAndValues, {0, 0, 0}),
       {},
       {},
       "Purpose 2 [Holds one note Author: Anne Caf\xE9|Keeps the settings shared by every form Author: Anne Caf\xE9 "
       "------------------------------- Version: 1.0 ------------------------------- Status: Draft TODO: a pattern "
       "prefix skips this line]; Created 1 [2001]",
       "Purpose 6 [The note's text|Starts the program|Adds two numbers Status: Done|Takes b from a and returns the "
       "rest|Multiplies|Shows the blank-line end of a value Author: Carl]; Status 3 [DONE|Open Status: Closed]; "
       "Author 2 [Bob|Dana]; Notes 1 [The value starts on the next line and ends at the header]; Owner 1 [Team Red]; "
       "See http 1 [//example.com/help]",
       {}},
      {"skip prefixes and a pattern leave out the separators and the TODO line",
       skipping,
       {},
       {},
       "Purpose 2 [Holds one note Author: Anne Caf\xE9|Keeps the settings shared by every form]; Author 1 [Anne "
       "Caf\xE9]; Version 1 [1.0]; Status 1 [Draft]; Created 1 [2001]",
       "Purpose 6 [The note's text|Starts the program|Adds two numbers|Takes b from a and returns the "
       "rest|Multiplies|Shows the blank-line end of a value]; Status 5 [Done|Closed]; Author 3 [Bob|Carl|Dana]; Notes "
       "1 [The value starts on the next line and ends at the header]; Owner 1 [Team Red]; See http 1 "
       "[//example.com/help]",
       {}},
      {"without pattern matching a pattern is a plain prefix",
       literalPatterns,
       {},
       {},
       "Purpose 2; Author 2; Version 1; Status 1; TODO 1; Created 1",
       "Purpose 6; Status 5; Author 3; Notes 1; Owner 1; See http 1",
       {}},
      {"values for the current fields; a field found too rarely goes and the later ones move up",
       Options(ufsearch::Values, {1, 1, 1}, 1),
       {"Missing", "Purpose"},
       {"Status", "Purpose", "Missing"},
       "Purpose 2 [Holds one note|Keeps the settings]",
       "Status 5 [Done|Closed]; Purpose 6 [The note's text|Starts the program|Adds two numbers|Takes b from "
       "a|Multiplies|Shows the blank-line end]",
       {{0, "CNote", "Purpose", "Holds one note"},
        {1, "Repeated", "Status", "Closed"},
        {1, "Text", "Purpose", "The note's text"}}},
      {"values for the current fields keep the fields' order",
       Options(ufsearch::Values, {1, 1, 1}),
       {"Author", "Purpose"},
       {"Status"},
       "Author 2 [Anne Caf\xE9]; Purpose 2 [Holds one note|Keeps the settings]",
       "Status 5 [Done|Closed]",
       {}},
  };
  AnalyseFixture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fields[0] = Named(c.fileStart);
    fields[1] = Named(c.procStart);
    Search(c.options);
    EXPECT_EQ(Render(fields[0]), c.file);
    EXPECT_EQ(Render(fields[1]), c.proc);
    for (const Check& k : c.checks)
      EXPECT_EQ(ValueAt(k.level, k.item, k.field), k.value) << k.item << "." << k.field;
    const LongArray3& x = CurrentData.Project.UserFieldValueIndex;
    if ((c.options.SearchMode & ufsearch::Values) != 0) {
      // Bounds: both levels, the larger item count (11 procedures), the larger field count.
      EXPECT_EQ(x.UBound[0], 1);
      EXPECT_EQ(x.UBound[1], 11);
      EXPECT_EQ(x.UBound[2], std::max(fields[0].Count, fields[1].Count));
      EXPECT_EQ(x.Data.size(), static_cast<size_t>(2 * 12 * (x.UBound[2] + 1)));
    } else {
      EXPECT_TRUE(x.Empty());  // names found anew: no index refers to them
    }
  }
}

TEST_F(UserFieldsTest, CapturedCommentsAreTheHeadCommentsOfEachComponentAndProcedure) {
  AnalyseFixture();
  fields[0] = Named({"Purpose"});
  fields[1] = Named({"Status"});
  UserFieldOptions options = Options(ufsearch::None);
  options.CaptureComments = 1;
  options.SkipPrefixes = "---";
  Search(options);
  // Only the comments were wanted: the lists stay as they were.
  EXPECT_EQ(Render(fields[0]), "Purpose 7");
  EXPECT_EQ(Render(fields[1]), "Status 7");
  const ProjectState& st = CurrentData.Project;
  ASSERT_EQ(st.FileComments.size(), 5u);
  ASSERT_EQ(st.ProcComments.size(), 12u);
  EXPECT_EQ(st.FileComments[1], "Purpose: Holds one note\r\nAuthor: Anne Caf\xE9");
  EXPECT_EQ(st.FileComments[2], "");  // attributes to the end of the file
  EXPECT_EQ(st.FileComments[3],
            "Purpose: Keeps the settings\r\nshared by every form\r\n\r\nAuthor: Anne Caf\xE9\r\n\r\nVersion: "
            "1.0\r\nStatus: Draft\r\n\r\nTODO: a pattern prefix skips this line\r\nCreated: 2001\r\n");
  EXPECT_EQ(st.FileComments[4], "");
  // Before and after the header, up to the first code line after it.
  EXPECT_EQ(st.ProcComments[4], "Status: DONE\r\nPurpose: Takes b from a\r\nand returns the rest");
  EXPECT_EQ(st.ProcComments[5], "Purpose: Multiplies\r\n\r\nAuthor: Bob");
  EXPECT_EQ(st.ProcComments[7], "Owner: Team Red\r\nStatus: done");
  EXPECT_EQ(st.ProcComments[8], "Purpose: Shows the blank-line end\r\nof a value\r\nAuthor: Carl");
  EXPECT_EQ(st.ProcComments[9], "");
  EXPECT_EQ(st.ProcComments[10], "See http://example.com/help\r\nAuthor: Dana");

  // Another template's prefixes apply at once: the separators come back.
  options.SkipPrefixes = "";
  Search(options);
  EXPECT_NE(st.FileComments[3].find("Author: Anne Caf\xE9\r\n\r\n-------------------------------\r\nVersion: 1.0\r\n"
                                    "-------------------------------\r\nStatus"),
            std::string::npos)
      << st.FileComments[3];
}

// ---------------------------------------------------------------------------
// One module per behaviour.

TEST_F(UserFieldsTest, CommentRegionsDelimitersAndEndsInSmallModules) {
  struct Case {
    const char* name;
    std::string text;
    UserFieldOptions options;
    std::vector<std::string> fileStart;
    const char* file;
    const char* proc;
  };
  UserFieldOptions twoDelimiters = Options(ufsearch::Fields);
  twoDelimiters.FieldNameDelimiters = ":=:";
  UserFieldOptions byValue = Options(ufsearch::Values, {1, 1, 1});
  byValue.FieldNameDelimiters = "=:";
  const Case cases[] = {
      {"each delimiter names a field by its first place; a repeated one counts once",
       "' Owner = Ann\r\n' Key: a=b\r\nOption Explicit\r\n", twoDelimiters, {}, "Owner 1; Key 1; Key: a 1", ""},
      {"the first field in field order is taken, by the first delimiter that follows it",
       "' Purpose: see Author: x\r\n' Author= y: z\r\n", byValue, {"Author", "Purpose"}, "Author 2 [y: z]; Purpose 0",
       ""},
      {"a delimiter at the end of a line with the new-line marker gives no value",
       "' Purpose:\r\n'   text\r\nDim x As Long\r\n", Options(ufsearch::FieldsAndValues, {1, 1, 1}), {}, "Purpose 1",
       ""},
      {"a delimiter at the end of a line takes the next comment lines",
       "' Purpose:\r\n'   text\r\nDim x As Long\r\n", Options(ufsearch::FieldsAndValues), {}, "Purpose 1 [text]", ""},
      {"a value still open at the end of its region is dropped", "' Purpose: kept\r\n'\r\n' Author: lost\r\n",
       Options(ufsearch::FieldsAndValues, {0, 1, 1}), {}, "Purpose 1 [kept]; Author 1", ""},
      {"Option, Def and # lines keep the file level open; a Rem alone is code",
       "' A: 1\r\nOption Explicit\r\nDefLng A-Z\r\n#Const X = 1\r\n' B: 2\r\nRem\r\n' C: 3\r\n",
       Options(ufsearch::FieldsAndValues), {}, "A 1 [1]; B 1 [2]", ""},
      {"an empty field name names nothing; rem in any case is a comment",
       "': nothing\r\nrEm Who: me\r\n", Options(ufsearch::FieldsAndValues, {1, 1, 1}), {}, "Who 1 [me]", ""},
      {"a procedure's region: its comment block, a continued header, the comments after it up to code",
       "Option Explicit\r\n\r\n' Purpose: one\r\nSub P(ByVal a As Long, _\r\n      ByVal b As Long)\r\n    ' Note: "
       "two\r\n    a = b\r\n    ' Late: three\r\nEnd Sub\r\n",
       Options(ufsearch::FieldsAndValues), {}, "", "Purpose 1 [one]; Note 1 [two]"},
      {"the comment block between two procedures belongs to the second",
       "Option Explicit\r\n\r\n' Purpose: one\r\nSub P()\r\nEnd Sub\r\n' Between: x\r\nSub Q()\r\n    ' Inside: y\r\n"
       "End Sub\r\n",
       Options(ufsearch::FieldsAndValues), {}, "", "Purpose 1 [one]; Between 1 [x]; Inside 1 [y]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalyseModule(c.text);
    fields[0] = Named(c.fileStart);
    fields[1] = Named({});
    Search(c.options);
    EXPECT_EQ(Render(fields[0]), c.file);
    EXPECT_EQ(Render(fields[1]), c.proc);
  }
}

TEST_F(UserFieldsTest, SkipPrefixes) {
  struct Case {
    const char* prefixes;
    int32_t patterns;
    const char* line;
    bool passes;
  };
  const Case cases[] = {
      {"", 0, "' anything", true},
      {"---", 0, "'-------", false},
      {"---", 0, "  '   ---- indented", false},
      {"---", 0, "' a --- later", true},
      {"'todo", 0, "' TODO: later", false},         // a leading apostrophe of a prefix is dropped
      {"by[]hand", 0, "' By hand: yes", false},      // [] stands for a blank
      {"by[]hand", 0, "' Byhand", true},
      {"x  y", 0, "' anything", true},                // two blanks make no empty prefix
      {"'", 0, "' anything", true},
      {"*TODO*", 0, "' a TODO here", true},           // no pattern matching: a plain prefix
      {"*TODO*", 1, "' a todo here", false},          // patterns compare without regard to case
      {"Rev#.#", 1, "' rev2.5", false},
      {"Rev#.#", 1, "' rev2.5 and more", true},       // a pattern matches the whole line
      {"[!A-Z]*", 1, "' =====", false},
      {"[!A-Z]*", 1, "' Purpose: x", true},
  };
  for (const Case& c : cases) {
    UserFieldOptions o;
    o.SkipPrefixes = c.prefixes;
    o.PatternMatching = c.patterns;
    EXPECT_EQ(PassesSkipPrefixes(c.line, o), c.passes) << "\"" << c.prefixes << "\" " << c.line;
  }
}

// ---------------------------------------------------------------------------
// The driver, the VB data file and the dialog.

TEST_F(UserFieldsTest, GoldenDumpOfEachSearchMode) {
  for (const char* mode : {"Fields", "Values", "FieldsAndValues"}) {
    SCOPED_TRACE(mode);
    AnalyseFixture(std::string(mode) + ".kmt");
    const std::string golden = testing::FixturePath("projects/ufields/UFields." + std::string(mode) + ".golden");
    EXPECT_EQ(driver::Dump(), testing::ReadFile(golden))
        << "regenerate with: kelmdriver --template "
        << testing::FixturePath("projects/ufields/" + std::string(mode) + ".kmt") << " "
        << testing::FixturePath("projects/ufields/UFields.vbp");
  }
}

TEST_F(UserFieldsTest, TheVBDataFileKeepsTheValueIndexAndTheComments) {
  AnalyseFixture("FieldsAndValues.kmt");
  const std::string kmb = folder.File("UFields.kmb");
  ASSERT_TRUE(driver::SaveVBData(kmb));
  const std::string saved = driver::Dump(driver::DumpScope::Kept);
  const ProjectState before = CurrentData.Project;
  EXPECT_NE(saved.find("UserFieldValueIndex (0 To 1, 0 To 11, 0 To 3)"), std::string::npos) << saved;
  EXPECT_NE(saved.find("ProcComments (12)"), std::string::npos) << saved;

  driver::Options load;
  load.loadVBData = kmb;
  ASSERT_TRUE(driver::LoadVBData(load));
  EXPECT_EQ(driver::Dump(driver::DumpScope::Kept), saved);
  const ProjectState& after = CurrentData.Project;
  EXPECT_EQ(after.UserFieldValueIndex.LBound, before.UserFieldValueIndex.LBound);
  EXPECT_EQ(after.UserFieldValueIndex.UBound, before.UserFieldValueIndex.UBound);
  EXPECT_EQ(after.UserFieldValueIndex.Data, before.UserFieldValueIndex.Data);
  EXPECT_EQ(after.FileComments, before.FileComments);
  EXPECT_EQ(after.ProcComments, before.ProcComments);
}

TEST_F(UserFieldsTest, FromTheDialogTheProgressGoesToItsBarAndActionLabel) {
  AnalyseFixture();
  QWidget form;
  form.resize(300, 200);
  auto* action = new QLabel(&form);
  action->setObjectName("Action");
  action->setText("before");
  ProgBar(progbar::kCreate, &form, 10, 0);
  ClearStatusTexts();
  FindUserFieldsIn(CurrentData.Project, Options(ufsearch::FieldsAndValues), fields[0], fields[1], ufcaller::Dialog,
                   &form);
  auto* bar = form.findChild<QProgressBar*>("ProgBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 4 * ProgBarInfo.Step);  // one step per code component
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(action->text(), "");
  EXPECT_EQ(StatusText(StatusField::Action), "");  // the status window is not used
  EXPECT_EQ(fields[1].Count, 6);
  ProgBar(progbar::kDestroy, &form, 0, 0);

  // From the analysis driver the status window shows the progress.
  Search(Options(ufsearch::FieldsAndValues));
  EXPECT_EQ(StatusText(StatusField::Action), "Calculating Indices");
  EXPECT_EQ(platform::MessageText(StatusText(StatusField::File)), "modProcs.bas");
  EXPECT_EQ(StatusText(StatusField::Complete), "100%");
}

// ---------------------------------------------------------------------------
// Bad input.

TEST_F(UserFieldsTest, TwentyThousandDistinctValues) {
  std::string text = "Option Explicit\r\n\r\n";
  const int n = 20000;
  for (int i = 1; i <= n; ++i)
    text += "' Purpose: Value " + std::to_string(i) + "\r\n' Status: " + (i % 2 ? "odd" : "EVEN") + "\r\nSub P" +
            std::to_string(i) + "()\r\nEnd Sub\r\n";
  AnalyseModule(text);
  Search(Options(ufsearch::FieldsAndValues, {1, 1, 1}));
  ASSERT_EQ(fields[1].Count, 2);
  EXPECT_EQ(fields[1].NUV[1], n);
  EXPECT_EQ(fields[1].Values[1][12345], "Value 12345");
  EXPECT_EQ(fields[1].NUV[2], 2);
  EXPECT_EQ(ValueAt(uflevel::Procedure, "P12345", "Purpose"), "Value 12345");
  EXPECT_EQ(ValueAt(uflevel::Procedure, "P12346", "Status"), "EVEN");
}

TEST_F(UserFieldsTest, MegabyteCommentLines) {
  const std::string longName(1 << 20, 'x');
  const std::string text = "' Purpose: short\r\n'\r\n' " + longName + ": tail\r\n'\r\n' " + std::string(1 << 20, ':') +
                           "\r\n'\r\n' " + std::string(1 << 20, 'y') + "\r\n'\r\n' Purpose:" + longName +
                           ":\r\nOption Explicit\r\n";
  AnalyseModule(text);
  UserFieldOptions options = Options(ufsearch::FieldsAndValues);
  options.CaptureComments = 1;
  Search(options);
  // The line of colons names no field; the last value of Purpose replaces the first.
  ASSERT_EQ(fields[0].Count, 2);
  EXPECT_EQ(fields[0].Names[2], longName);
  EXPECT_EQ(fields[0].Freq[1], 2);
  ASSERT_EQ(fields[0].NUV[1], 1);
  EXPECT_EQ(fields[0].Values[1][1], longName + ":");
  EXPECT_EQ(fields[0].Values[2][1], "tail");
  EXPECT_GT(CurrentData.Project.FileComments[1].size(), 4u << 20);
}

TEST_F(UserFieldsTest, ThousandsOfFieldNamesNeitherExhaustMemoryNorStop) {
  std::string text = "Option Explicit\r\n\r\n";
  const int n = 6000;
  for (int i = 1; i <= n; ++i)
    text += "' F" + std::to_string(10000 + i) + ": v\r\nSub P" + std::to_string(i) + "()\r\nEnd Sub\r\n";
  AnalyseModule(text);
  // Fields only: no values are kept and no index is built.
  Search(Options(ufsearch::Fields));
  EXPECT_EQ(fields[1].Count, n);
  EXPECT_TRUE(CurrentData.Project.UserFieldValueIndex.Empty());
  // With values the index would need 2 x 6001 x 6001 entries: refused and reported
  // (unattended: the search stops there), the values kept.
  Search(Options(ufsearch::FieldsAndValues));
  EXPECT_EQ(fields[1].Count, n);
  EXPECT_EQ(fields[1].NUV[n], 1);
  EXPECT_TRUE(CurrentData.Project.UserFieldValueIndex.Empty());
  EXPECT_TRUE(CancelFlag);
  EXPECT_NE(ErrorLogText().find("\"FindUserFields\" Procedure"), std::string::npos);
  EXPECT_NE(ErrorLogText().find("too large; raise the minimum frequency\", Error Code 7"), std::string::npos)
      << ErrorLogText();
  // A minimum frequency brings the index back.
  CancelFlag = false;
  Search(Options(ufsearch::FieldsAndValues, {}, 2));
  EXPECT_EQ(fields[1].Count, 0);
  EXPECT_EQ(CurrentData.Project.UserFieldValueIndex.UBound[2], 0);
}

TEST_F(UserFieldsTest, AComponentThatCannotBeReadIsReportedAndTheOthersAreSearched) {
  AnalyseFixture();
  CurrentData.Project.Files[1].File.FullPath = folder.File("Gone.cls");
  CurrentSettings().General[gen::NoStop] = 0;
  front.ExpectButton("\"File not found\", Error Code 53", kErrIgnore);
  Search(Options(ufsearch::Fields));
  ASSERT_FALSE(front.asked.empty());
  EXPECT_NE(front.asked.back().text.find("\"FindUserFields\" Procedure"), std::string::npos);
  EXPECT_FALSE(CancelFlag);
  EXPECT_EQ(Render(fields[0]), "Purpose 1; Author 1; Version 1; Status 1; TODO 1; Created 1");
}

}  // namespace
}  // namespace kelm
