// Reference resolution: which files are used, marks shared among same-named
// declarations, procedure and Declare pairs, enum members, the uses of
// type-library names and the project's objects and references, on tables
// filled by hand; and the file flags after a whole thorough analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "analysis/resolve.h"
#include "analysis/sorting.h"
#include "analysis/tables.h"
#include "analysis_testing.h"
#include "core/shell.h"
#include "core/status.h"
#include "dump.h"
#include "platform/dialogs.h"
#include "platform/message_text.h"
#include "template/records.h"
#include "testing.h"

namespace kelm {
namespace {

using platform::mb::kAbort;
using platform::mb::kIgnore;

using testing::kPrivate;
using testing::kPublic;
using testing::kWin16;
using testing::kWin32;
constexpr int16_t kNone = 0;

class ResolveTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    testing::FreshAnalysis();
    ConditionTable.assign(11, NameTableEntry{});
    ConditionTable[0].Name = "None";
    ConditionCount = 0;
    IsOnTable(ConditionTable, ConditionCount, "Win16");
    IsOnTable(ConditionTable, ConditionCount, "Win32");
    ConstantTable.assign(1, {});
    VariableTable.assign(1, {});
    TypeTable.assign(1, {});
    EnumTable.assign(1, {});
    DeclareTable.assign(1, {});
    ProcTable.assign(1, {});
    EventTable.assign(1, {});
    DesignerObjectTable.assign(1, {});
    EnumMemberTable.assign(1, {});
    ObjectRefs.assign(1, {});
    ReferenceRefs.assign(1, {});
    ODFCatalog.assign(1, {});
    NumODFs = 0;
    for (auto* t : OLETables()) t->assign(1, {});
    NumOLECoClasses = NumOLEDispinterfaces = NumOLEConstantGroups = NumOLEConstants = NumOLEProcedures = 0;
    project = VBProjectRec{};
    project.VBVersion = 6;
    ProcessingProject = project;
    DisplayUpdating = 0;
  }
  void TearDown() override {
    ProcessingProject = VBProjectRec{};
    ClearStatusTexts();
    ProgramFixture::TearDown();
  }

  static std::vector<std::vector<OLEMemberRec>*> OLETables() {
    return {&OLECoClassTable, &OLEDispinterfaceTable, &OLEConstantGroupTable, &OLEConstantTable, &OLEProcedureTable};
  }

  template <class Rec>
  static int32_t Add(std::vector<Rec>& table, const std::string& name, int16_t component, int32_t isPublic,
                     int16_t cond, int32_t value, const std::string& refBy = {}) {
    Rec r;
    r.Name = name;
    r.Component = component;
    r.Public = isPublic;
    r.CondBlock = cond;
    if constexpr (requires { r.Referenced; }) r.Referenced = value;
    else r.UseCount = value;
    r.RefBy = refBy;
    table.push_back(r);
    return static_cast<int32_t>(table.size()) - 1;
  }
  // Sorts the declaration tables as the scan does and sets their counts.
  void Sort() {
    project.Counts[pc::Constants] = static_cast<int32_t>(ConstantTable.size()) - 1;
    project.Counts[pc::Variables] = static_cast<int32_t>(VariableTable.size()) - 1;
    project.Counts[pc::Types] = static_cast<int32_t>(TypeTable.size()) - 1;
    project.Counts[pc::Enums] = static_cast<int32_t>(EnumTable.size()) - 1;
    project.Counts[pc::Declares] = static_cast<int32_t>(DeclareTable.size()) - 1;
    project.Counts[pc::Procs] = static_cast<int32_t>(ProcTable.size()) - 1;
    project.Counts[pc::EnumMembers] = static_cast<int32_t>(EnumMemberTable.size()) - 1;
    SortNameTables(project);
  }

  VBProjectRec project;
};

// ---------------------------------------------------------------------------
// Pass 1: one run of procedures named Init, in table order.

struct Decl {
  int16_t component;
  int32_t isPublic;
  int16_t cond;
  int32_t referenced;
  int32_t isFriend = 0;
};

