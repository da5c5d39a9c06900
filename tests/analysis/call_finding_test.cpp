// Call finding: the reached set of the fixture project and its passes, server
// mode, line ends, cancel, the same reached set as a search for each name on
// its own, generated projects of bad shape, and names that are no calls
// (named arguments, labels).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>

#include "analysis/condcomp.h"
#include "analysis/form_members.h"
#include "analysis/passes.h"
#include "analysis/scanner.h"
#include "analysis/statement_words.h"
#include "analysis/vocabulary.h"
#include "analysis_testing.h"
#include "core/lexers.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/status.h"
#include "dump.h"
#include "platform/cp1252.h"
#include "platform/message_text.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

// "Component.Name" of procedure i.
std::string ProcName(const std::vector<ProjectFileRec>& files, size_t i) {
  const ProcRec& p = ProcTable[i];
  return files[static_cast<size_t>(p.Component)].ObjectName + "." + p.Name;
}

// Call finding done the slow way, one name at a time: CR LF lines, chunks of
// 53,248 characters, every candidate in order, each form sought anew in each
// chunk and judged at each of its occurrences. Returns ProcReached.
std::vector<int32_t> SearchNameByName(const VBProjectRec& project, const std::vector<ProjectFileRec>& files,
                                      std::vector<int32_t> reached, bool server) {
  constexpr size_t kChunk = 53248;
  const std::string before = " =+*/-\\.():;,\t", after = before + "%&@!#$";
  std::vector<int32_t> order;  // candidate order
  for (int32_t c = 1; c <= project.CodeFileCount; ++c)
    for (int32_t j = 1; j <= files[static_cast<size_t>(c)].Counts[pc::Procs]; ++j)
      order.push_back(ProcMap[static_cast<size_t>(c)][static_cast<size_t>(j)]);
  // The names a component declares itself, which hide other components' names there.
  auto declares = [&](int32_t component, const std::string& name) {
    auto in = [&](const auto& table) {
      for (size_t i = 1; i < table.size(); ++i)
        if (table[i].Component == component && cp1252::EqualsNoCase(table[i].Name, name)) return true;
      return false;
    };
    for (size_t i = 1; i < EnumMemberTable.size(); ++i)
      if (EnumTable[static_cast<size_t>(EnumMemberTable[i].Owner)].Component == component &&
          cp1252::EqualsNoCase(EnumMemberTable[i].Name, name))
        return true;
    return in(ProcTable) || in(VariableTable) || in(ConstantTable) || in(DeclareTable) || in(ControlTable);
  };
  // dotted: the occurrence that decides follows a "."; label: it starts the
  // line and a ":" that separates follows it.
  auto judge = [&](const std::string& chunk, const std::string& form, size_t o, bool& dotted, bool& label) {
    size_t start = o;
    if (o > 1) {
      size_t crlf = chunk.rfind("\r\n", o - 2);
      start = crlf == std::string::npos ? 0 : crlf + 2;
      while (start >= 4 && chunk.compare(start - 4, 4, " _\r\n") == 0) {
        size_t prev = chunk.rfind("\r\n", start - 4);
        start = prev == std::string::npos ? 0 : prev + 2;
      }
    }
    size_t end = chunk.size();
    for (size_t at = chunk.find("\r\n", o); at != std::string::npos; at = chunk.find("\r\n", at + 2)) {
      if (at >= 2 && chunk.compare(at - 2, 2, " _") == 0) continue;
      end = at;
      break;
    }
    std::string line = StripComment(chunk.substr(start, end - start));
    size_t f = cp1252::FindNoCase(line, form);
    if (f == std::string::npos || IsInsideQuotes(static_cast<int32_t>(f) + 1, line)) return false;
    if (f > 0 && before.find(line[f - 1]) == std::string::npos) return false;
    dotted = f > 0 && line[f - 1] == '.';
    label = f == 0 && IsLabelColonAt(line, f + form.size());
    const std::string whole = chunk.substr(start, end - start);
    if (IsNamedArgumentAt(whole, f + form.size()) || IsStatementKeywordAt(whole, f) || IsJumpTargetAt(whole, f))
      return false;
    return f + form.size() == line.size() || after.find(line[f + form.size()]) != std::string::npos;
  };
  std::vector<uint8_t> searched(reached.size(), 0);
  for (bool more = true; more;) {
    more = false;
    for (int32_t c = 1; c <= project.CodeFileCount; ++c) {
      std::string file = testing::ReadFile(files[static_cast<size_t>(c)].File.FullPath);
      for (int32_t j = 1; j <= files[static_cast<size_t>(c)].Counts[pc::Procs]; ++j) {
        const int32_t p = ProcMap[static_cast<size_t>(c)][static_cast<size_t>(j)];
        if (searched[static_cast<size_t>(p)] || reached[static_cast<size_t>(p)] == 0) continue;
        searched[static_cast<size_t>(p)] = 1;
        more = true;
        const ProcRec& caller = ProcTable[static_cast<size_t>(p)];
        const std::string body = file.substr(static_cast<size_t>(caller.BodyOffset) - 1,
                                             static_cast<size_t>(caller.BodyLength));
        std::string carry;
        const size_t chunks = body.size() / kChunk + 1;
        for (size_t k = 0; k < chunks; ++k) {
          std::string chunk = carry + body.substr(k * kChunk, std::min(kChunk, body.size() - k * kChunk));
          size_t cut = chunk.size();
          if (k + 1 < chunks) cut = chunk.rfind("\r\n") == std::string::npos ? 0 : chunk.rfind("\r\n") + 2;
          carry = chunk.substr(cut);
          chunk.resize(cut);
          for (int32_t q : order) {
            const ProcRec& r = ProcTable[static_cast<size_t>(q)];
            const bool own = r.Component == caller.Component;
            if (reached[static_cast<size_t>(q)] != 0 || (r.Public == 0 && !own)) continue;
            if (!server && (r.Kind == pk::MethodSub || r.Kind == pk::MethodFunction) && !own) continue;
            if (!server && r.Kind >= pk::PropertySet && r.Kind <= pk::PropertyLet) continue;
            std::vector<std::string> forms;
            const ProjectFileRec& home = files[static_cast<size_t>(r.Component)];
            if (project.VBVersion >= 4 && home.Kind != fk::Class) forms.push_back(home.ObjectName + "." + r.Name);
            forms.push_back(r.Name);
            // Elsewhere a plain name is a member of an object module's object,
            // or the caller's own name when the caller's component declares it.
            const bool memberOnly = home.Kind >= fk::Form && home.Kind <= fk::Class;
            const bool hidden = !own && (declares(caller.Component, r.Name) ||
                                         IsOwnObjectMember(r.Name, files[static_cast<size_t>(caller.Component)].Kind));
            bool call = false;
            for (const std::string& form : forms)
              for (size_t o = cp1252::FindNoCase(chunk, form); o != std::string::npos && !call;
                   o = cp1252::FindNoCase(chunk, form, o + 1)) {
                bool dotted = false, label = false;
                call = judge(chunk, form, o, dotted, label) && EquivCompilation(caller.CondBlock, r.CondBlock) != 0 &&
                       (own || (!label && (&form != &forms.back() || (memberOnly ? dotted : !dotted && !hidden))));
                // A plain name at a line's start before its ":" is a label, a word of the language excepted.
                if (label && &form == &forms.back() && IsReservedWord(form) == 0) call = false;
              }
            if (call) reached[static_cast<size_t>(q)] = -1;
          }
        }
      }
    }
  }
  return reached;
}

class CallFindingTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    testing::FreshAnalysis();
    CurrentSettings().General[gen::NoStop] = 1;
    DisplayUpdating = 2;
  }
  void TearDown() override {
    SetStatusListener(nullptr);
    ClearStatusTexts();
    ProgramFixture::TearDown();
  }
  // Reads and scans a project (server: the analysis of an ActiveX project).
  void Scan(const std::string& path, bool server = false) {
    testing::FreshAnalysis();
    CurrentData.Project = ProjectState{};
    CurrentData.Project.Project.File.FullPath = path;
    ASSERT_TRUE(GetVBProject(CurrentData.Project.Project, CurrentData.Project.Files));
    CurrentSettings().RunState[4] = server ? -1 : 0;
    ReadProject(CurrentData.Project.Project, CurrentData.Project.Files);
  }
  void FindCalls() { FindProcedureCalls(CurrentData.Project.Project, CurrentData.Project); }
  // "Component.Name" of every procedure with its ProcReached value.
  std::map<std::string, int32_t> Reached() const {
    std::map<std::string, int32_t> reached;
    for (size_t i = 1; i < ProcReached.size(); ++i) reached[ProcName(CurrentData.Project.Files, i)] = ProcReached[i];
    return reached;
  }
  std::string Fixture() const { return testing::FixturePath("projects/calls/Calls.vbp"); }
  testing::TempDir dir;
};

