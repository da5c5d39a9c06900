// Routine reading: the golden dumps of the fixture project with one procedure
// per behaviour (with inference and under /IR=0), its VB data file round trip,
// and generated bad input that must analyse whole.
#include <gtest/gtest.h>

#include <QProcess>
#include <functional>
#include <map>

#include "analysis/tables.h"
#include "core/settings.h"
#include "core/shell.h"
#include "dump.h"
#include "platform/system.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

class RoutineReadingTest : public testing::ProgramFixture {
 protected:
  void TearDown() override {
    ClearAnalysisTables();
    testing::ProgramFixture::TearDown();
  }
  bool Analyze(const std::string& project, bool noInference = false, const std::string& registry = {},
               const std::string& debugLog = {}) {
    driver::Options options;
    options.project = project;
    options.thorough = true;
    options.noInference = noInference;
    options.registry = registry;
    options.debugLog = debugLog;
    return driver::Analyze(options);
  }
  void CheckGolden(bool noInference, const std::string& golden) {
    const std::string project = testing::FixturePath("projects/read/Read.vbp");
    const std::string registry = testing::FixturePath("projects/registry/HKCR.reg");
    EXPECT_TRUE(Analyze(project, noInference, registry));
    SCOPED_TRACE("the same as: kelmdriver --thorough " + std::string(noInference ? "/IR=0 " : "") + "--registry " +
                 registry + " " + project);
    testing::ExpectGolden("projects/read/" + golden, driver::Dump());
  }
};

TEST_F(RoutineReadingTest, OneProcedurePerBehaviour) { CheckGolden(false, "Read.thorough.golden"); }

// Without inference the member of the Object variable that no Set typed stays
// unplaced, and the procedure it would reach stays unreached.
TEST_F(RoutineReadingTest, OneProcedurePerBehaviourWithoutInference) { CheckGolden(true, "Read.ir0.thorough.golden"); }

// PostAll is given up until final mode (a member of its String argument), and
// only its final reading reaches CPosting.Post, in the file read before it: Post
// is read in the pass after, then Reconcile, which no entry reaches. Each is
// read once: WriteJournal is referenced once by each of its three callers.
TEST_F(RoutineReadingTest, WhatTheFinalPassReachesAndTheUnreachedProceduresAreRead) {
  ASSERT_TRUE(Analyze(testing::FixturePath("projects/passes/Ledger.vbp")));
  const std::vector<ProcRec>& table = CurrentData.Project.ProcTable;
  ASSERT_EQ(table.size(), 6u);
  const std::string writeJournal = ItemCode(ik::Procedure, 4);
  ASSERT_EQ(table[4].Name, "WriteJournal");
  EXPECT_EQ(table[4].Referenced, 3);
  EXPECT_EQ(table[4].RefBy, ItemCode(ik::Procedure, 2) + ItemCode(ik::Procedure, 1) + ItemCode(ik::Procedure, 5));
  EXPECT_EQ(table[1].Name, "Post");
  EXPECT_EQ(table[1].RefTo.substr(0, writeJournal.size()), writeJournal);
  EXPECT_EQ(table[5].Name, "Reconcile");
  EXPECT_EQ(table[5].RefTo, writeJournal);
  EXPECT_EQ(CurrentData.Project.ProcReached[1], -1);
  EXPECT_EQ(CurrentData.Project.ProcReached[5], 0);
}

// The program's own switch: /IR=0 on the command line (any case) turns the
// session's inference off (the reading's state, which the golden dump under
// /IR=0 shows at work).
TEST_F(RoutineReadingTest, TheCommandLineSwitchTurnsInferenceOff) {
  for (const char* argument : {"/IR=0", "/ir=0", "Project.kmd"}) {
    SCOPED_TRACE(argument);
    Args = ParseCommandLine({argument});
    Settings settings;
    InitSessionOptions(settings);
    const bool off = std::string(argument) != "Project.kmd";
    EXPECT_EQ(settings.RunState[5], off ? 0 : -1);
  }
}

