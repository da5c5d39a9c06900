// Enumerations over the analysis: every kind, the row items of a topic's item,
// the identifier lists and the context they give.
#include "generate/enumerations.h"

#include "generate_testing.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

// The fixture: files 1 frmMain, 2 frmAbout (forms), 3 CCounter (class), 4 modMain (module);
// procedures 1 Form_Load, 2 cmdOK_Click (private events), 3 ValidateInput (private Function),
// 4 cmdClose_Click (private event), 5 Count (public Property Get), 6 Increment (public method
// Sub), 7 Main (public Sub), 8 Add (public Function), 9 Helper (private Sub); controls 1
// txtName, 2 cmdOK, 3 lblInfo (frmMain), 4 cmdClose, 5 lblVersion (frmAbout).
class EnumerationsTest : public testing::GenerateFixture {};

Enumeration Make(int32_t kind, std::vector<int32_t> selected, int32_t count = 17, int32_t field = -1) {
  Enumeration e;
  e.Enabled = -1;
  e.Kind = kind;
  e.Count = count;
  e.UserFieldIndex = field;
  e.Labels.assign(static_cast<size_t>(count) + 1, std::string());
  e.Selected.assign(static_cast<size_t>(count) + 1, 0);
  for (int32_t i = 1; i <= count; ++i) e.Labels[static_cast<size_t>(i)] = EnumerationValueTable(i - 1, kind);
  for (int32_t k : selected) e.Selected[static_cast<size_t>(k)] = -1;
  return e;
}

std::string Items(const std::vector<std::string>& names, const std::vector<int32_t>& indexes) {
  std::string s;
  for (size_t i = 1; i < names.size(); ++i) s += (i > 1 ? ", " : "") + names[i] + "=" + std::to_string(indexes[i]);
  return s;
}

std::string Resolve(const Enumeration& e) {
  std::vector<std::string> names;
  std::vector<int32_t> indexes;
  const int32_t n = ResolvedEnumerations(e, names, indexes);
  EXPECT_EQ(static_cast<size_t>(n) + 1, names.size());
  return Items(names, indexes);
}

TEST_F(EnumerationsTest, EveryKind) {
  struct Case {
    Enumeration e;
    std::string expected;
  };
  const std::string s7 = EnumerationValueTable(1, 7), s14 = EnumerationValueTable(1, 14);
  const Case cases[] = {
      {Make(0, {1}), ""},
      {Make(1, {1}), "frmMain.frm=1, frmAbout.frm=2, CCounter.cls=3, modMain.bas=4"},
      {Make(1, {2, 7}), "frmMain.frm=1, frmAbout.frm=2, CCounter.cls=3"},
      {Make(1, {8}), "modMain.bas=4"},
      {Make(2, {1}), "Form=1, Class=6, Module=7"},
      {Make(2, {2, 7}), "Form=1, Class=6"},
      {Make(3, {1}, 17, 1), "Entry point and shared helpers=1, The main window=2"},
      {Make(3, {3}, 17, 1), "The main window=2"},
      {Make(3, {2}, 17, 2), "Ann Example=1"},
      {Make(3, {1}, 17, 9), ""},
      {Make(4, {1}), "Form_Load=1, cmdOK_Click=2, ValidateInput=3, cmdClose_Click=4, Count=5, Increment=6, Main=7, "
                     "Add=8, Helper=9"},
      {Make(4, {3, 6}), "Main=7"},
      {Make(4, {2, 4}), "Form_Load=1, cmdOK_Click=2, cmdClose_Click=4"},
      {Make(4, {4, 6}), ""},  // no scope chosen
      {Make(5, {1}), "Event=1, Function=4, PropertyGet=7, MethodSub=2, Sub=3"},
      {Make(5, {4, 8}), "PropertyGet=7, Sub=3"},  // in order of first occurrence
      {Make(6, {3}), "Public=1"},
      {Make(13, {1}), "Private=0, Public=1"},
      {Make(8, {1}, 17, 1), "Checks the name typed by the user=1, Starts the program=2, Adds two numbers=3"},
      {Make(8, {3}, 17, 1), "Starts the program=2"},
      {Make(9, {1}), "txtName=1, cmdOK=2, lblInfo=3, cmdClose=4, lblVersion=5"},
      {Make(10, {1}), "TextBox=1, CommandButton=2, Label=3"},
      {Make(11, {1}), "Constants:TITLE_TEXT=1, Constants:APP_NAME=2, Variables:mDirty=3, Variables:mCount=4, "
                      "Variables:gItems=5, Type Defs:PointType=6, Enums:Colors=7, Declares:GetTickCount=8"},
      {Make(11, {3, 5}), "Variables:gItems=1"},
      {Make(11, {2, 3, 4}), "Constants:TITLE_TEXT=1, Constants:APP_NAME=2"},
      {Make(15, {1}), "Constants:MAX_ITEMS=1, Variables:i=2, Labels:ErrHandler=3, Arguments:s=4, Arguments:by=5, "
                      "Arguments:a=6, Arguments:b=7, Arguments:items=8"},
      {Make(15, {4}), "Labels:ErrHandler=1"},
      {Make(16, {1}), "MSComctlLib=1, stdole=1001, Scripting=1002"},
      {Make(16, {3}), "stdole=1001, Scripting=1002"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.e), c.expected) << "kind " << c.e.Kind;

  // Type+scope combinations in criterion order, named by their labels.
  Enumeration ts = Make(7, {1});
  EXPECT_EQ(Resolve(ts), ts.Labels[2] + "=1, " + ts.Labels[4] + "=3, " + ts.Labels[5] + "=4, " + ts.Labels[11] +
                             "=102, " + ts.Labels[12] + "=103, " + ts.Labels[13] + "=104, " + ts.Labels[16] + "=107");
  Enumeration it = Make(12, {1});
  EXPECT_EQ(Resolve(it), it.Labels[2] + "=0, " + it.Labels[3] + "=1, " + it.Labels[4] + "=2, " + it.Labels[5] +
                             "=3, " + it.Labels[6] + "=4");
  Enumeration its = Make(14, {1});
  EXPECT_EQ(Resolve(its), its.Labels[2] + "=0, " + its.Labels[3] + "=1, " + its.Labels[7] + "=100, " + its.Labels[8] +
                              "=101, " + its.Labels[9] + "=102, " + its.Labels[10] + "=103, " + its.Labels[11] + "=104");
}

