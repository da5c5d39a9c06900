// The values of the count, list, reference, key, template, control, identifier
// and OLE aliases on the fixture project, and the empty value of bad indexes.
#include "analysis/records.h"
#include "generate/alias_values.h"
#include "generate/genstate.h"
#include "generate/rtf_sections.h"
#include "generate/topics.h"
#include "generate_testing.h"

namespace kelm {
namespace {

// Each test starts from the fixture project with the identifier lists rebuilt, and Consolidate
// must run again after any change to the tables they come from.
class OtherAliasesTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    Consolidate();
  }
  // Lists the identifiers again from the (changed) tables.
  static void Consolidate() {
    // One selection, run with kind 11 for module-level identifiers and then kind 15 for local
    // ones, as in the context list below.
    Enumeration all;
    all.Count = 1;
    all.Selected = {0, -1};
    all.Kind = 11;
    ConsolidateIDs(all);
    all.Kind = 15;
    ConsolidateLocalIDs(all);
  }
  // Builds the context of the given kind and item, fills its fields from the project, then expands
  // the alias token in that context.
  static std::string Value(const std::string& token, int32_t kind, int32_t item) {
    EnumX x;
    x.Kind = kind;
    x.ItemIndex = item;
    FillOutEnumX(x);
    return ExpandedToken(token, x);
  }
};

using Case = testing::AliasCase;

// Runs every case through value and reports token, kind and item on a mismatch.
void Check(const std::vector<Case>& cases, std::string (*value)(const std::string&, int32_t, int32_t)) {
  for (const Case& c : cases)
    EXPECT_EQ(value(c.token, c.kind, c.item), c.expected) << c.token << " (kind " << c.kind << ", item " << c.item << ")";
}

// Contexts: kind 0 the project, 1 a file, 4 a procedure, 9 a control, 10 a control class,
// 11 a module-level identifier, 15 a local identifier, 16 an OLE reference.
TEST_F(OtherAliasesTest, CountsAtEachLevel) {
  // An alias not defined at a level comes back as the token without its level prefix, as
  // FileNumForms gives NumForms.
  Check(
      {
          {"ProjNumFiles", 0, 0, "4"},
          {"ProjNumForms", 0, 0, "2"},
          {"ProjNumObjects", 0, 0, "1"},
          {"ProjNumReferences", 0, 0, "2"},
          {"FileNumForms", 1, 1, "NumForms"},  // project level only
          {"ProjNumControls", 0, 0, "6"},
          {"FileNumControls", 1, 1, "4"},
          {"FileNumControlClasses", 1, 1, "3"},
          {"FileNumControlClasses", 1, 2, "2"},
          {"ProjNumControlClasses", 0, 0, "3"},
          {"ProjNumConstants", 0, 0, "2"},
          {"FileNumConstants", 1, 4, "1"},
          {"ProjNumProcedures", 0, 0, "9"},
          {"FileNumProcedures", 1, 4, "3"},
          {"ProcNumLocalConstants", 4, 9, "1"},
          {"ProcNumConstants", 4, 9, "1"},
          {"ProcNumVariables", 4, 9, "1"},
          {"ProcNumLabels", 4, 9, "1"},
          {"ProcNumArguments", 4, 8, "2"},
          {"ProcNumSLiterals", 4, 2, "0"},
          {"ProcNumTypes", 4, 9, "NumTypes"},  // no procedure count
          {"IDNumConstants", 11, 1, "NumConstants"},
          {"ProjNumPublic.Types", 0, 0, "1"},
          {"ProjNumPublic.Procedures", 0, 0, "4"},
          {"ProjNumPublic.Constants", 0, 0, "1"},
          {"ProjNumPublic.Variables", 0, 0, "1"},
          {"ProjNumPublic.TypeDefs", 0, 0, "0"},
          {"ProjNumPublic.types", 0, 0, "0"},
          {"FileNumPublic.Constants", 1, 1, "NumPublic."},
      },
      Value);
  ProjectState& s = CurrentData.Project;
  // Large counts get thousands separators: 1234 constants in file 4 read as 1,234.
  s.Files[4].Counts[pc::Constants] = 1234;
  s.Project.Counts[pc::NumericLiterals] = 7;
  s.Project.Counts[pc::StringLiterals] = 3;
  EXPECT_EQ(Value("FileNumConstants", 1, 4), "1,234");
  EXPECT_EQ(Value("ProjNumNLiterals", 0, 0), "7");  // 54 and 55 read the crossed indexes
  EXPECT_EQ(Value("ProjNumSLiterals", 0, 0), "3");
}