// The fixture's reached set in the golden dump, kept by the VB data file; the
// calls of unreached code are read too.
TEST_F(CallFindingTest, GoldenDumpAndItsVBDataFile) {
  driver::Options options;
  options.project = Fixture();
  options.thorough = true;
  ASSERT_TRUE(driver::Analyze(options));
  testing::ExpectGolden("projects/calls/Calls.thorough.golden", driver::Dump());

  const std::string kept = driver::Dump(driver::DumpScope::Kept);
  ASSERT_TRUE(driver::SaveVBData(dir.File("Calls.kmb")));
  options.loadVBData = dir.File("Calls.kmb");
  ASSERT_TRUE(driver::LoadVBData(options));
  EXPECT_EQ(driver::Dump(driver::DumpScope::Kept), kept);
  EXPECT_NE(kept.find("\n  14 \"modMain\".\"Main\" Reached=-1\n  15 \"modMain\".\"Helper\" Reached=-1\n"),
            std::string::npos);  // Code no entry reaches is read all the same: what it calls is referenced
  // (the project does not build without it), and neither is reached.
  EXPECT_NE(kept.find("\n  39 \"modUtil\".\"Orphan\" Reached=0\n  40 \"modUtil\".\"OrphanOnly\" Reached=0\n"),
            std::string::npos);
  const std::string all = driver::Dump();
  EXPECT_NE(all.find("39 Name=\"Orphan\" ReturnType=0(Unknown) EvaluatedReturnType=0(Unknown) ReturnTypeSource=0 "
                     "NonObjectParams=0 FirstParam=0 ParamCount=0 RefTo=[10:40 \"OrphanOnly\"] RefBy=[]"),
            std::string::npos);
}

// A procedure reached in a later component is searched in the same pass, one in
// an earlier component in the next; within a chunk the callees are reached in
// candidate order. The entry marks move into ProcReached.
TEST_F(CallFindingTest, PassesAndWhatEachProcedureReached) {
  Scan(Fixture());
  std::vector<std::string> trace;
  SetStatusListener([&](StatusField f) {
    if (f == StatusField::Action || f == StatusField::Routine) trace.push_back(StatusText(f));
  });
  FindCalls();
  SetStatusListener(nullptr);
  const std::vector<std::string> expected = {
      "Finding Procedure Calls: Pass 1", "[None New This Pass]", "Form_Load => FormHelper",
      "mThing_Changed => FromEvent", "Class_Initialize => Method", "IShape_Draw => DrawHelper", "Main => Helper",
      "Main => Continued", "Main => SuffixCall", "Main => Twin", "Main => Qualified", "Main => ChainA",
      "Main => CycleA", "Main => Caller32", "ChainA => ChainB", "CycleA => CycleB", "Caller32 => Also32",
      "Finding Procedure Calls: Pass 2", "[None New This Pass]", "ChainB => ChainC",
      "Finding Procedure Calls: Pass 3", "[None New This Pass]"};
  EXPECT_EQ(trace, expected);
  EXPECT_EQ(platform::MessageText(StatusText(StatusField::File)), "modUtil.bas (57 lines)");
  EXPECT_EQ(StatusText(StatusField::Complete), "100%");
  EXPECT_EQ(ProcReached.size(), ProcTable.size());
  EXPECT_EQ(ProcReached[0], 0);
  for (size_t i = 1; i < ProcTable.size(); ++i) EXPECT_EQ(ProcTable[i].Referenced, 0) << i;
}

// In server mode methods of other components and property procedures are
// candidates too (and a form's methods are entry points).
TEST_F(CallFindingTest, ServerModeWidensTheCandidates) {
  struct Case {
    const char* procedure;
    int32_t exe, server;
  } cases[] = {{"clsThing.Remote", 0, -1}, {"clsThing.Value", 0, -1}, {"frmMain.FormMethod", 0, -1},
               {"IShape.Draw", 0, 0},      {"modMain.Helper", -1, -1}, {"modUtil.Only16", 0, 0}};
  for (bool server : {false, true}) {
    Scan(Fixture(), server);
    FindCalls();
    std::map<std::string, int32_t> reached = Reached();
    for (const Case& c : cases) EXPECT_EQ(reached.at(c.procedure), server ? c.server : c.exe) << c.procedure;
  }
}