// The VB data file keeps the local tables, use counts and cross references:
// the analysis saved and the file loaded dump the same.
TEST(RoutineReadingRoundTrip, TheVBDataFileKeepsWhatTheReadingFound) {
  auto run = [](const QStringList& arguments) {
    QProcess p;
    p.start(KELMDRIVER_PROGRAM, arguments);
    EXPECT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
  };
  testing::TempDir folder;
  const QString kmb = QString::fromStdString(folder.File("read.kmb"));
  const QString project = QString::fromStdString(testing::FixturePath("projects/read/Read.vbp"));
  const QString registry = QString::fromStdString(testing::FixturePath("projects/registry/HKCR.reg"));
  std::string saved = run({"--thorough", "--registry", registry, "--save-kmb", kmb, project});
  ASSERT_NE(saved.find("LocalVariableTable (3"), std::string::npos) << saved;
  EXPECT_EQ(run({"--thorough", "--load-kmb", kmb}), saved);
}

// The procedures a cross-reference list names, in its order, as "Component.Name".
std::vector<std::string> ProceduresOf(const std::string& list) {
  const ProjectState& st = CurrentData.Project;
  std::vector<std::string> names;
  for (size_t at = 0; at + 3 <= list.size(); at += 3)
    for (size_t i = 1; i < st.ProcTable.size(); ++i)
      if (list.compare(at, 3, ItemCode(ik::Procedure, static_cast<int32_t>(i))) == 0)
        names.push_back(st.Files[static_cast<size_t>(st.ProcTable[i].Component)].ObjectName + "." +
                        st.ProcTable[i].Name);
  return names;
}

// The index of the procedure "Component.Name" (of that kind, when one is given); 0 when none.
size_t ProcedureNamed(const std::string& name, int32_t kind = 0) {
  const ProjectState& st = CurrentData.Project;
  for (size_t i = 1; i < st.ProcTable.size(); ++i) {
    const ProcRec& p = st.ProcTable[i];
    if (st.Files[static_cast<size_t>(p.Component)].ObjectName + "." + p.Name == name && (kind == 0 || p.Kind == kind))
      return i;
  }
  return 0;
}