TEST_F(OtherAliasesTest, ArgumentsConditionsErrorHandlingAndReferences) {
  InitCallArray();
  // Arguments are listed as name, an array marker if any, then modifiers and type in parentheses,
  // joined by commas; None when there are none, while the file level gives an empty value.
  Check(
      {
          {"ProcArguments", 4, 7, "None"},
          {"ProcArguments", 4, 9, "items() (String)"},
          {"ProcArguments", 4, 8, "a (ByVal Integer), b (ByVal Integer)"},
          {"ProcArguments", 4, 6, "by (Optional ByVal Long)"},
          {"IDArguments", 11, 8, "None"},  // the Declare has no parameters
          {"IDArguments", 11, 1, "Arguments"},
          {"FileArguments", 1, 1, ""},
          {"ProjCompCond", 0, 0, "None"},
          {"ProcCompCond", 4, 1, "None"},
          {"IDCompCond", 11, 1, "None"},
          {"FileCompCond", 1, 1, ""},
          {"ProjErrorHandling", 0, 0, "1/9 Procedures"},
          {"FileErrorHandling", 1, 4, "1/3 Procedures"},
          {"ProcErrorHandling", 4, 9, "Yes"},
          {"ProcErrorHandling", 4, 8, "No"},
          {"ProcDeclaration", 4, 8, "Add(ByVal a As Integer, ByVal b As Integer) As Integer"},
          {"IDDeclaration", 11, 8, "GetTickCount ()"},
          {"IDDeclaration", 11, 2, "Declaration"},
          {"IDReferencedBy", 11, 2, "Main"},
          {"IDRefersTo", 11, 2, "RefersTo"},
          {"IDExternalFile", 11, 8, "kernel32"},
          {"IDExternalFile", 11, 1, "ExternalFile"},
          {"CallTree", 4, 7, "CallTree"},
          {"ProjCodeSection", 0, 0, "CodeSection"},
      },
      Value);
  // RefersTo and ReferencedBy are RTF, not escaped.
  EXPECT_NE(Value("ProcRefersTo", 4, 7).find("Add"), std::string::npos);
  EXPECT_NE(Value("ProcRefersTo", 4, 7).find("\\line "), std::string::npos);
  EXPECT_NE(Value("ProcReferencedBy", 4, 8).find("Main"), std::string::npos);

  ProjectState& s = CurrentData.Project;
  // Marking the first parameter of procedure 8 as an array and optional adds both the () and the
  // Optional word to its entry.
  s.ProcParamTable[s.ProcIndexTable[8].FirstParam].ArrayKind = 1;
  s.ProcParamTable[s.ProcIndexTable[8].FirstParam].Optional = -1;
  EXPECT_EQ(Value("ProcArguments", 4, 8), "a() (Optional ByVal Integer), b (ByVal Integer)");
  // Procedure 7 belongs to file 4, so turning its error handling on lifts that file from 1/3 to
  // 2/3.
  s.ProcTable[7].ErrorHandling = -1;
  EXPECT_EQ(Value("FileErrorHandling", 1, 4), "2/3 Procedures");
  s.ConditionTable.resize(4);
  s.ConditionTable[1].Name = "Win16";
  s.ConditionTable[2].Name = "Win32";
  s.ConditionTable[3].Name = "DEBUGGING";
  s.ConditionTable[1].UseCount = s.ConditionTable[2].UseCount = 1;
  // With the count at 2 the value is still None; at 3 all three names are listed, and the one
  // named in the CondComp key value gets that setting in parentheses without its quotes.
  s.Project.Counts[pc::Conditions] = 2;
  EXPECT_EQ(Value("ProjCompCond", 0, 0), "None");
  s.Project.Counts[pc::Conditions] = 3;
  s.Project.KeyValues[pkey::CondComp][1] = "\"DEBUGGING = 1\"";
  EXPECT_EQ(Value("ProjCompCond", 0, 0), "Win16, Win32, DEBUGGING (DEBUGGING = 1)");
  // A procedure's CondBlock picks a condition by index: 3 names DEBUGGING.
  s.ProcTable[8].CondBlock = 3;
  EXPECT_EQ(Value("ProcCompCond", 4, 8), "DEBUGGING");
  s.ProcTable[8].CondBlock = 9;  // names no condition
  EXPECT_EQ(Value("ProcCompCond", 4, 8), "");
}