TEST_F(ResolveTest, AlternativeDeclarationsShareTheirMarks) {
  struct Case {
    const char* what;
    std::vector<Decl> run;
    std::vector<int32_t> referenced;  // afterwards
    std::vector<std::string> refBy;   // afterwards
  } cases[] = {
      {"public, other module, other branch", {{2, kPublic, kWin32, 3}, {3, kPublic, kWin16, 0}}, {3, 3}, {"A", "A"}},
      {"public, other module, no conditions", {{2, kPublic, kNone, 3}, {3, kPublic, kNone, 0}}, {3, 0}, {"A", "B"}},
      {"public, same branch", {{2, kPublic, kWin32, 3}, {3, kPublic, kWin32, 0}}, {3, 0}, {"A", "B"}},
      {"private, other modules", {{2, kPrivate, kWin32, 3}, {3, kPrivate, kWin16, 0}}, {3, 0}, {"A", "B"}},
      {"private, one module", {{2, kPrivate, kWin32, 3}, {2, kPrivate, kWin16, 0}}, {3, 3}, {"A", "A"}},
      {"public and private, one module", {{2, kPrivate, kWin32, 0}, {2, kPublic, kWin16, 4}}, {4, 4}, {"B", "B"}},
      {"Friend is not public", {{2, kPublic, kWin32, 3, -1}, {3, kPublic, kWin16, 0}}, {3, 0}, {"A", "B"}},
      {"all used", {{2, kPublic, kWin32, 3}, {3, kPublic, kWin16, 5}}, {3, 5}, {"A", "B"}},
      {"none used", {{2, kPublic, kWin32, 0}, {3, kPublic, kWin16, 0}}, {0, 0}, {"A", "B"}},
      // A later candidate that received a mark passes it on: C gets A's mark through B.
      {"later receiver passes on",
       {{2, kPrivate, kWin16, 7}, {2, kPublic, kWin32, 0}, {3, kPublic, kWin16, 0}},
       {7, 7, 7},
       {"A", "A", "A"}},
      // An earlier one does not: A gets B's mark, but C is reached only from A.
      {"earlier receiver does not",
       {{2, kPublic, kWin16, 0}, {2, kPrivate, kWin32, 7}, {3, kPublic, kWin32, 0}},
       {7, 7, 0},
       {"B", "B", "C"}},
  };
  for (const Case& c : cases) {
    ProcTable.assign(1, {});
    SortedProcs.assign(1, 0);
    const int32_t n = static_cast<int32_t>(c.run.size());
    for (int32_t k = 0; k < n; ++k) {
      const Decl& d = c.run[static_cast<size_t>(k)];
      int32_t i = Add(ProcTable, "Init", d.component, d.isPublic, d.cond, d.referenced, std::string(1, char('A' + k)));
      ProcTable[static_cast<size_t>(i)].Friend = d.isFriend;
      ProcTable[static_cast<size_t>(i)].DupCount = n - 1;
      SortedProcs.push_back(i);
    }
    project.Counts[pc::Procs] = n;
    ResolveReferences(project);
    for (int32_t k = 0; k < n; ++k) {
      const ProcRec& p = ProcTable[static_cast<size_t>(k) + 1];
      EXPECT_EQ(p.Referenced, c.referenced[static_cast<size_t>(k)]) << c.what << ", candidate " << k;
      EXPECT_EQ(p.RefBy, c.refBy[static_cast<size_t>(k)]) << c.what << ", candidate " << k;
    }
  }
}