// The cross-reference fixture's names of a procedure itself that are no call
// (a member of a Function's result after Call, a parameter of the procedure's
// name, a label of a procedure's name at the first column) and its calls of
// itself as a statement and without an argument list (after Call, as the
// member of another object or of Me), beside the cases that stay as they were
// (the document test shows the same rows through LibreOffice).
TEST_F(RoutineReadingTest, SelfReferencesAreRecursionOnly) {
  ASSERT_TRUE(Analyze(testing::FixturePath("projects/xref/Xref.vbp")));
  using Names = std::vector<std::string>;
  struct Case {
    const char* why;
    const char* proc;
    int32_t kind;
    Names refersTo, referencedBy;
  } cases[] = {
      {"Call parseObject.Add(...), parseObject.Add ..., With parseObject", "modJson.parseObject", 0,
       {"modJson.skipChar", "modJson.parseString", "modJson.parseValue"}, {"modJson.parseValue"}},
      {"Call parseArray.Add(...)", "modJson.parseArray", 0, {"modJson.skipChar", "modJson.parseValue"},
       {"modJson.parseValue"}},
      {"m(curitem) = item: the parameter item", "clsVector.item", pk::PropertyLet, {}, {"frmMail.Form_Load"}},
      {"Set m(curitem) = item: the parameter item", "clsVector.item", pk::PropertySet, {}, {}},
      {"read through an object only", "clsVector.item", pk::PropertyGet, {}, {"frmMail.cmdSend_Click"}},
      {"Sub Store(ByVal Total As Long): the parameter Total", "clsVector.Store", 0, {}, {"clsVector.Resize"}},
      {"the property Total", "clsVector.Total", 0, {}, {}},
      {"GoSub StartTls, Resume StartTls and the label StartTls:; Done: Cleanup", "modMail.SendMail", 0,
       {"modMail.Connect", "modMail.SendLine", "modMail.Cleanup"}, {"frmMail.cmdSend_Click", "modMail.FlushQueue"}},
      {"On Error GoTo StartTls, GoTo StartTls and the label StartTls:", "modMail.Reconnect", 0,
       {"modMail.CloseSocket", "modMail.Connect", "modMail.SendLine"}, {}},
      {"only labels have its name", "modMail.StartTls", 0, {"modMail.SendLine"}, {}},
      {"On Error GoTo Cleanup and the label Cleanup:", "modMail.Disconnect", 0,
       {"modMail.SendLine", "modMail.CloseSocket"}, {"frmMail.cmdSend_Click"}},
      {"an indented Cleanup: is a call", "modMail.ClearQueue", 0, {"modMail.Cleanup"}, {"frmMail.cmdSend_Click"}},
      {"called after Done: and from ClearQueue", "modMail.Cleanup", 0, {"modMail.CloseSocket"},
       {"modMail.SendMail", "modMail.ClearQueue"}},
      {"Connect tries - 1", "modMail.Connect", 0, {"modMail.OpenSocket", "modMail.Connect"},
       {"modMail.SendMail", "modMail.Connect", "modMail.Reconnect"}},
      {"FlushQueue alone", "modMail.FlushQueue", 0, {"modMail.SendMail", "modMail.FlushQueue"},
       {"frmMail.cmdSend_Click", "modMail.FlushQueue"}},
      {"Fact(n - 1)", "modResult.Fact", 0, {"modResult.Fact"}, {"modResult.Fact"}},
      // Recursions without an argument list.
      {"Call Again", "modResult.Again", 0, {"modResult.Again"}, {"modResult.Again"}},
      {"Count = Count + mNext.Count: the next node's Count", "clsNode.Count", 0, {"clsNode.Count"},
       {"clsNode.Count"}},
      {"Settled = Me.Settled", "clsNode.Settled", 0, {"clsNode.Settled"}, {"clsNode.Settled"}},
  };
  const ProjectState& st = CurrentData.Project;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.proc) + ": " + c.why);
    const size_t i = ProcedureNamed(c.proc, c.kind);
    ASSERT_NE(i, 0u);
    EXPECT_EQ(ProceduresOf(st.ProcTable[i].RefTo), c.refersTo);
    EXPECT_EQ(ProceduresOf(st.ProcTable[i].RefBy), c.referencedBy);
  }
  // Only labels name StartTls: the call finding does not reach it.
  EXPECT_EQ(ProcReached[ProcedureNamed("modMail.StartTls")], 0);
  EXPECT_NE(ProcReached[ProcedureNamed("modMail.Cleanup")], 0);

  // The declaration starts at the procedure's name and holds its parameters.
  for (int32_t kind : {pk::PropertyLet, pk::PropertySet}) {
    const size_t i = ProcedureNamed("clsVector.item", kind);
    EXPECT_EQ(st.ProcTable[i].DeclText, "item(curitem As Long, item As Variant)");
    EXPECT_EQ(ProcIndexTable[i].ParamCount, 2);
  }
  EXPECT_EQ(st.ProcTable[ProcedureNamed("clsVector.Store")].DeclText, "Store(ByVal Total As Long)");

  // A name at the first column before a colon is a label, counted with the jumps to it.
  struct Labels {
    const char* proc;
    std::map<std::string, int32_t> uses;  // label -> jumps to it
  } labels[] = {
      {"modMail.SendMail", {{"Done", 1}, {"StartTls", 2}, {"Failed", 2}}},
      {"modMail.Reconnect", {{"StartTls", 2}}},
      {"modMail.Disconnect", {{"Cleanup", 1}}},
      {"modMail.ClearQueue", {}},
  };
  for (const Labels& l : labels) {
    const ProcIndexRec& pi = ProcIndexTable[ProcedureNamed(l.proc)];
    std::map<std::string, int32_t> uses;
    for (int32_t k = 0; k < pi.LabelCount; ++k)
      uses[LabelTable[static_cast<size_t>(pi.FirstLabel + k)].Name] =
          LabelTable[static_cast<size_t>(pi.FirstLabel + k)].UseCount;
    EXPECT_EQ(uses, l.uses) << l.proc;
  }
}

// ---------------------------------------------------------------------------
// Generated bad input.

