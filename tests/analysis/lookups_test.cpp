// The scope lookups: binary search, the choice by scope and by conditional
// compilation, and the linear lookups, on tables built by hand.
#include <gtest/gtest.h>

#include <random>

#include "analysis/condcomp.h"
#include "analysis/lookups.h"
#include "analysis/sorting.h"
#include "analysis_testing.h"

namespace kelm {
namespace {

using testing::kPrivate;
using testing::kPublic;
using testing::kWin16;
using testing::kWin32;

class LookupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FreshAnalysis();
    ConditionTable.assign(11, NameTableEntry{});
    ConditionCount = 0;
    ConditionTable[0].Name = "None";
    IsOnTable(ConditionTable, ConditionCount, "Win16");
    IsOnTable(ConditionTable, ConditionCount, "Win32");
    // 1 a form, 2 to 4 modules, 5 a designer.
    ProjectFileKinds = {0, fk::Form, fk::Module, fk::Module, fk::Module, fk::Designer};
    ConstantTable.assign(1, {});
    VariableTable.assign(1, {});
    DeclareTable.assign(1, {});
    ProcTable.assign(1, {});
    TypeTable.assign(1, {});
    EnumTable.assign(1, {});
    ControlTable.assign(1, {});
    ProcessingProject = VBProjectRec{};
    ProcessingProject.VBVersion = 6;
  }
  void TearDown() override { ProcessingProject = VBProjectRec{}; }

  template <class Rec>
  int32_t Add(std::vector<Rec>& table, const char* name, int16_t component, int32_t isPublic, int16_t cond = 0) {
    Rec r;
    r.Name = name;
    r.Component = component;
    if constexpr (requires { r.Public; }) {
      r.Public = isPublic;
      r.CondBlock = cond;
    }
    table.push_back(r);
    return static_cast<int32_t>(table.size()) - 1;
  }
  void Sort() {
    VBProjectRec p;
    p.Counts[pc::Constants] = static_cast<int32_t>(ConstantTable.size()) - 1;
    p.Counts[pc::Variables] = static_cast<int32_t>(VariableTable.size()) - 1;
    p.Counts[pc::Declares] = static_cast<int32_t>(DeclareTable.size()) - 1;
    p.Counts[pc::Procs] = static_cast<int32_t>(ProcTable.size()) - 1;
    p.Counts[pc::Types] = static_cast<int32_t>(TypeTable.size()) - 1;
    p.Counts[pc::Enums] = static_cast<int32_t>(EnumTable.size()) - 1;
    p.Counts[pc::Controls] = static_cast<int32_t>(ControlTable.size()) - 1;
    SortNameTables(p);
  }
};

struct Ask {
  const char* name;
  int32_t component;
  int32_t expected;
};

TEST_F(LookupsTest, ConstantsChooseByScope) {
  int32_t max2 = Add(ConstantTable, "MAXLEN", 2, kPrivate);
  int32_t max3 = Add(ConstantTable, "MAXLEN", 3, kPrivate);
  int32_t sharedPub = Add(ConstantTable, "Shared1", 2, kPublic);
  int32_t sharedPriv = Add(ConstantTable, "Shared1", 3, kPrivate);
  Add(ConstantTable, "Cond", 2, kPublic, kWin16);
  int32_t cond32 = Add(ConstantTable, "Cond", 3, kPublic, kWin32);
  int32_t twice2 = Add(ConstantTable, "Twice", 2, kPublic);
  int32_t twice3 = Add(ConstantTable, "Twice", 3, kPublic);
  int32_t solo = Add(ConstantTable, "Solo", 4, kPrivate);
  int32_t pub = Add(ConstantTable, "Pub", 4, kPublic);
  Sort();
  const Ask cases[] = {
      {"MAXLEN", 3, max3},       {"maxlen", 2, max2},   {"MAXLEN", 4, 0},      // private in two modules
      {"Shared1", 3, sharedPriv}, {"Shared1", 2, sharedPub}, {"Shared1", 4, sharedPub},  // private wins at home
      {"Cond", 4, cond32},                                                   // alternatives: the last public
      {"Twice", 3, twice3},      {"Twice", 2, twice2},  {"Twice", 4, 0},      // rivals: the caller's own
      {"Solo", 4, solo},         {"Solo", 2, 0},        {"Pub", 1, pub},
      {"Nope", 2, 0},            {"AAA", 2, 0},         {"zzz", 2, 0},        {"", 2, 0},
  };
  for (const Ask& a : cases) EXPECT_EQ(IsConstant(a.name, a.component), a.expected) << a.name << " from " << a.component;
}