// LF-only and CR-only copies of the fixture reach what the CR LF original reaches.
TEST_F(CallFindingTest, AnyLineEndReachesTheSameProcedures) {
  Scan(Fixture());
  FindCalls();
  const std::map<std::string, int32_t> crlf = Reached();
  for (const char* end : {"\n", "\r"}) {
    testing::TempDir copy;
    for (const auto& entry : std::filesystem::directory_iterator(testing::FixturePath("projects/calls"))) {
      std::string text = testing::ReadFile(entry.path().string()), converted;
      for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
          converted += end;
          ++i;
        } else {
          converted += text[i];
        }
      }
      copy.Write(entry.path().filename().string(), converted);
    }
    Scan(copy.File("Calls.vbp"));
    FindCalls();
    EXPECT_EQ(Reached(), crlf) << (end[0] == '\n' ? "LF" : "CR");
  }
}

TEST_F(CallFindingTest, CancelLeavesWithTheEntryPointsOnly) {
  Scan(Fixture());
  CurrentSettings().General[gen::Interaction] = 1;
  CancelFlag = true;
  FindCalls();
  CancelFlag = false;
  std::map<std::string, int32_t> reached = Reached();
  EXPECT_EQ(reached.at("modMain.Main"), -1);
  EXPECT_EQ(reached.at("modMain.Helper"), 0);
}