TEST_F(OtherAliasesTest, KeysTemplateAndEnumerationNames) {
  // CurrentItemName supplies EnumerationResult, and Info entries 0 and 2 supply the template name
  // and author.
  CurrentItemName = "Helper";
  CurrentData.Info.Info[0] = "Standard";
  CurrentData.Info.Info[2] = "Ann";
  CurrentData.Info.RunMode = 0;
  CurrentData.Project.Project.KeyValues[pkey::Other][1] = "Foo=1|Bar=\"two\"";
  CurrentData.Project.Project.KeyValues[103 - 61][1] = "\"notes.doc\"";
  // Project key values are shown at every level without their surrounding quotes, and a
  // procedure's help context comes from its file.
  Check(
      {
          {"ProjTitle", 0, 0, "Demo Application"},  // unquoted
          {"FileTitle", 1, 1, "Demo Application"},  // every level
          {"ProjOtherspecs", 0, 0, "Foo=1|Bar=\"two\""},
          {"FileHelpContextID", 1, 3, "42"},
          {"ProcHelpContextID", 4, 5, "42"},  // the procedure's file
          {"ProjRelatedDoc", 0, 0, ""},
          {"EnumerationName", 5, 1, "Procedure Type"},
          {"EnumerationName", 9, 1, "Control"},
          {"ProjEnumerationName", 0, 0, "EnumerationName"},
          {"EnumerationResult", 4, 1, "Helper"},
          {"EnumerationContents", 0, 0, "EnumerationContents"},
          {"TemplateName", 0, 0, "Standard"},
          {"TemplateAuthor", 4, 2, "Ann"},
          {"ProjTemplateName", 0, 0, "TemplateName"},
          {"TemplateRunmode", 0, 0, "Nonstop (Include All Sections Coded for Inclusion)"},
      },
      Value);
  CurrentData.Info.RunMode = 7;  // a stored run mode out of range
  EXPECT_EQ(Value("TemplateRunmode", 0, 0), "");
}