class RoutineReadingBadInputTest : public RoutineReadingTest {
 protected:
  // Writes a project of one module whose Main holds body (lines joined with
  // lineEnd) and further procedures, after the module's declarations; returns
  // the project's path.
  std::string Project(const std::string& body, const std::string& more = {}, const std::string& lineEnd = "\r\n",
                      const std::string& declarations = {}) {
    std::string module = "Attribute VB_Name = \"modBad\"" + lineEnd + "Option Explicit" + lineEnd + declarations +
                         lineEnd + "Public Sub Main()" + lineEnd + body + "End Sub" + lineEnd + more;
    folder.Write("modBad.bas", module);
    folder.Write("Bad.vbp",
                 "Type=Exe\r\nModule=modBad; modBad.bas\r\nStartup=\"Sub Main\"\r\nName=\"Bad\"\r\n");
    return folder.File("Bad.vbp");
  }
  // The local variable of that name (0 when there is none).
  const VarRec* Local(const std::string& name) {
    for (size_t i = 1; i < LocalVariableTable.size(); ++i)
      if (LocalVariableTable[i].Name == name) return &LocalVariableTable[i];
    return nullptr;
  }
  const LiteralRec* Number(const std::string& text) {
    for (size_t i = 1; i < NumericLiteralTable.size() && i <= size_t(CurrentData.Project.Project.Counts[pc::NumericLiterals]); ++i)
      if (NumericLiteralTable[i].Text == text) return &NumericLiteralTable[i];
    return nullptr;
  }
  bool Unresolved(const std::string& name) {
    for (size_t i = 1; i < UnresolvedTable.size(); ++i)
      if (UnresolvedTable[i].Name == name) return true;
    return false;
  }
  static std::string Repeat(const std::string& text, int n) {
    std::string out;
    out.reserve(text.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out += text;
    return out;
  }
  testing::TempDir folder;
};

// Parentheses without their partner, and nesting beyond the 65 levels of the
// context stacks: the rest of such a statement is left unresolved, once noted
// in the debug log, and the next statements read as usual.
TEST_F(RoutineReadingBadInputTest, UnbalancedAndDeeplyNestedParentheses) {
  const std::string log = folder.File("debug.txt");
  std::string body = "    Dim a As Long, b As Long, c As Long, d As Long\r\n"
                     "    a = (1 + (2\r\n"
                     "    b = 1) + 2)) + zStray\r\n"
                     "    c = " + Repeat("(", 200) + "zDeep" + Repeat(")", 200) + "\r\n"
                     "    d = a + b + c\r\n";
  ASSERT_TRUE(Analyze(Project(body), false, {}, log));
  EXPECT_FALSE(Unresolved("zStray"));
  EXPECT_FALSE(Unresolved("zDeep"));
  ASSERT_NE(Local("d"), nullptr);
  EXPECT_EQ(Local("d")->UseCount, 1);
  EXPECT_EQ(Local("a")->UseCount, 2);
  std::string trace = testing::ReadFile(log);
  size_t lines = 0;
  for (size_t p = trace.find("left unresolved"); p != std::string::npos; p = trace.find("left unresolved", p + 1))
    ++lines;
  EXPECT_EQ(lines, 2u) << trace;
}

// With blocks nested 100 deep, each closed by its End With.
TEST_F(RoutineReadingBadInputTest, HundredNestedWithBlocks) {
  std::string body = "    Dim c As New Collection, n As Long\r\n" + Repeat("    With c\r\n", 100) + "    n = .Count\r\n" +
                     Repeat("    End With\r\n", 100) + "    n = n + 1\r\n";
  ASSERT_TRUE(Analyze(Project(body)));
  ASSERT_NE(Local("n"), nullptr);
  EXPECT_EQ(Local("n")->UseCount, 3);
}

// A line of a megabyte holding 91,000 statements.
TEST_F(RoutineReadingBadInputTest, OneMegabyteLine) {
  std::string body = "    Dim n As Long\r\n    " + Repeat("n = n + 7: ", 91000) + "n = 0\r\n";
  ASSERT_GT(body.size(), 1000000u);
  ASSERT_TRUE(Analyze(Project(body)));
  ASSERT_NE(Number("7"), nullptr);
  EXPECT_EQ(Number("7")->Count, 91000);
  EXPECT_EQ(Local("n")->UseCount, 182001);
}

// A procedure of 100,000 lines, most of it beyond the part held in memory.
TEST_F(RoutineReadingBadInputTest, HundredThousandLineProcedure) {
  std::string body = "    Dim n As Long\r\n" + Repeat("    n = n + 3\r\n", 99998) + "    Dim last As Long\r\n";
  ASSERT_TRUE(Analyze(Project(body)));
  ASSERT_NE(Number("3"), nullptr);
  EXPECT_EQ(Number("3")->Count, 99998);
  ASSERT_NE(Local("last"), nullptr);
  EXPECT_EQ(Local("last")->Line, 100000);
}

// The same long procedure read with each kind of line end gives the same lines.
TEST_F(RoutineReadingBadInputTest, LongProcedureWithEveryLineEnd) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    std::string body;
    for (int i = 1; i <= 6000; ++i) body += "    Dim v" + std::to_string(i) + " As Long" + end;
    ASSERT_TRUE(Analyze(Project(body, {}, end)));
    ASSERT_EQ(CurrentData.Project.Project.Counts[pc::LocalVariables], 6000);
    ASSERT_NE(Local("v6000"), nullptr);
    EXPECT_EQ(Local("v6000")->Line, 6000);
    EXPECT_EQ(Local("v4321")->Line, 4321);
  }
}