// Every table of pass 1 is walked in name order by its use count, runs are
// taken whole and single names are left alone.
TEST_F(ResolveTest, EveryDeclarationTableSharesByUseCount) {
  Add(ProcTable, "Alpha", 2, kPublic, kWin32, -1, "p");
  Add(ProcTable, "Zed", 3, kPublic, kWin16, 0);
  int32_t v1 = Add(VariableTable, "gCount", 2, kPublic, kWin32, 2, "v");
  int32_t v2 = Add(VariableTable, "GCOUNT", 3, kPublic, kWin16, 0);
  int32_t c1 = Add(ConstantTable, "MAXLEN", 2, kPublic, kWin16, 0);
  Add(ConstantTable, "Between", 2, kPublic, kNone, 0);
  int32_t c2 = Add(ConstantTable, "MaxLen", 3, kPublic, kWin32, 4, "c");
  int32_t d1 = Add(DeclareTable, "GetTickCount", 2, kPrivate, kWin32, 1, "d");
  int32_t d2 = Add(DeclareTable, "GetTickCount", 2, kPrivate, kWin16, 0);
  int32_t t1 = Add(TypeTable, "RECT", 2, kPublic, kWin32, 0);
  int32_t t2 = Add(TypeTable, "RECT", 3, kPublic, kWin16, 6, "t");
  Sort();
  ResolveReferences(project);
  EXPECT_EQ(ProcTable[2].Referenced, 0);
  EXPECT_EQ(VariableTable[static_cast<size_t>(v2)].UseCount, 2);
  EXPECT_EQ(VariableTable[static_cast<size_t>(v2)].RefBy, "v");
  EXPECT_EQ(VariableTable[static_cast<size_t>(v1)].UseCount, 2);
  EXPECT_EQ(ConstantTable[static_cast<size_t>(c1)].UseCount, 4);
  EXPECT_EQ(ConstantTable[static_cast<size_t>(c1)].RefBy, "c");
  EXPECT_EQ(ConstantTable[2].UseCount, 0);
  EXPECT_EQ(ConstantTable[static_cast<size_t>(c2)].UseCount, 4);
  EXPECT_EQ(DeclareTable[static_cast<size_t>(d2)].UseCount, 1);
  EXPECT_EQ(DeclareTable[static_cast<size_t>(d1)].RefBy, DeclareTable[static_cast<size_t>(d2)].RefBy);
  EXPECT_EQ(TypeTable[static_cast<size_t>(t1)].UseCount, 6);
  EXPECT_EQ(TypeTable[static_cast<size_t>(t1)].RefBy, "t");
  EXPECT_EQ(TypeTable[static_cast<size_t>(t2)].UseCount, 6);
  EXPECT_EQ(StatusText(StatusField::Action), "Resolving OLE References");
  EXPECT_EQ(StatusText(StatusField::File), "");
}

// ---------------------------------------------------------------------------
// Pass 2 and enums.

TEST_F(ResolveTest, ProceduresAndDeclaresOfOneNameShareTheirMarks) {
  // Beep: a called procedure and an unused Declare of its module under another branch.
  int32_t beepProc = Add(ProcTable, "Beep", 2, kPrivate, kWin32, 5);
  int32_t beepDecl = Add(DeclareTable, "Beep", 2, kPrivate, kWin16, 0);
  // Sound: a used Declare and an unused procedure.
  int32_t soundProc = Add(ProcTable, "Sound", 2, kPrivate, kWin32, 0);
  int32_t soundDecl = Add(DeclareTable, "Sound", 2, kPrivate, kWin16, 4);
  // Both used already: both keep their own.
  int32_t tickProc = Add(ProcTable, "Tick", 2, kPublic, kNone, -1);
  int32_t tickDecl = Add(DeclareTable, "Tick", 2, kPublic, kNone, 2);
  // A private Declare of another module is not found.
  Add(ProcTable, "Other", 2, kPublic, kNone, 3);
  int32_t otherDecl = Add(DeclareTable, "Other", 3, kPrivate, kNone, 0);
  Sort();
  ResolveReferences(project);
  EXPECT_EQ(DeclareTable[static_cast<size_t>(beepDecl)].UseCount, 5);
  EXPECT_EQ(ProcTable[static_cast<size_t>(beepProc)].Referenced, 5);
  EXPECT_EQ(ProcTable[static_cast<size_t>(soundProc)].Referenced, 4);
  EXPECT_EQ(DeclareTable[static_cast<size_t>(soundDecl)].UseCount, 4);
  EXPECT_EQ(ProcTable[static_cast<size_t>(tickProc)].Referenced, -1);
  EXPECT_EQ(DeclareTable[static_cast<size_t>(tickDecl)].UseCount, 2);
  EXPECT_EQ(DeclareTable[static_cast<size_t>(otherDecl)].UseCount, 0);
}