TEST_F(OtherAliasesTest, ControlsIdentifiersAndOLE) {
  // OLE items from 1 are objects and items from 1001 are references, as OLE_Name of 1 and 1001
  // show.
  Check(
      {
          {"ControlName", 9, 1, "txtName"},
          {"ControlLongName", 9, 1, "frmMain.txtName"},
          {"ControlLongName", 9, 4, "frmAbout.cmdClose"},
          {"ControlClass", 9, 3, "Label"},
          {"ControlClass", 10, 2, "CommandButton"},  // the item is the class
          {"ControlClass", 1, 1, "ControlClass"},
          {"ControlInstances", 9, 3, "2"},
          {"ControlEvents", 9, 2, "0"},
          {"ProcDataType", 4, 8, "Integer"},
          {"IDDataType", 11, 1, "N/A"},  // a constant
          {"IDDataType", 11, 5, "String"},
          {"IDDataType", 11, 6, "UDT"},
          {"IDDataType", 11, 7, "Enum"},
          {"IDDataType", 15, 1, "N/A"},  // a local constant
          {"IDDataType", 15, 2, "Integer"},
          {"IDDataType", 15, 3, "N/A"},      // a label
          {"IDDataType", 15, 4, "Default"},  // an argument
          {"FileDataType", 1, 1, "DataType"},
          {"IDStatic", 11, 5, "No"},
          {"IDStaticWord", 11, 5, ""},
          {"ProcStaticWord", 4, 1, ""},
          {"ProcStatic", 4, 1, "Static"},
          {"IDWithEvents", 11, 3, "No"},
          {"IDWithEvents", 15, 2, "WithEvents"},
          {"IDWithEventsWord", 15, 2, ""},
          {"IDArray", 11, 5, "Yes"},
          {"IDArrayWord", 11, 5, "Array"},
          {"IDArrayWord", 11, 4, ""},
          {"FileReferenced", 1, 1, "Yes"},
          {"ProcReferenced", 4, 8, "Yes"},
          {"IDReferenced", 11, 2, "Yes"},
          {"IDReferencedWord", 11, 2, "Referenced"},
          {"IDNumMembers", 11, 6, "2"},
          {"IDNumElements", 11, 7, "3"},
          {"IDMembers", 11, 7, "    Red = 1|    Green|    Blue|"},
          {"IDAlias", 11, 8, ""},
          {"ProjAlias", 0, 0, "Alias"},
          {"OLE_Name", 16, 1, "MSComctlLib"},
          {"OLE_ProgID", 16, 1, "MSComctlLib.ListView"},
          {"OLE_Name", 16, 1001, "stdole"},
          {"OLE_Version", 16, 1002, "1.0"},
          {"OLE_Referenced", 16, 1001, "No"},
          {"ProjOLE_Name", 0, 0, "OLE_Name"},
      },
      Value);
  ProjectState& s = CurrentData.Project;
  s.VariableTable[1].Static = -1;
  s.ProcTable[3].Referenced = 0;
  s.ReferenceRefs[2].Referenced = 1;
  s.Files[1].Referenced = 0;
  // The static, referenced and file flags were changed in the tables, so the identifier lists are
  // rebuilt first.
  Consolidate();
  // After variable 1 is made static, identifier 3 reads Static, so the two name the same item.
  EXPECT_EQ(Value("IDStaticWord", 11, 3), "Static");
  // Procedure 3 is no longer referenced, so its word alias is empty.
  EXPECT_EQ(Value("ProcReferencedWord", 4, 3), "");
  EXPECT_EQ(Value("FileReferenced", 1, 1), "No");
  // Reference 2 is OLE item 1002, so marking it referenced turns its value to Yes.
  EXPECT_EQ(Value("OLE_Referenced", 16, 1002), "Yes");
}

// Indexes from a stored analysis or a template that name nothing give an empty value.
TEST_F(OtherAliasesTest, BadIndexesGiveEmptyValues) {
  ProjectState& s = CurrentData.Project;
  // There is one OLE object and two references, so 2, 1003, 0 and -5 fall outside both ranges.
  Check(
      {
          {"OLE_Name", 16, 2, ""},
          {"OLE_Name", 16, 1003, ""},
          {"OLE_Name", 16, 0, ""},
          {"OLE_Name", 16, -5, ""},
      },
      Value);
  // A class id past the class table empties the control's class, as does asking kind 10 for class
  // 99.
  s.ControlTable[3].ClassId = 99;
  EXPECT_EQ(Value("ControlClass", 9, 3), "");
  EXPECT_EQ(Value("ControlClass", 10, 99), "");
  // A first parameter index past the table or a negative one both give an empty argument list.
  s.ProcIndexTable[8].FirstParam = 1000;
  EXPECT_EQ(Value("ProcArguments", 4, 8), "");
  s.ProcIndexTable[8].FirstParam = -1;
  EXPECT_EQ(Value("ProcArguments", 4, 8), "");
  // A DLL id and a parameter range past their tables give empty ExternalFile and Arguments values
  // once the identifiers are rebuilt.
  s.DeclareTable[1].DllId = 50;
  s.DeclareTable[1].FirstParam = 1;
  s.DeclareTable[1].ParamCount = 4;  // past the end of an empty parameter table
  Consolidate();
  EXPECT_EQ(Value("IDExternalFile", 11, 8), "");
  EXPECT_EQ(Value("IDArguments", 11, 8), "");
  // Shrinking the index table leaves procedure 8 without its local index, so its local counts and
  // arguments come back empty.
  s.ProcIndexTable.resize(3);  // procedure 8 has no local index
  EXPECT_EQ(Value("ProcNumLabels", 4, 8), "");
  EXPECT_EQ(Value("ProcArguments", 4, 8), "");
  // With a help id of 7 set on file 3 itself, the value follows it instead of the 42 shown before.
  s.Files[3].FileAttributes.HelpID = 7;
  EXPECT_EQ(Value("FileHelpContextID", 1, 3), "7");
}

}  // namespace
}  // namespace kelm