// A label or a line number on every line.
TEST_F(RoutineReadingBadInputTest, LabelsAndLineNumbersOnEveryLine) {
  std::string body = "    Dim n As Long\r\n";
  for (int i = 1; i <= 10000; ++i)
    body += i % 2 ? "L" + std::to_string(i) + ": n = n + 1\r\n" : std::to_string(i * 10) + " GoTo L1\r\n";
  ASSERT_TRUE(Analyze(Project(body)));
  EXPECT_EQ(CurrentData.Project.Project.Counts[pc::Labels], 10000);
  EXPECT_EQ(LabelTable[1].Name, "L1");
  EXPECT_EQ(LabelTable[1].UseCount, 5000);
}

// Names of a thousand characters.
TEST_F(RoutineReadingBadInputTest, ThousandCharacterNames) {
  const std::string variable = "v" + std::string(999, 'x'), procedure = "p" + std::string(999, 'y');
  std::string body = "    Dim " + variable + " As Long\r\n    " + variable + " = 1\r\n    " + procedure + "\r\n";
  ASSERT_TRUE(Analyze(Project(body, "Sub " + procedure + "()\r\nEnd Sub\r\n")));
  ASSERT_NE(Local(variable), nullptr);
  EXPECT_EQ(Local(variable)->UseCount, 1);
  EXPECT_NE(ProcReached.at(2), 0);
}

// Two thousand procedures that all call each other.
TEST_F(RoutineReadingBadInputTest, TwoThousandProcedureClique) {
  constexpr int n = 2000;
  std::string procs;
  for (int i = 1; i <= n; ++i) {
    procs += "Public Sub P" + std::to_string(i) + "()\r\n";
    for (int j = 1; j <= n; ++j)
      if (j != i) procs += "    P" + std::to_string(j) + "\r\n";
    procs += "End Sub\r\n";
  }
  ASSERT_TRUE(Analyze(Project("    P1\r\n", procs)));
  const std::vector<ProcRec>& table = CurrentData.Project.ProcTable;
  ASSERT_EQ(table.size(), size_t(n) + 2);
  for (size_t i = 2; i < table.size(); ++i) {
    ASSERT_NE(CurrentData.Project.ProcReached[i], 0) << i;
    ASSERT_EQ(table[i].Referenced, i == 2 ? n : n - 1) << i;
    ASSERT_EQ(table[i].RefTo.size(), size_t(n - 1) * 3) << i;
  }
}

// ---------------------------------------------------------------------------
// What the reading records.

using RoutineReadingRecordsTest = RoutineReadingBadInputTest;