TEST_F(EnumerationsTest, RowsOfATopicsItem) {
  struct Case {
    int32_t parentKind;
    int32_t parentItem;
    int32_t parentField;
    Enumeration rows;
    std::string expected;
  };
  const Case cases[] = {
      {1, 1, -1, Make(4, {1}), "Form_Load=1, cmdOK_Click=2, ValidateInput=3"},
      {1, 1, -1, Make(9, {1}), "txtName=1, cmdOK=2, lblInfo=3"},
      {1, 4, -1, Make(9, {1}), ""},
      {1, 2, -1, Make(10, {1}), "CommandButton=2, Label=3"},
      {1, 3, -1, Make(5, {1}), "PropertyGet=7, MethodSub=2"},
      {1, 3, -1, Make(6, {1}), "Public=1"},
      {1, 3, -1, Make(2, {1}), "Class=6"},
      {1, 4, -1, Make(11, {1}), "Constants:APP_NAME=2, Variables:gItems=5, Type Defs:PointType=6, Enums:Colors=7, "
                                "Declares:GetTickCount=8"},
      {1, 4, -1, Make(15, {1}), "Constants:MAX_ITEMS=1, Variables:i=2, Labels:ErrHandler=3, Arguments:a=6, "
                                "Arguments:b=7, Arguments:items=8"},
      {1, 3, -1, Make(1, {1}), "CCounter.cls=3"},
      {2, 1, -1, Make(1, {1}), "frmMain.frm=1, frmAbout.frm=2"},
      {3, 1, 1, Make(1, {1}), "modMain.bas=4"},
      {4, 7, -1, Make(1, {1}), "modMain.bas=4"},
      {4, 5, -1, Make(5, {1}), "PropertyGet=7"},
      {4, 9, -1, Make(6, {1}), "Private=0"},
      {4, 9, -1, Make(15, {1}), "Constants:MAX_ITEMS=1, Variables:i=2, Labels:ErrHandler=3, Arguments:items=8"},
      {5, 3, -1, Make(4, {1}), "Main=7, Helper=9"},
      {6, 1, -1, Make(4, {1}), "Count=5, Increment=6, Main=7, Add=8"},
      {7, 104, -1, Make(4, {1}), "Add=8"},
      {8, 2, 1, Make(4, {1}), "Main=7"},
      {12, 1, -1, Make(11, {1}), "Variables:mDirty=3, Variables:mCount=4, Variables:gItems=5"},
      {16, 1, -1, Make(4, {1}), "Form_Load=1, cmdOK_Click=2, ValidateInput=3, cmdClose_Click=4, Count=5, "
                                "Increment=6, Main=7, Add=8, Helper=9"},
  };
  for (const Case& c : cases) {
    Enumeration parent = Make(c.parentKind, {1}, 17, c.parentField);
    std::vector<std::string> names;
    std::vector<int32_t> indexes;
    ResolvedSubEnumerations(c.parentItem, parent, c.rows, names, indexes);
    EXPECT_EQ(Items(names, indexes), c.expected) << c.parentKind << "/" << c.parentItem << " rows " << c.rows.Kind;
  }
  // Rows of identifiers under an identifier item: the entry's file and kind.
  ConsolidateIDs(Make(11, {1}));
  std::vector<std::string> names;
  std::vector<int32_t> indexes;
  ResolvedSubEnumerations(6, Make(11, {1}), Make(1, {1}), names, indexes);
  EXPECT_EQ(Items(names, indexes), "modMain.bas=4");
}