TEST_F(LookupsTest, BinarySearchFindsEveryNameAndNothingBetween) {
  std::mt19937 rng(11);
  std::vector<std::string> names;
  for (int i = 0; i < 300; ++i) {
    std::string n;
    for (int k = 0; k < 1 + static_cast<int>(rng() % 5); ++k) n += "aBz_9\xE9"[rng() % 6];
    names.push_back(n + std::to_string(i) + "m");
  }
  for (const std::string& n : names) Add(ConstantTable, n.c_str(), 3, kPublic);
  Sort();
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(IsConstant(names[i], 2), static_cast<int32_t>(i) + 1) << names[i];
    EXPECT_EQ(IsConstant(names[i] + "0", 2), 0);  // sorts right after the name
    EXPECT_EQ(IsConstant(names[i].substr(0, names[i].size() - 1), 2), 0);  // right before it
  }
}

TEST_F(LookupsTest, NothingResolvesThroughAMissingOrBrokenIndex) {
  Add(ConstantTable, "A", 1, kPublic);
  EXPECT_EQ(IsConstant("A", 1), 0);  // not sorted yet
  SortedConstants = {0, 7};          // an entry beyond the table
  EXPECT_EQ(IsConstant("A", 1), 0);
  Sort();
  EXPECT_EQ(IsConstant("A", 1), 1);
  ConstantTable.resize(1);  // the table shrank under its index
  EXPECT_EQ(IsConstant("A", 1), 0);
}

TEST_F(LookupsTest, VariablesOfObjectModulesAreSeenOnlyAtHome) {
  int32_t formVar = Add(VariableTable, "Caption2", 1, kPublic);
  int32_t modVar = Add(VariableTable, "gX", 2, kPublic);
  Sort();
  EXPECT_EQ(IsVariable("Caption2", 2), 0);
  EXPECT_EQ(IsVariable("Caption2", 1), formVar);
  EXPECT_EQ(IsVariable("Caption2", 0), formVar);
  EXPECT_EQ(IsVariable("gx", 3), modVar);
}