// A procedure given up twice (its member of an Integer cannot be placed before
// final mode) and read four times ends with the figures of one complete
// reading: use counts, cross references and literals count each mention once.
TEST_F(RoutineReadingRecordsTest, AReadingThatGaveUpIsTakenBackWhole) {
  const std::string body = "    Dim i As Integer\r\n"
                           "    Dim unusedVar As Long\r\n"
                           "    Helper \"a\"\r\n"
                           "    gCount = gCount + 1\r\n"
                           "    i.Foo = 1\r\n"
                           "    Helper \"a\"\r\n";
  ASSERT_TRUE(Analyze(Project(body, "Public Sub Helper(ByVal s As String)\r\nEnd Sub\r\n", "\r\n",
                              "Private gCount As Long\r\n")));
  const ProjectState& st = CurrentData.Project;
  ASSERT_NE(Local("unusedVar"), nullptr);
  EXPECT_EQ(Local("unusedVar")->UseCount, 0);
  EXPECT_EQ(Local("i")->UseCount, 1);
  ASSERT_EQ(st.ProcTable.size(), 3u);
  EXPECT_EQ(st.ProcTable[2].Name, "Helper");
  EXPECT_EQ(st.ProcTable[2].Referenced, 2);
  EXPECT_EQ(st.ProcTable[2].RefBy, ItemCode(ik::Procedure, 1));
  EXPECT_EQ(st.VariableTable[1].UseCount, 2);
  EXPECT_EQ(st.VariableTable[1].RefBy, ItemCode(ik::Procedure, 1));
  EXPECT_EQ(st.ProcTable[1].RefTo, ItemCode(ik::Procedure, 2) + ItemCode(ik::Variable, 1));
  ASSERT_EQ(st.Project.Counts[pc::StringLiterals], 1);
  EXPECT_EQ(StringLiteralTable[1].Count, 2);
  EXPECT_EQ(StringLiteralTable[1].Text, "\"a\"");
  EXPECT_EQ(st.Project.Counts[pc::Unresolved], 1);  // Foo, recorded once in final mode
}

// A ReDim counts one use of the array it re-dimensions, whether the module, the
// procedure or the parameter list declares it.
TEST_F(RoutineReadingRecordsTest, AReDimCountsOneUse) {
  const std::string body = "    Dim a() As Long\r\n"
                           "    ReDim gArr(5)\r\n"
                           "    ReDim a(3)\r\n"
                           "    ReDim Preserve a(4)\r\n"
                           "    ReDim fresh(2)\r\n";
  ASSERT_TRUE(Analyze(Project(body, {}, "\r\n", "Private gArr() As Long\r\n")));
  EXPECT_EQ(CurrentData.Project.VariableTable[1].UseCount, 1);
  ASSERT_NE(Local("a"), nullptr);
  EXPECT_EQ(Local("a")->UseCount, 2);
  ASSERT_NE(Local("fresh"), nullptr);
  EXPECT_EQ(Local("fresh")->UseCount, 0);
}

// A "#" before a file number or after a number (the Double suffix) opens no
// date literal: the statements after it are split at their colons and read,
// and the words of the Open statement are words of the language.
TEST_F(RoutineReadingRecordsTest, FileNumbersAndDoubleSuffixesAreNoDateLiterals) {
  const std::string body = "    Dim s As String, d As Double, t As Date\r\n"
                           "    Open \"f\" For Output As #1: Print #1, Header(s): Close #1\r\n"
                           "    Open \"g\" For Random Access Read Write Lock Read Write As #2 Len = 8\r\n"
                           "    Open \"h\" For Binary Access Write Shared As #3\r\n"
                           "    Open \"k\" For Append As #4: d = 3.14159#: Footer d\r\n"
                           "    t = #1/2/2000#: Footer 1\r\n";
  ASSERT_TRUE(Analyze(Project(body,
                              "Public Function Header(ByVal s As String) As String\r\nEnd Function\r\n"
                              "Public Sub Footer(ByVal d As Double)\r\nEnd Sub\r\n")));
  const ProjectState& st = CurrentData.Project;
  ASSERT_EQ(st.ProcTable.size(), 4u);
  EXPECT_EQ(st.ProcTable[2].Referenced, 1);
  EXPECT_EQ(st.ProcTable[3].Referenced, 2);
  for (const char* word : {"Output", "Random", "Read", "Write", "Lock", "Access", "Binary", "Shared", "Append", "Len"})
    EXPECT_FALSE(Unresolved(word)) << word;
  EXPECT_EQ(st.Project.Counts[pc::Unresolved], 0);
  EXPECT_NE(Number("#1/2/2000#"), nullptr);
  EXPECT_EQ(Number("#1: Print #"), nullptr);
  EXPECT_EQ(Local("s")->UseCount, 1);
  EXPECT_EQ(Local("d")->UseCount, 2);
}