TEST_F(EnumerationsTest, ContextOfAnItem) {
  struct Case {
    int32_t kind, item;
    EnumX expected;
  };
  ConsolidateIDs(Make(11, {1}));
  ConsolidateLocalIDs(Make(15, {1}));
  auto x = [](int32_t control, int32_t file, int32_t proc, int32_t id, int32_t uf) {
    EnumX e;
    e.ControlIndex = control;
    e.FileIndex = file;
    e.ProcIndex = proc;
    e.IdentifierIndex = id;
    e.UserFieldItem = uf;
    return e;
  };
  const Case cases[] = {
      {1, 4, x(0, 4, 7, 0, 0)},  {1, 2, x(0, 2, 4, 0, 0)},  {1, 0, x(0, 0, 0, 0, 0)}, {3, 2, x(0, 0, 0, 0, 2)},
      {4, 8, x(0, 4, 8, 0, 0)},  {4, 99, x(0, 0, 99, 0, 0)}, {9, 4, x(4, 2, 0, 0, 0)}, {10, 3, x(3, 0, 0, 0, 0)},
      {11, 6, x(0, 4, 0, 6, 0)}, {15, 3, x(0, 4, 9, 3, 0)}, {15, 5, x(0, 3, 6, 5, 0)},
      // A file type or procedure type stands for its first file or procedure.
      {2, 6, x(0, 3, 5, 0, 0)},  {2, 7, x(0, 4, 7, 0, 0)},  {2, 5, x(0, 0, 0, 0, 0)},  {5, 4, x(0, 1, 3, 0, 0)},
      {5, 1, x(0, 1, 1, 0, 0)},  {5, 8, x(0, 0, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    EnumX e;
    e.Kind = c.kind;
    e.ItemIndex = c.item;
    e.ProcIndex = 77;  // left from another item
    e.AutoJumps = -1;
    FillOutEnumX(e);
    EXPECT_EQ(e.ControlIndex, c.expected.ControlIndex) << c.kind << "/" << c.item;
    EXPECT_EQ(e.FileIndex, c.expected.FileIndex) << c.kind << "/" << c.item;
    EXPECT_EQ(e.ProcIndex, c.expected.ProcIndex) << c.kind << "/" << c.item;
    EXPECT_EQ(e.IdentifierIndex, c.expected.IdentifierIndex) << c.kind << "/" << c.item;
    EXPECT_EQ(e.UserFieldItem, c.expected.UserFieldItem) << c.kind << "/" << c.item;
    EXPECT_EQ(e.AutoJumps, -1);
  }
}

TEST_F(EnumerationsTest, ConsolidatedIdentifiersReadTheirRecords) {
  ConsolidateIDs(Make(11, {1}));
  const ConsolidatedID& items = ModuleIDs[5];
  EXPECT_EQ(items.Name, "gItems");
  EXPECT_EQ(items.Kind, 1);
  EXPECT_EQ(items.ArrayKind, 2);
  EXPECT_EQ(items.DataType, 6);
  EXPECT_EQ(IDMemberText(ModuleIDs[6]), "    X As Long|    Y As Long|");
  EXPECT_EQ(ModuleIDs[8].DllId, 1);
  EXPECT_EQ(ModuleIDs[8].DeclareKind, 4);
  EXPECT_EQ(IDParamText(ModuleIDs[8]), "");
  EXPECT_EQ(IDRefBy(ModuleIDs[1]).size(), 3u);
  EXPECT_EQ(IDAt(false, 9), nullptr);
  EXPECT_EQ(IDAt(true, 0), nullptr);
}

}  // namespace
}  // namespace kelm