TEST_F(LookupsTest, DeclaresAndProceduresChooseByCondition) {
  int32_t tick32 = Add(DeclareTable, "GetTickCount", 2, kPrivate, kWin32);
  int32_t tick16 = Add(DeclareTable, "GetTickCount", 2, kPrivate, kWin16);
  int32_t beep16 = Add(DeclareTable, "Beep", 2, kPublic, kWin16);
  int32_t beep32 = Add(DeclareTable, "Beep", 3, kPublic, kWin32);
  int32_t dupA = Add(DeclareTable, "Dup", 2, kPublic);
  int32_t dupB = Add(DeclareTable, "Dup", 3, kPublic);
  Add(ProcTable, "Init", 2, kPublic);
  int32_t init3 = Add(ProcTable, "Init", 3, kPublic);
  Add(ProcTable, "Init", 4, kPublic);
  int32_t helper = Add(ProcTable, "Helper", 2, kPrivate);
  ProcTable[static_cast<size_t>(helper)].Friend = -1;
  int32_t hidden = Add(ProcTable, "Hidden", 2, kPrivate);
  Sort();
  struct Case {
    const char* name;
    int32_t component, condition, expected;
  } declares[] = {
      {"GetTickCount", 2, kWin32, tick32}, {"GetTickCount", 2, kWin16, tick16}, {"GetTickCount", 2, 0, tick32},
      {"Beep", 4, kWin32, beep32},         {"Beep", 4, kWin16, beep16},         {"Beep", 2, 0, beep16},
      {"Dup", 4, 0, dupA},                 {"Dup", 3, 0, dupB},
  };
  for (const Case& c : declares)
    EXPECT_EQ(IsDeclare(c.name, c.component, c.condition), c.expected) << c.name << " " << c.condition;
  ProcessingProject.VBVersion = 3;  // the last public one, whatever their number
  EXPECT_EQ(IsDeclare("Dup", 4, 0), dupB);

  EXPECT_EQ(IsProcedure("Init", 3, 0), init3);
  EXPECT_NE(IsProcedure("Init", 0, 0), 0);
  EXPECT_EQ(IsProcedure("Helper", 3, 0), helper);  // Friend counts as public here
  EXPECT_EQ(IsProcedure("Hidden", 3, 0), 0);
  EXPECT_EQ(IsProcedure("Hidden", 0, 0), hidden);
}