TEST_F(ResolveTest, EnumMemberUsesCountForTheirEnum) {
  int32_t colors = Add(EnumTable, "Colors", 2, kPublic, kNone, 1, "e");
  int32_t sizes = Add(EnumTable, "Sizes", 2, kPublic, kNone, 0);
  auto member = [](int32_t owner, int32_t uses, std::string refBy) {
    EnumMemberRec m;
    m.Owner = owner;
    m.UseCount = uses;
    m.RefBy = std::move(refBy);
    EnumMemberTable.push_back(m);
  };
  member(colors, 3, "r1r2");
  member(sizes, 0, "");
  member(colors, 2, "r2");  // appended as it is, not merged
  Sort();
  ResolveReferences(project);
  EXPECT_EQ(EnumTable[static_cast<size_t>(colors)].UseCount, 6);
  EXPECT_EQ(EnumTable[static_cast<size_t>(colors)].RefBy, "er1r2r2");
  EXPECT_EQ(EnumTable[static_cast<size_t>(sizes)].UseCount, 0);
}

// A joined list stops, as every cross-reference list does, with whole codes and
// one marker once it is full, so the VB data file can always store it.
TEST_F(ResolveTest, EnumReferenceListsStopWhenFull) {
  auto codes = [](size_t n, char kind) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += ItemCode(kind, static_cast<int32_t>(i % 60000) + 1);
    return s;
  };
  const std::string own = codes(10000, 10);
  const std::string first = codes(300, 5);
  int32_t big = Add(EnumTable, "Big", 2, kPublic, kNone, 0, own);
  for (const std::string& refBy : {first, codes(5000, 4)}) {
    EnumMemberRec m;
    m.Owner = big;
    m.UseCount = 1;
    m.RefBy = refBy;
    EnumMemberTable.push_back(m);
  }
  Sort();
  ResolveReferences(project);
  const std::string& list = EnumTable[static_cast<size_t>(big)].RefBy;
  // Codes are added while the list is short of the cap: 241 of the first member's.
  EXPECT_EQ(list, own + first.substr(0, 241 * 3) + XRefFullMarker);
  EXPECT_EQ(EnumTable[static_cast<size_t>(big)].UseCount, 2);
}

// ---------------------------------------------------------------------------
// File references.