// A component whose file went missing after the scan is reported; the others are searched.
TEST_F(CallFindingTest, AComponentThatCannotBeReadIsReportedAndSkipped) {
  std::filesystem::copy(testing::FixturePath("projects/calls"), dir.path(), std::filesystem::copy_options::recursive);
  Scan(dir.File("Calls.vbp"));
  std::filesystem::remove(dir.File("modUtil.bas"));
  FindCalls();
  std::map<std::string, int32_t> reached = Reached();
  EXPECT_EQ(reached.at("modMain.Helper"), -1);
  EXPECT_EQ(reached.at("modUtil.ChainA"), -1);
  EXPECT_EQ(reached.at("modMain.ChainB"), 0);  // only modUtil's ChainA calls it
  EXPECT_NE(testing::ReadFile(programDir->File("KELMERR.LOG")).find("modUtil.bas"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Generated projects.

// Writes a project of modules (each text a module's procedures) and a class.
std::string WriteProject(const testing::TempDir& folder, const std::vector<std::string>& modules,
                         const std::string& classText = {}) {
  std::string vbp = "Type=Exe\r\n";
  for (size_t m = 0; m < modules.size(); ++m) {
    const std::string name = "Mod" + std::to_string(m + 1);
    folder.Write(name + ".bas", "Attribute VB_Name = \"" + name + "\"\r\n" + modules[m]);
    vbp += "Module=" + name + "; " + name + ".bas\r\n";
  }
  if (!classText.empty()) {
    folder.Write("Cls1.cls", "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                             "Attribute VB_Name = \"Cls1\"\r\nAttribute VB_Exposed = False\r\n" +
                                 classText);
    vbp += "Class=Cls1; Cls1.cls\r\n";
  }
  folder.Write("Gen.vbp", vbp + "Startup=\"Sub Main\"\r\n");
  return folder.File("Gen.vbp");
}

// A random project whose bodies name the procedures in every way the rules
// tell apart: in strings, comments, longer names, after "<", qualified,
// continued over lines, at the start of a body or a chunk, in bodies longer
// than a chunk, under conditions that exclude each other.
std::string RandomProject(const testing::TempDir& folder, uint32_t seed) {
  constexpr size_t kModules = 3, kChunkSize = 53248;
  std::mt19937 random(seed);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const std::vector<std::string> names = {"Save", "AutoSave", "Load", "LoadAll", "Go", "Ego", "Run", "RunX",
                                          "Calc", "Calc2", "Zed", "Main2", "Open", "Reopen", "Tick", "Tock",
                                          "Append", "Input"};
  const std::vector<std::string> shapes = {
      "    %", "    Call %(1)", "    x = %$", "    x = @.%", "    s = \"%\"", "    ' %", "    Rem %",
      "    x = 1 ' %", "    If x<% Then", "    MsgBox \"%\": %", "    y = x%", "    y = %x", "x%",
      "    MsgBox \"a\" & _\r\n        %", "    s = \"%\" & _\r\n        %", "    ' a _\r\n    %", "%:",
      "10 %", "    x = @.%z: %", "    x = \"\"\"%\"\"\"", "    x = a rem %", "    % _\r\n    + 1", "    x = y: %",
      "\"%\"", "    x = @.% _\r\n", "    remark = %", "    s = \"a %\"", "    MsgBox \"it's (%)\": %",
      "    s = \"\" & % & \"'\" ' %", "    Go %:=1", "    Open f For % As #1", "    Line % #1, s",
      "    x = Cls1Obj.%", "    x = %(Cls1Obj.%)", "    On Error GoTo %", "    On x GoSub Go, %", "%: x = 1"};
  // A shape with a random name for % and a random module for @.
  auto fill = [&](std::string line) {
    const std::string name = names[pick(names.size())], module = "Mod" + std::to_string(pick(kModules) + 1);
    for (size_t at = line.find_first_of("%@"); at != std::string::npos; at = line.find_first_of("%@", at)) {
      const std::string& by = line[at] == '%' ? name : module;
      line.replace(at, 1, by);
      at += by.size();
    }
    return line + "\r\n";
  };
  std::vector<std::string> texts(kModules);
  texts[0] = "Sub Main()\r\n" + fill("    %") + fill("    @.%") +
             "    Cls1Obj.Method1\r\n    x = Cls1Obj.Prop1\r\n    Long1\r\n    Long2\r\n    Long3\r\n"
             "    Only1\r\n    Hide1\r\n    Open f For Output As #1\r\nEnd Sub\r\nPrivate Sub Hide1()\r\nEnd Sub\r\n";
  // Named in Main only by their plain names: a method of the class, a procedure
  // of a name Main's module has too, and a statement's word.
  texts[1] += "Public Sub Hide1()\r\nEnd Sub\r\nPublic Sub Output()\r\nEnd Sub\r\n";
  int32_t edges = 0;
  for (size_t m = 0; m < kModules; ++m) {
    std::string& t = texts[m];
    for (const std::string& name : names) {
      if (pick(3) == 0) continue;  // not every module has every name
      const size_t condition = pick(6);
      if (condition == 1) t += "#If Win16 Then\r\n";
      if (condition == 2) t += "#If Win32 Then\r\n";
      const bool function = pick(2) != 0;
      t += std::string(pick(4) == 0 ? "Private " : "Public ") + (function ? "Function " : "Sub ") + name + "()\r\n";
      for (size_t l = pick(6); l > 0; --l) t += fill(shapes[pick(shapes.size())]);
      t += function ? "End Function\r\n" : "End Sub\r\n";
      if (condition == 1 || condition == 2) t += "#End If\r\n";
    }
    // A procedure longer than two chunks. Near a chunk's end it has a line cut
    // from the one before it, or a line that begins the next chunk with a
    // character before a name; the names there (EdgeN) are named nowhere else.
    t += "Public Sub Long" + std::to_string(m + 1) + "()\r\n";
    const size_t body = t.size();
    for (size_t l = 5000 + pick(4000); l > 0; --l) {
      const size_t toEnd = kChunkSize - (t.size() - body) % kChunkSize;
      if (toEnd >= 40 && toEnd < 120) {
        const std::string edge = "Edge" + std::to_string(++edges);
        const size_t kind = pick(4);
        const std::string first = kind == 0   ? ""
                                  : kind == 1 ? "    ' a _"
                                  : kind == 2 ? "    s = \"" + edge + "\" & _"
                                              : "    MsgBox _";
        const size_t firstLength = first.empty() ? 0 : first.size() + 2;
        t += "'" + std::string(toEnd - firstLength - 6, ' ') + "\r\n";  // leaves 3 characters after first
        if (!first.empty()) t += first + "\r\n";
        t += (kind == 0 ? "x" : "  ") + edge + "\r\n";
      } else if (pick(10) != 0) {
        t += "    x = x + 1" + std::string(pick(40), ' ') + (pick(20) ? "\r\n" : " _\r\n");
      } else {
        t += fill(shapes[pick(shapes.size())]);
      }
    }
    t += "End Sub\r\n";
  }
  for (int32_t e = 1; e <= edges; ++e) texts[kModules - 1] += "Public Sub Edge" + std::to_string(e) + "()\r\nEnd Sub\r\n";
  return WriteProject(folder, texts,
                      "Private Sub Class_Initialize()\r\n    Method1\r\nEnd Sub\r\n"
                      "Public Sub Method1()\r\n    Tick\r\nEnd Sub\r\n"
                      "Public Property Get Prop1() As Long\r\nEnd Property\r\n"
                      "Public Function Load() As Long\r\n    Save\r\nEnd Function\r\n"
                      "Public Sub Tock()\r\nEnd Sub\r\nPublic Sub Only1()\r\nEnd Sub\r\n");
}

// The name index reaches exactly what a search for each name on its own reaches.
TEST_F(CallFindingTest, SameReachedSetAsASearchForEachName) {
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    testing::TempDir folder;
    const std::string project = RandomProject(folder, seed);
    const bool server = seed % 4 == 0;
    Scan(project, server);
    std::vector<int32_t> entries(ProcTable.size(), 0);
    for (size_t i = 1; i < ProcTable.size(); ++i) entries[i] = ProcTable[i].Referenced;
    FindCalls();
    const std::vector<int32_t> expected =
        SearchNameByName(CurrentData.Project.Project, CurrentData.Project.Files, entries, server);
    ASSERT_EQ(ProcReached.size(), expected.size()) << seed;
    int32_t reached = 0;
    for (size_t i = 1; i < expected.size(); ++i) {
      EXPECT_EQ(ProcReached[i], expected[i]) << "seed " << seed << " " << ProcName(CurrentData.Project.Files, i);
      reached += ProcReached[i] != 0 ? 1 : 0;
    }
    EXPECT_GT(reached, 1) << seed;
  }
}

// ---------------------------------------------------------------------------
// Projects of bad shape, analysed thoroughly: they complete, and reach what
// they call.

class CallFindingBadInputTest : public CallFindingTest {
 protected:
  std::map<std::string, int32_t> AnalyzeThoroughly(const std::string& project) {
    driver::Options options;
    options.project = project;
    options.thorough = true;
    EXPECT_TRUE(driver::Analyze(options));
    return Reached();
  }
};

TEST_F(CallFindingBadInputTest, EveryProcedureCallsEveryOther) {
  constexpr int32_t kProcedures = 2000, kPerModule = 100, kCallsPerLine = 100;
  std::vector<std::string> modules(kProcedures / kPerModule);
  for (int32_t p = 1; p <= kProcedures; ++p) {
    std::string& t = modules[static_cast<size_t>((p - 1) / kPerModule)];
    t += p == 1 ? "Sub Main()\r\n" : "Public Sub P" + std::to_string(p) + "()\r\n";
    for (int32_t q = 2, onLine = 0; q <= kProcedures; ++q) {
      if (q == p) continue;
      t += (onLine == 0 ? "    P" : ": P") + std::to_string(q);
      if (++onLine == kCallsPerLine) {
        t += "\r\n";
        onLine = 0;
      }
    }
    t += "\r\nEnd Sub\r\n";
  }
  std::map<std::string, int32_t> reached = AnalyzeThoroughly(WriteProject(dir, modules));
  ASSERT_EQ(reached.size(), static_cast<size_t>(kProcedures));
  for (const auto& [name, value] : reached) EXPECT_EQ(value, -1) << name;
}

TEST_F(CallFindingBadInputTest, AOneMegabyteLine) {
  std::string text = "Sub Main()\r\n    s = \"";
  while (text.size() < (1u << 20)) text += "it's Quoted (Quoted) ";
  text += "\" & Called() ' Commented\r\nEnd Sub\r\n";
  for (const char* name : {"Quoted", "Called", "Commented"}) text += "Sub " + std::string(name) + "()\r\nEnd Sub\r\n";
  std::map<std::string, int32_t> reached = AnalyzeThoroughly(WriteProject(dir, {text}));
  EXPECT_EQ(reached, (std::map<std::string, int32_t>{
                         {"Mod1.Main", -1}, {"Mod1.Quoted", 0}, {"Mod1.Called", -1}, {"Mod1.Commented", 0}}));
}

TEST_F(CallFindingBadInputTest, AProcedureOfAHundredThousandLines) {
  std::string text = "Sub Main()\r\n    First\r\n";
  for (int32_t i = 0; i < 100000; ++i) {
    if (i == 50000) text += "    Middle ' NotCalled\r\n";
    text += i % 7 == 0 ? "    x = x + 1 _\r\n        + 2\r\n" : "    x = x + 1\r\n";
  }
  text += "    Last\r\nEnd Sub\r\n";
  for (const char* name : {"First", "Middle", "NotCalled", "Last"}) text += "Sub " + std::string(name) + "()\r\nEnd Sub\r\n";
  std::map<std::string, int32_t> reached = AnalyzeThoroughly(WriteProject(dir, {text}));
  EXPECT_EQ(reached, (std::map<std::string, int32_t>{{"Mod1.Main", -1},
                                                     {"Mod1.First", -1},
                                                     {"Mod1.Middle", -1},
                                                     {"Mod1.NotCalled", 0},
                                                     {"Mod1.Last", -1}}));
}

TEST_F(CallFindingBadInputTest, LabelsAndLineNumbersOnEveryLine) {
  constexpr int32_t kTargets = 100;
  std::string text = "Sub Main()\r\n";
  for (int32_t i = 0; i < 20000; ++i) {
    const std::string target = "Target" + std::to_string(i % kTargets + 1);
    text += i % 2 ? "L" + std::to_string(i) + ": " + target + "\r\n" : std::to_string(i * 10) + " " + target + "\r\n";
  }
  text += "End Sub\r\n";
  for (int32_t t = 1; t <= kTargets; ++t) text += "Sub Target" + std::to_string(t) + "()\r\nEnd Sub\r\n";
  std::map<std::string, int32_t> reached = AnalyzeThoroughly(WriteProject(dir, {text}));
  ASSERT_EQ(reached.size(), static_cast<size_t>(kTargets) + 1);
  for (const auto& [name, value] : reached) EXPECT_EQ(value, -1) << name;
}

// A name that begins a longer one is not called by it; a name called only
// qualified is reached through its qualified form.
TEST_F(CallFindingBadInputTest, NamesOfAThousandCharacters) {
  const std::string shorter = "L" + std::string(999, 'x'), longer = shorter + "y", qualified = "Q" + std::string(999, 'z');
  std::string text = "Sub Main()\r\n    " + longer + "\r\n    s = " + qualified + "1: Mod1." + qualified + "\r\nEnd Sub\r\n";
  for (const std::string& name : {shorter, longer, qualified}) text += "Sub " + name + "()\r\nEnd Sub\r\n";
  std::map<std::string, int32_t> reached = AnalyzeThoroughly(WriteProject(dir, {text}));
  EXPECT_EQ(reached, (std::map<std::string, int32_t>{
                         {"Mod1.Main", -1}, {"Mod1." + shorter, 0}, {"Mod1." + longer, -1}, {"Mod1." + qualified, -1}}));
}

// ---------------------------------------------------------------------------
// Names that share another module's procedure name but call nothing: neither
// the call finding reaches that procedure nor the cross references credit it.

class NamesThatAreNoCallsTest : public CallFindingBadInputTest {};

TEST_F(NamesThatAreNoCallsTest, ANamedArgumentAndALabelCallNoProcedureOfTheirName) {
  struct Case {
    const char* what;
    const char* body;     // Main's body
    const char* other;    // the other module's procedure of that name
  } cases[] = {
      {"a named argument", "    DoWork flag:=True\r\n", "Flag"},
      {"a label and the jump to it", "    On Error GoTo Failed\r\n    DoWork\r\nFailed:\r\n", "Failed"},
  };
  for (const Case& c : cases) {
    testing::TempDir folder;
    const std::string main = std::string("Sub Main()\r\n") + c.body +
                             "End Sub\r\nPublic Sub DoWork(Optional ByVal flag As Boolean)\r\nEnd Sub\r\n";
    const std::string other = std::string("Public Sub ") + c.other + "()\r\nEnd Sub\r\n";
    const std::map<std::string, int32_t> reached = AnalyzeThoroughly(WriteProject(folder, {main, other}));
    EXPECT_EQ(reached, (std::map<std::string, int32_t>{
                           {"Mod1.Main", -1}, {"Mod1.DoWork", -1}, {std::string("Mod2.") + c.other, 0}}))
        << c.what;
    for (size_t i = 1; i < ProcTable.size(); ++i) {
      if (ProcTable[i].Name == c.other) {
        EXPECT_EQ(ProcTable[i].RefBy, "") << c.what;
      } else if (ProcTable[i].Name == "DoWork") {
        EXPECT_NE(ProcTable[i].RefBy, "") << c.what;  // the call beside it is read
      }
    }
  }
}

// A name at the first column before a colon is a label of the procedure,
// whatever procedure or Declare of the module has that name: the label, and
// GoTo, GoSub, Resume and On ... GoTo naming it, reach and credit nothing; a
// call of that name beside it still calls, and an indented name before a
// colon keeps being a call.
TEST_F(NamesThatAreNoCallsTest, ALabelNamedLikeTheModulesProcedureIsALabel) {
  struct Case {
    const char* what;
    const char* body;  // Main's body
    bool calls;        // Main calls Tidy
    int32_t labels;    // Main's labels
  } cases[] = {
      {"the label", "    n = 1\r\nTidy:\r\n    n = 2\r\n", false, 1},
      {"the label and a statement after it", "Tidy: n = 2\r\n", false, 1},
      {"On Error GoTo", "    On Error GoTo Tidy\r\n    Exit Sub\r\nTidy:\r\n", false, 1},
      {"GoSub", "    GoSub Tidy\r\n    Exit Sub\r\nTidy:\r\n    Return\r\n", false, 1},
      {"Resume", "    On Error GoTo Failed\r\n    Exit Sub\r\nFailed:\r\n    Resume Tidy\r\nTidy:\r\n", false, 2},
      {"On ... GoTo", "    On n GoTo Other, Tidy\r\nOther:\r\nTidy:\r\n", false, 2},
      {"a jump to a label the procedure lacks", "    GoTo Tidy\r\n", false, 0},
      {"a label of the Declare's name", "Sleep:\r\n    n = 1\r\n", false, 1},
      {"a label, then a call", "Done: Tidy\r\n", true, 1},
      {"a call after the label of its name", "Tidy:\r\n    Tidy\r\n", true, 1},
      {"an indented name before a colon", "    Tidy: n = 1\r\n", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempDir folder;
    const std::string main = std::string("Private Declare Sub Sleep Lib \"kernel32\" (ByVal ms As Long)\r\n"
                                         "Sub Main()\r\n    Dim n As Long\r\n") +
                             c.body + "End Sub\r\nPrivate Sub Tidy()\r\nEnd Sub\r\n";
    const std::map<std::string, int32_t> reached = AnalyzeThoroughly(WriteProject(folder, {main}));
    EXPECT_EQ(reached.at("Mod1.Tidy"), c.calls ? -1 : 0);
    ASSERT_EQ(ProcTable.size(), 3u);
    EXPECT_EQ(ProcTable[2].RefBy, c.calls ? ItemCode(ik::Procedure, 1) : "");
    EXPECT_EQ(ProcIndexTable[1].LabelCount, c.labels);
    EXPECT_EQ(DeclareTable.at(1).RefBy, "");
  }
}

// VBA names the language library: VBA.Trim$ and VBA.Left are its functions, and
// a name it does not hold (VBA.Wobble) is still its own; none of them is the
// class's method of that name, which only the object's own calls reach.
TEST_F(NamesThatAreNoCallsTest, TheLanguageLibraryByItsNameVBAHoldsItsMembers) {
  testing::TempDir folder;
  const std::string main = "Sub Main()\r\n    Dim c As New Cls1, s As String\r\n    c.Trim\r\n"
                           "    s = VBA.Left$(c.Left(2), 1) & VBA.Wobble\r\nEnd Sub\r\n";
  const std::string cls = "Public Name As String\r\n"
                          "Public Sub Trim()\r\n    Name = VBA.Trim$(Name)\r\nEnd Sub\r\n"
                          "Public Function Left(ByVal n As Long) As String\r\n    Left = VBA.Left(Name, n)\r\nEnd Function\r\n"
                          "Public Sub Wobble()\r\nEnd Sub\r\n";
  AnalyzeThoroughly(WriteProject(folder, {main}, cls));
  std::map<std::string, std::string> code, refBy;
  for (size_t i = 1; i < ProcTable.size(); ++i) code[ProcTable[i].Name] = ItemCode(ik::Procedure, static_cast<int32_t>(i));
  for (size_t i = 1; i < ProcTable.size(); ++i) refBy[ProcTable[i].Name] = ProcTable[i].RefBy;
  EXPECT_EQ(refBy, (std::map<std::string, std::string>{
                       {"Main", ""}, {"Trim", code["Main"]}, {"Left", code["Main"]}, {"Wobble", ""}}));
  // The language library's Trim and Left are what the class's methods use.
  int found = 0;
  for (size_t i = 1; i < OLEProcedureTable.size(); ++i) {
    const OLEMemberRec& e = OLEProcedureTable[i];
    if (e.Name == "Trim") {
      EXPECT_EQ(e.RefBy, code["Trim"]);
      ++found;
    } else if (e.Name == "Left") {
      EXPECT_EQ(e.RefBy, code["Main"] + code["Left"]);
      ++found;
    }
  }
  EXPECT_EQ(found, 2);
}

}  // namespace
}  // namespace kelm