// Inside a Function its bare name is its result (assigned, read, a member taken
// of it, also after Call); it calls itself through an argument list, Call, and
// as a statement of its own: the result is never a statement.
TEST_F(RoutineReadingRecordsTest, AFunctionsOwnNameCallsItWhereACallStands) {
  struct Case {
    const char* header;
    const char* statement;
    bool calls;
  } cases[] = {
      {"Walk(ByVal n As Long) As Collection", "Walk n - 1", true},
      {"Walk(ByVal n As Long) As Collection", "Walk", true},
      {"Walk(ByVal n As Long) As Collection", "Walk (n - 1)", true},
      {"Walk(ByVal n As Long) As Collection", "Walk n = 1", true},  // a comparison passed
      {"Walk(ByVal n As Long) As Collection", "If n > 1 Then Walk n - 1", true},
      {"Walk(ByVal n As Long) As Collection", "If n > 1 Then Set Walk = Nothing Else Walk", true},
      {"Walk(ByVal n As Long) As Collection", "Call Walk(n - 1)", true},
      {"Walk(ByVal n As Long) As Collection", "Call Walk", true},
      {"Again() As Long", "Call Again", true},
      {"Walk(ByVal n As Long) As Collection", "Debug.Print Walk(n - 1).Count", true},
      {"Walk(ByVal n As Long) As Collection", "Set Walk = New Collection", false},
      {"Walk(ByVal n As Long) As Collection", "Walk.Add n", false},
      {"Walk(ByVal n As Long) As Collection", "Call Walk.Add(n)", false},
      {"Walk(ByVal n As Long) As Collection", "With Walk: .Add n: End With", false},
      {"Walk(ByVal n As Long) As Collection", "If Walk Is Nothing Then Set Walk = New Collection", false},
      {"Walk(ByVal n As Long) As Collection", "Debug.Print Walk.Count", false},
      {"Tag$(ByVal n As Long)", "Tag$ = \"x\"", false},
      {"Tag$(ByVal n As Long)", "Tag$ = Tag$ & n", false},
      {"Tag$(ByVal n As Long)", "Tag$ n - 1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ASSERT_TRUE(Analyze(Project("", std::string("Public Function ") + c.header + "\r\n    " + c.statement +
                                        "\r\nEnd Function\r\n")));
    const ProcRec& f = CurrentData.Project.ProcTable.at(2);
    const std::string own = ItemCode(ik::Procedure, 2);
    EXPECT_EQ(f.RefTo.find(own) != std::string::npos, c.calls);
    EXPECT_EQ(f.RefBy, c.calls ? own : "");
    EXPECT_EQ(f.Referenced, c.calls ? 1 : 0);
  }
}

// Assigning an object to an element of an array declared As Variant leaves
// the array's type as declared.
TEST_F(RoutineReadingRecordsTest, AnArrayKeepsItsDeclaredType) {
  constexpr int32_t kVariantType = 8;
  const std::string body = "    Dim arr(3) As Variant, k As Long\r\n"
                           "    Set mNames(1) = New Collection\r\n"
                           "    Set arr(k) = New Collection\r\n"
                           "    Fill arr\r\n";
  ASSERT_TRUE(Analyze(Project(body, "Public Sub Fill(items() As Variant)\r\n    Set items(0) = New Collection\r\nEnd Sub\r\n",
                              "\r\n", "Private mNames() As Variant\r\n")));
  EXPECT_EQ(CurrentData.Project.VariableTable[1].Type, kVariantType);
  ASSERT_NE(Local("arr"), nullptr);
  EXPECT_EQ(Local("arr")->Type, kVariantType);
  EXPECT_EQ(CurrentData.Project.ProcParamTable[1].Type, kVariantType);
}

}  // namespace
}  // namespace kelm