TEST_F(ResolveTest, AFileIsReferencedWhenOneOfItsDeclarationsIsUsed) {
  // Files 1 to 8: one used item of one kind each; 9: one unused item of every
  // kind; 10: the startup component; 11: only a used control; 12: marked by the
  // scan; 13: listed beyond the code files.
  constexpr int32_t kCodeFiles = 12, kFiles = 13;
  std::vector<ProjectFileRec> files(kFiles + 1);
  project.FileCount = kFiles;
  project.CodeFileCount = kCodeFiles;
  struct Kind {
    int count;
    FileMap* map;
    std::function<int32_t(int32_t)> add;  // adds an item with that reference value
  } kinds[] = {
      {pc::Constants, &ConstantMap, [](int32_t v) { return Add(ConstantTable, "c", 1, kPrivate, kNone, v); }},
      {pc::Variables, &VariableMap, [](int32_t v) { return Add(VariableTable, "v", 1, kPrivate, kNone, v); }},
      {pc::Types, &TypeMap, [](int32_t v) { return Add(TypeTable, "t", 1, kPrivate, kNone, v); }},
      {pc::Declares, &DeclareMap, [](int32_t v) { return Add(DeclareTable, "d", 1, kPrivate, kNone, v); }},
      {pc::DesignerObjects, &DesignerObjectMap,
       [](int32_t v) {
         DesignerObjectTable.emplace_back().UseCount = v;
         return static_cast<int32_t>(DesignerObjectTable.size()) - 1;
       }},
      {pc::Enums, &EnumMap, [](int32_t v) { return Add(EnumTable, "e", 1, kPrivate, kNone, v); }},
      {pc::Events, &EventMap,
       [](int32_t v) {
         EventTable.emplace_back().UseCount = v;
         return static_cast<int32_t>(EventTable.size()) - 1;
       }},
      {pc::Procs, &ProcMap, [](int32_t v) { return Add(ProcTable, "p", 1, kPrivate, kNone, v); }},
  };
  for (Kind& k : kinds) k.map->assign(kFiles + 1, std::vector<int32_t>(3, 0));
  auto give = [&](int32_t file, Kind& k, int32_t value) {
    int32_t n = ++files[static_cast<size_t>(file)].Counts[static_cast<size_t>(k.count)];
    (*k.map)[static_cast<size_t>(file)][static_cast<size_t>(n)] = k.add(value);
  };
  for (int32_t i = 0; i < 8; ++i) {
    give(i + 1, kinds[i], 0);
    give(i + 1, kinds[i], i == 7 ? -1 : 2);  // the second item is the used one
  }
  for (Kind& k : kinds) give(9, k, 0);
  files[10].IsStartup = -1;
  ControlTable.assign(2, {});
  ControlTable[1].UseCount = 4;
  files[11].Counts[pc::Controls] = 1;
  files[12].Referenced = 1;
  files[13].Referenced = 0;
  for (int32_t i = 1; i <= kFiles; ++i) files[static_cast<size_t>(i)].File.NameExt = "F" + std::to_string(i);

  ResolveFileReferences(project, files);
  const int32_t expected[kFiles + 1] = {0, -1, -1, -1, -1, -1, -1, -1, -1, 0, -1, 0, -1, -1};
  for (int32_t i = 1; i <= kFiles; ++i)
    EXPECT_EQ(files[static_cast<size_t>(i)].Referenced, expected[i]) << "file " << i;
  EXPECT_EQ(StatusText(StatusField::Action), "Resolving File References");
  EXPECT_EQ(platform::MessageText(StatusText(StatusField::File)), "F13");

  // Run again after one of file 9's items received a use: only file 9 changes.
  ConstantTable[static_cast<size_t>(ConstantMap[9][1])].UseCount = 1;
  ResolveFileReferences(project, files);
  for (int32_t i = 1; i <= kFiles; ++i)
    EXPECT_EQ(files[static_cast<size_t>(i)].Referenced, i == 9 ? -1 : expected[i]) << "file " << i;
}

// A whole thorough analysis: a module whose only use is the mark its constant
// shares with the one of another branch counts as referenced.
TEST_F(ResolveTest, AFileUsedOnlyThroughASharedMarkIsReferenced) {
  testing::TempDir dir;
  dir.Write("Shared.vbp", "Type=Exe\r\nModule=Module1; Module1.bas\r\nModule=Module2; Module2.bas\r\n"
                          "Module=Module3; Module3.bas\r\nName=\"Shared\"\r\n");
  dir.Write("Module1.bas", "Attribute VB_Name = \"Module1\"\r\n#If Win32 Then\r\nPublic Const TICK = 1\r\n#End If\r\n"
                           "Public Const USER = TICK\r\n");
  dir.Write("Module2.bas", "Attribute VB_Name = \"Module2\"\r\n#If Win16 Then\r\nPublic Const TICK = 2\r\n#End If\r\n");
  dir.Write("Module3.bas", "Attribute VB_Name = \"Module3\"\r\nPublic Sub Unused()\r\nEnd Sub\r\n");
  driver::Options options;
  options.project = dir.File("Shared.vbp");
  options.thorough = true;
  ASSERT_TRUE(driver::Analyze(options));
  const std::vector<ProjectFileRec>& files = CurrentData.Project.Files;
  auto referenced = [&](const std::string& name) {
    for (const ProjectFileRec& f : files)
      if (f.File.NameExt == name) return f.Referenced;
    ADD_FAILURE() << name << " not listed";
    return 99;
  };
  EXPECT_EQ(referenced("Module1.bas"), -1);
  EXPECT_EQ(referenced("Module2.bas"), -1);
  EXPECT_EQ(referenced("Module3.bas"), 0);
}