// An unqualified name is the component's own, else a public one of a standard
// module; the public members of a class, form or designer are reached only as
// members of an object; public enums are seen everywhere.
TEST_F(LookupsTest, ObjectModulesShowTheirMembersOnlyThroughAnObject) {
  ProjectFileKinds = {0, fk::Form, fk::Module, fk::Module, fk::Module, fk::Designer, fk::Class};
  int32_t classExists = Add(ProcTable, "FileExists", 6, kPublic);
  int32_t moduleExists = Add(ProcTable, "FileExists", 2, kPublic);
  int32_t refresh = Add(ProcTable, "Refresh2", 1, kPublic);
  int32_t formTidy = Add(ProcTable, "Tidy", 1, kPrivate);
  int32_t moduleTidy = Add(ProcTable, "Tidy", 4, kPublic);
  int32_t reset = Add(ProcTable, "Reset", 6, kPrivate);
  ProcTable[static_cast<size_t>(reset)].Friend = -1;
  int32_t classCaret = Add(ProcTable, "HideCaret", 6, kPublic);
  int32_t caret = Add(DeclareTable, "HideCaret", 2, kPrivate);
  Add(VariableTable, "Value", 2, kPrivate);
  Add(VariableTable, "Value", 3, kPrivate);
  int32_t count = Add(VariableTable, "Count", 6, kPublic);
  int32_t mode = Add(EnumTable, "Mode", 6, kPublic);
  int32_t hiddenMode = Add(EnumTable, "Hidden", 6, kPrivate);
  EnumMemberTable.assign(1, {});
  for (auto [name, owner] : {std::pair<const char*, int32_t>{"mdFast", mode}, {"hdOne", hiddenMode}}) {
    EnumMemberRec m;
    m.Name = name;
    m.Owner = owner;
    EnumMemberTable.push_back(m);
  }
  auto memberName = [](int32_t i) -> const std::string& { return EnumMemberTable[static_cast<size_t>(i)].Name; };
  IndexSort(2, memberName, SortedEnumMembers);
  Sort();
  struct Case {
    const char* what;
    int32_t found, expected;
  } cases[] = {
      {"a module's function, not a class's property", IsProcedure("FileExists", 3, 0), moduleExists},
      {"the class's own", IsProcedure("FileExists", 6, 0), classExists},
      {"through an object of the class", IsProcedure("FileExists", 6, 0, Reach::Member), classExists},
      {"through the module", IsProcedure("FileExists", 2, 0, Reach::Member), moduleExists},
      {"the global one only", IsProcedure("FileExists", 6, 0, Reach::Global), moduleExists},
      {"a form's method from a module", IsProcedure("Refresh2", 3, 0), 0},
      {"the form's own", IsProcedure("Refresh2", 1, 0), refresh},
      {"any object's member", IsProcedure("Refresh2", 0, 0, Reach::Object), refresh},
      {"a module's procedure is no object's member", IsProcedure("Tidy", 0, 0, Reach::Object), 0},
      {"the form's own private one", IsProcedure("Tidy", 1, 0), formTidy},
      {"the module's from elsewhere", IsProcedure("Tidy", 3, 0), moduleTidy},
      {"only the own ones", IsProcedure("Tidy", 3, 0, Reach::Own), 0},
      {"a Friend procedure from a module", IsProcedure("Reset", 3, 0), 0},
      {"a Friend procedure through an object", IsProcedure("Reset", 6, 0, Reach::Member), reset},
      {"a private one is no member", IsProcedure("Tidy", 1, 0, Reach::Member), 0},
      {"a class's method of a Declare's name", IsProcedure("HideCaret", 2, 0), 0},
      {"the module's own Declare", IsDeclare("HideCaret", 2, 0), caret},
      {"the class's method through an object", IsProcedure("HideCaret", 6, 0, Reach::Member), classCaret},
      {"private variables are no object's members", IsVariable("Value", 0, Reach::Object), 0},
      {"a class's public variable through an object", IsVariable("Count", 0, Reach::Object), count},
      {"a class's public variable from a module", IsVariable("Count", 3), 0},
      {"a class's public enum", IsEnum("Mode", 3), mode},
      {"a class's private enum", IsEnum("Hidden", 3), 0},
      {"a member of a class's public enum", IsEnumMember("mdFast", 0, 3), 1},
      {"a member of a class's private enum", IsEnumMember("hdOne", 0, 3), 0},
      {"at home", IsEnumMember("hdOne", 0, 6), 2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
}

TEST_F(LookupsTest, EnumsTypesAndTheirMembers) {
  int32_t colorsPriv = Add(EnumTable, "Colors", 3, kPrivate);
  int32_t colorsPub = Add(EnumTable, "Colors", 2, kPublic);
  int32_t other = Add(EnumTable, "Other", 2, kPublic);
  // Members: Colors(3) a, Shared; Colors(2) Shared; Other b.
  const std::pair<const char*, int32_t> members[] = {{"a", colorsPriv}, {"Shared", colorsPriv}, {"Shared", colorsPub}, {"b", other}};
  EnumMemberTable.assign(1, {});
  for (auto [name, owner] : members) {
    EnumMemberRec m;
    m.Name = name;
    m.Owner = owner;
    EnumMemberTable.push_back(m);
  }
  EnumTable[static_cast<size_t>(colorsPriv)].FirstMember = 1;
  EnumTable[static_cast<size_t>(colorsPriv)].MemberCount = 2;
  EnumTable[static_cast<size_t>(colorsPub)].FirstMember = 3;
  EnumTable[static_cast<size_t>(colorsPub)].MemberCount = 1;
  EnumTable[static_cast<size_t>(other)].FirstMember = 4;
  EnumTable[static_cast<size_t>(other)].MemberCount = 1;
  auto memberName = [](int32_t i) -> const std::string& { return EnumMemberTable[static_cast<size_t>(i)].Name; };
  IndexSort(4, memberName, SortedEnumMembers);
  MarkDuplicates(4, memberName, SortedEnumMembers,
                 [](int32_t i, int32_t d) { EnumMemberTable[static_cast<size_t>(i)].DupCount = d; });

  Add(TypeTable, "Point", 2, kPublic);
  TypeMemberTable.assign(4, {});
  TypeMemberTable[1].Name = "y";
  TypeMemberTable[2].Name = "x";
  TypeMemberTable[3].Name = "y";
  TypeTable[1].FirstMember = 2;
  TypeTable[1].MemberCount = 2;
  int32_t secret = Add(TypeTable, "Secret", 3, kPrivate);
  Sort();

  // IsEnum takes the first in table order that the caller sees, with or without the index.
  for (bool indexed : {true, false}) {
    if (!indexed) SortedEnums.clear();
    EXPECT_EQ(IsEnum("colors", 3), colorsPriv);
    EXPECT_EQ(IsEnum("Colors", 4), colorsPub);
    EXPECT_EQ(IsEnum("Nope", 2), 0);
  }
  EXPECT_EQ(IsEnumMember("Shared", colorsPub, 3), 3);  // the given enum's member
  EXPECT_EQ(IsEnumMember("Shared", 0, 3), 2);          // private enum at home
  EXPECT_EQ(IsEnumMember("Shared", 0, 4), 3);          // the only public one
  EXPECT_EQ(IsEnumMember("a", 0, 2), 0);               // private enum of another module
  EXPECT_EQ(IsEnumMember("b", 0, 3), 4);
  EXPECT_EQ(IsEnumMember("Other.b", 0, 3), 0);
  EXPECT_EQ(IsEnumMember("b", 99, 3), 0);

  EXPECT_EQ(IsType("point", 4), 1);
  EXPECT_EQ(IsType("Secret", 3), secret);
  EXPECT_EQ(IsType("Secret", 2), 0);
  EXPECT_EQ(IsTypeMember("Y", 1), 3);  // the type's own members only
  EXPECT_EQ(IsTypeMember("x", 1), 2);
  EXPECT_EQ(IsTypeMember("x", 9), 0);
}

TEST_F(LookupsTest, ControlsComponentsEventsDesignerObjectsAndExternalTypes) {
  int32_t ok1 = Add(ControlTable, "cmdOK", 1, 0);
  int32_t ok2 = Add(ControlTable, "cmdOK", 2, 0);
  Sort();
  EXPECT_EQ(IsControl("cmdok", 2), ok2);
  EXPECT_EQ(IsControl("cmdOK", 1), ok1);
  EXPECT_EQ(IsControl("cmdOK", 3), 0);
  EXPECT_NE(IsControl("cmdOK", 0), 0);

  VBProjectRec project;
  project.VBVersion = 6;
  project.FileCount = project.CodeFileCount = 2;
  std::vector<ProjectFileRec> files(3);
  files[1].Kind = fk::Form;
  files[1].ObjectName = "frmMain";
  files[2].Kind = fk::Module;
  files[2].ObjectName = "modMain";
  SortComponentNames(project, files);
  EXPECT_EQ(IsComponentName("MODMAIN"), 2);
  EXPECT_EQ(IsComponentName("frmMain"), 1);
  EXPECT_EQ(IsComponentName("frm"), 0);

  EventTable.assign(4, {});
  EventTable[1].Name = "Changed";
  EventTable[2].Name = "Click";
  EventTable[3].Name = "Changed";
  EXPECT_EQ(IsEvent("changed", 3, 1), 3);
  EXPECT_EQ(IsEvent("Changed", 2, 1), 0);
  EXPECT_EQ(IsEvent("Changed", 3, 40), 3);
  EXPECT_EQ(IsEvent("Changed", 0, 0), 0);

  DesignerObjectTable.assign(4, {});
  const std::pair<const char*, const char*> objects[] = {{"x", "rsMain"}, {"cmdTag", ""}, {"y", "rsMain"}};
  for (size_t i = 1; i <= 3; ++i) {
    DesignerObjectTable[i].Component = 5;
    DesignerObjectTable[i].Tag = objects[i - 1].first;
    DesignerObjectTable[i].Name = objects[i - 1].second;
  }
  for (bool mapped : {true, false}) {
    DesignerObjectMap.clear();
    if (mapped) DesignerObjectMap = {{}, {}, {}, {}, {}, {0, 1, 2, 3, 0}};
    DesignerObjectTable[1].UseCount = DesignerObjectTable[2].UseCount = 0;
    EXPECT_TRUE(IsDesignerObject("RSMAIN", 5));
    EXPECT_TRUE(IsDesignerObject("cmdTag", 5));
    EXPECT_TRUE(IsDesignerObject("rsMain", 5));
    EXPECT_FALSE(IsDesignerObject("x", 5));  // the tag counts only without a name
    EXPECT_FALSE(IsDesignerObject("rsMain", 2));
    EXPECT_EQ(DesignerObjectTable[1].UseCount, 2);
    EXPECT_EQ(DesignerObjectTable[2].UseCount, 1);
    EXPECT_EQ(DesignerObjectTable[3].UseCount, 0);
  }

  ResetNameTable(ExternalTypeTable, ExternalTypeCount);
  IsOnTable(ExternalTypeTable, ExternalTypeCount, "DAO");
  int32_t rs = IsOnTable(ExternalTypeTable, ExternalTypeCount, "Recordset");
  EXPECT_EQ(IsExternalTypeName("recordset"), rs);
  EXPECT_EQ(IsExternalTypeName("Field"), 0);
}

TEST_F(LookupsTest, OLENamesLibrariesFirstThenTablesInOrder) {
  ODFCatalog.assign(4, {});
  ODFCatalog[1].TypeLib = "VBA";
  ODFCatalog[1].Loaded = -1;
  ODFCatalog[2].TypeLib = "stdole";  // not loaded
  ODFCatalog[3].TypeLib = "vba";
  ODFCatalog[3].Loaded = -1;
  NumODFs = 3;
  auto fill = [](std::vector<OLEMemberRec>& table, std::vector<int32_t>& index, int32_t& count,
                 std::vector<std::string> names) {
    table.assign(1, {});
    for (const std::string& n : names) {
      table.emplace_back();
      table.back().Name = n;
    }
    count = static_cast<int32_t>(names.size());
    IndexSort(count, [&table](int32_t i) -> const std::string& { return table[static_cast<size_t>(i)].Name; }, index);
  };
  fill(OLECoClassTable, OLECoClassIndex, NumOLECoClasses, {"Collection", "Both"});
  fill(OLEDispinterfaceTable, OLEDispinterfaceIndex, NumOLEDispinterfaces, {"_Collection"});
  fill(OLEConstantGroupTable, OLEConstantGroupIndex, NumOLEConstantGroups, {"ColorConstants"});
  fill(OLEConstantTable, OLEConstantIndex, NumOLEConstants, {"vbRed", "vbBlue", "Both"});
  fill(OLEProcedureTable, OLEProcedureIndex, NumOLEProcedures, {"MsgBox", "VBA"});
  struct Case {
    const char* name;
    int32_t index, kind;
  } cases[] = {
      {"both", 2, olekind::CoClass},     {"_collection", 1, olekind::Dispinterface},
      {"ColorConstants", 1, olekind::ConstantGroup}, {"VBBLUE", 2, olekind::Constant},
      {"msgbox", 1, olekind::Procedure}, {"VBA", 2, olekind::Procedure},
  };
  for (const Case& c : cases) {
    int32_t kind = -7;
    EXPECT_EQ(IsOLEName(c.name, kind), c.index) << c.name;
    EXPECT_EQ(kind, c.kind) << c.name;
  }
  NumOLEProcedures = 0;  // the library's name now: the last loaded entry of that name
  int32_t kind = -7;
  EXPECT_EQ(IsOLEName("VBA", kind), 3);
  EXPECT_EQ(kind, olekind::Library);
  kind = -7;
  EXPECT_EQ(IsOLEName("stdole", kind), 0);
  EXPECT_EQ(IsOLEName("vbGreen", kind), 0);
  EXPECT_EQ(kind, -7);  // untouched when nothing is found
}

}  // namespace
}  // namespace kelm