// ---------------------------------------------------------------------------
// OLE references: a catalogue of four libraries and their tables.

class ResolveOLETest : public ResolveTest {
 protected:
  enum Library { kVBA = 1, kComctl = 2, kStdole = 3, kUnloaded = 4, kDAO = 5 };
  void SetUp() override {
    ResolveTest::SetUp();
    const char* libs[] = {"", "VBA", "MSComctlLib", "stdole", "Unloaded", "DAO"};
    ODFCatalog.assign(6, {});
    for (int i = 1; i <= 5; ++i) {
      ODFCatalog[static_cast<size_t>(i)].TypeLib = libs[i];
      ODFCatalog[static_cast<size_t>(i)].Loaded = i == kUnloaded ? 0 : -1;
    }
    NumODFs = 5;
    Fill(OLECoClassTable, OLECoClassIndex, NumOLECoClasses,
         {{"Collection", kVBA}, {"TreeView", kComctl}, {"ListView", kComctl}, {"StdFont", kStdole},
          {"Hidden", kUnloaded}, {"DBEngine", kDAO}});
    Fill(OLEDispinterfaceTable, OLEDispinterfaceIndex, NumOLEDispinterfaces, {{"Font", kStdole}});
    // Load order: the two ColorConstants are neighbours, the two vbRed are not.
    Fill(OLEConstantGroupTable, OLEConstantGroupIndex, NumOLEConstantGroups,
         {{"ColorConstants", kVBA}, {"colorconstants", kStdole}, {"Other", kVBA}});
    Fill(OLEConstantTable, OLEConstantIndex, NumOLEConstants, {{"vbRed", kVBA}, {"vbBlue", kVBA}, {"vbRed", kStdole}});
    Fill(OLEProcedureTable, OLEProcedureIndex, NumOLEProcedures, {{"MsgBox", kVBA}});
  }
  static void Fill(std::vector<OLEMemberRec>& table, std::vector<int32_t>& index, int32_t& count,
                   std::vector<std::pair<std::string, int32_t>> entries) {
    table.assign(1, {});
    for (const auto& [name, library] : entries) {
      OLEMemberRec& e = table.emplace_back();
      e.Name = name;
      e.ODFIndex = library;
    }
    count = static_cast<int32_t>(entries.size());
    IndexSort(count, [&table](int32_t i) -> const std::string& { return table[static_cast<size_t>(i)].Name; }, index);
  }
  static void Names(NameTable& table, int32_t& count, std::vector<std::string> names) {
    ResetNameTable(table, count);
    for (const std::string& n : names) IsOnTable(table, count, n);
  }
  static int32_t Ref(std::vector<OLERefRec>& refs, const std::string& progID, const std::string& name) {
    OLERefRec& r = refs.emplace_back();
    r.ProgID = progID;
    r.Name = name;
    return static_cast<int32_t>(refs.size()) - 1;
  }
  void Run() {
    project.ObjectCount = static_cast<int32_t>(ObjectRefs.size()) - 1;
    project.ReferenceCount = static_cast<int32_t>(ReferenceRefs.size()) - 1;
    ResolveOLEReferences(project);
  }
  static std::vector<int32_t> Uses(const std::vector<OLEMemberRec>& table) {
    std::vector<int32_t> uses;
    for (size_t i = 1; i < table.size(); ++i) uses.push_back(table[i].UseCount);
    return uses;
  }
};

TEST_F(ResolveOLETest, UnresolvedTypeNamesCountTheirTypeLibraryItems) {
  Names(ExternalTypeTable, ExternalTypeCount,
        {"collection", "StdFont", "Font", "ColorConstants", "vbRed", "MsgBox", "VBA", "Nowhere"});
  OLEConstantTable[3].UseCount = 2;  // uses counted before
  Run();
  EXPECT_EQ(Uses(OLECoClassTable), (std::vector<int32_t>{1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Uses(OLEDispinterfaceTable), (std::vector<int32_t>{1}));
  // Neighbours of one name share the sum of their uses; the two vbRed stand apart.
  EXPECT_EQ(Uses(OLEConstantGroupTable), (std::vector<int32_t>{1, 1, 0}));
  const std::vector<int32_t> constants = Uses(OLEConstantTable);
  EXPECT_EQ(constants[1], 0);
  EXPECT_EQ(constants[0] + constants[2], 3);
  EXPECT_EQ(Uses(OLEProcedureTable), (std::vector<int32_t>{1}));
  EXPECT_EQ(StatusText(StatusField::Action), "Resolving OLE References");
}

TEST_F(ResolveOLETest, ControlClassesUseCoclassesOrMarkTheirObjects) {
  struct Case {
    const char* className;
    std::vector<int32_t> coclassUses;
    std::vector<int32_t> objectsMarked;  // Referenced of objects 1 to 5
  } cases[] = {
      {"VB.CommandButton", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"VBA.Collection", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      // A loaded library's coclass: counted once, no object marked directly.
      {"MSComctlLib.TreeView", {0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"mscomctllibX.listview", {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0}},
      // Not a coclass, or a library not loaded: the objects of that prefix.
      {"MSComctlLib.Nothing", {0, 0, 0, 0, 0, 0}, {-1, 0, 0, 0, 0}},
      {"Unloaded.Hidden", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, -1}},
      {"Threed.SSPanel", {0, 0, 0, 0, 0, 0}, {0, -1, 0, 0, 0}},
      {"MSGridCtl.Grid", {0, 0, 0, 0, 0, 0}, {0, 0, -1, 0, 0}},
      {"Plain", {0, 0, 0, 0, 0, 0}, {0, 0, 0, -1, 0}},
      {".Plain", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (OLEMemberRec& e : OLECoClassTable) e.UseCount = 0;
    ObjectRefs.assign(1, {});
    Ref(ObjectRefs, "MSComctlLib.TreeCtrl.2", "Common Controls");
    Ref(ObjectRefs, "Threed.SSPanel", "Threed");
    Ref(ObjectRefs, "MSGrid.Grid", "Grid");
    Ref(ObjectRefs, "Plain", "Plain");
    Ref(ObjectRefs, "Unloaded", "Unloaded");
    Names(ControlClassTable, project.Counts[pc::ControlClasses], {c.className});
    Run();
    EXPECT_EQ(Uses(OLECoClassTable), c.coclassUses) << c.className;
    std::vector<int32_t> marked;
    for (size_t o = 1; o < ObjectRefs.size(); ++o) marked.push_back(ObjectRefs[o].Referenced);
    EXPECT_EQ(marked, c.objectsMarked) << c.className;
  }
}

// A loaded library without a name matches no control class.
TEST_F(ResolveOLETest, ALibraryWithoutANameMatchesNoPrefix) {
  ODFCatalog[kUnloaded].TypeLib.clear();
  ODFCatalog[kUnloaded].Loaded = -1;
  Ref(ObjectRefs, "Other.Thing", "Other");
  Names(ControlClassTable, project.Counts[pc::ControlClasses], {"Other.TreeView"});
  Run();
  EXPECT_EQ(OLECoClassTable[2].UseCount, 0);
  EXPECT_EQ(ObjectRefs[1].Referenced, -1);
}

TEST_F(ResolveOLETest, ObjectsAndReferencesUsedThroughTheirLibraries) {
  ODFCatalog[kComctl].Link = 1;     // object 1
  ODFCatalog[kUnloaded].Link = 3;   // object 3, whose library has no use
  ODFCatalog[kStdole].Link = -1;    // reference 1
  ODFCatalog[kDAO].Link = -4;       // reference 4, also listed as object 4
  Names(ExternalTypeTable, ExternalTypeCount, {"TreeView", "StdFont", "DBEngine", "ADODB"});
  Ref(ObjectRefs, "MSComctlLib.TreeCtrl.2", "Microsoft Windows Common Controls 6.0");
  Ref(ObjectRefs, "Foo.Bar", "Unresolved: Foo.ocx");
  Ref(ObjectRefs, "Hidden.Thing", "Hidden Controls");
  Ref(ObjectRefs, "DAO.DBEngine.36", "Microsoft DAO 3.6 Object Library");
  Ref(ReferenceRefs, "stdole", "OLE Automation");
  Ref(ReferenceRefs, "ADODB.Connection", "Microsoft ActiveX Data Objects 2.0 Library");  // by an unresolved type
  Ref(ReferenceRefs, "", "Unresolved: {00000000-0000-0000-0000-000000000001}#1.0#0");
  Ref(ReferenceRefs, "DAO.DBEngine.36", "Microsoft DAO 3.6 Object Library");
  Ref(ReferenceRefs, "", "Microsoft Windows Common Controls 6.0");  // an object's name: the first one
  Ref(ReferenceRefs, "", "Microsoft Windows Common Controls 6.0");
  Ref(ReferenceRefs, "Other.Thing", "Other");
  Run();
  std::vector<int32_t> objects, references;
  for (size_t o = 1; o < ObjectRefs.size(); ++o) objects.push_back(ObjectRefs[o].Referenced);
  for (size_t r = 1; r < ReferenceRefs.size(); ++r) references.push_back(ReferenceRefs[r].Referenced);
  EXPECT_EQ(objects, (std::vector<int32_t>{-1, -1, 0, -1}));
  EXPECT_EQ(references, (std::vector<int32_t>{-1, -1, -1, -1, -1, 0, 0}));
}

// ---------------------------------------------------------------------------
// Faults go to the error routine under the routine's name.

TEST_F(ResolveTest, AFaultIsReportedAndIgnoredOrAborts) {
  int32_t e = Add(EnumTable, "Colors", 2, kPublic, kNone, 0);
  for (int32_t owner : {99, e}) {
    EnumMemberRec& m = EnumMemberTable.emplace_back();
    m.Owner = owner;
    m.UseCount = 1;
  }
  ObjectRefs.assign(1, {});
  OLERefRec& unresolved = ObjectRefs.emplace_back();
  unresolved.Name = "Unresolved: X.ocx";
  project.ObjectCount = 1;
  // Two neighbours whose summed uses do not fit.
  OLEConstantTable.assign(3, {});
  OLEConstantTable[1].Name = OLEConstantTable[2].Name = "vbMax";
  OLEConstantTable[1].UseCount = OLEConstantTable[2].UseCount = INT_MAX;
  NumOLEConstants = 2;
  Sort();

  front.ExpectButton("\"ResolveReferences\"", kIgnore);
  front.ExpectButton("\"ResolveOLEReferences\"", kIgnore);
  ResolveReferences(project);
  EXPECT_EQ(EnumTable[static_cast<size_t>(e)].UseCount, 1);  // the next member still counted
  EXPECT_EQ(ObjectRefs[1].Referenced, -1);                    // and the later steps ran
  EXPECT_FALSE(CancelFlag);

  EnumTable[static_cast<size_t>(e)].UseCount = 0;
  ObjectRefs[1].Referenced = 0;
  front.ExpectButton("\"ResolveReferences\"", kAbort);
  ResolveReferences(project);
  EXPECT_TRUE(CancelFlag);
  EXPECT_EQ(EnumTable[static_cast<size_t>(e)].UseCount, 0);
  EXPECT_EQ(ObjectRefs[1].Referenced, 0);  // the OLE references were not resolved
}

}  // namespace
}  // namespace kelm
