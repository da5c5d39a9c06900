// A ProjectState filled by hand for the VB data file tests: every table holds
// entries whose fields differ from their defaults, texts hold NUL and bytes of
// 128 and above, and the name tables use their entry 0.
#pragma once
#include <string>

#include "analysis/project_state.h"

namespace kelm::testing {

inline ProjectState FilledProjectState() {
  using namespace std::string_literals;
  const std::string odd = "A\0B\x80\xE9\xFF"s;  // NUL and bytes of 128 and above
  ProjectState s;
  s.DateCreated = 37061.5;
  s.DateSaved = 37062.25;
  s.DateAnalysed = 37063.125;

  VBProjectRec& p = s.Project;
  p.File = FileSpec{"/p/Demo.vbp", "/p", "Demo", "vbp", ".x", "Demo.vbp", 37000.75, 1234, 56};
  p.FileCount = 2;
  p.CodeFileCount = 2;
  p.FormCount = 1;
  p.UserControlCount = 3;
  p.PropPageCount = 4;
  p.DocObjectCount = 5;
  p.FormLikeCount = 1;
  p.DesignerCount = 6;
  p.ModuleCount = 1;
  p.ClassCount = 7;
  p.ControlCount = 8;
  p.BinaryFileCount = 9;
  p.ObjectCount = 1;
  p.ReferenceCount = 1;
  p.RelatedDocCount = 10;
  p.StartupFile = 1;
  p.MaxBaseNameLen = 11;
  p.MaxPathLen = 12;
  for (size_t i = 0; i < p.Counts.size(); ++i) p.Counts[i] = static_cast<int32_t>(100 + i);
  p.OutputNames = {"", "/p/Demo16.exe", "/p/Demo" + odd + ".exe"};
  p.VBVersion = 6;
  p.TypeText = "OleDll";
  p.TypeCode = 3;
  p.Startup = "Sub Main";
  for (int k = pkey::FirstStored; k <= pkey::Last; ++k)
    for (int slot = 1; slot <= 2; ++slot) {
      p.KeyValues[k][slot] = "v" + std::to_string(k * 10 + slot);
      p.KeyLines[k][slot] = k * 10 + slot;
    }

  s.Files.resize(3);
  for (int32_t i = 1; i <= 2; ++i) {
    ProjectFileRec& f = s.Files[static_cast<size_t>(i)];
    f.File = FileSpec{"/p/F" + std::to_string(i) + ".frm", "/p", "F", "frm", ".frx", "F.frm", 1.5 * i, 10 * i, 20 * i};
    f.IsText = -1;
    f.TextFormat = -1;
    f.Kind = i;
    f.IsFormLike = -1;
    f.ObjectName = "Form" + std::to_string(i) + odd;
    for (size_t k = 1; k < f.Counts.size(); ++k) f.Counts[k] = static_cast<int32_t>(k) * i;
    int32_t v = 1000 * i;
    for (int32_t* field : {&f.ScanWorkA, &f.ScanWorkB, &f.FirstEventIndex, &f.EventCount, &f.HeaderEndOffset,
                           &f.HeaderEndLine, &f.ScanWorkC, &f.ProcSectionOffset, &f.OptionExplicit, &f.OptionCompare,
                           &f.OptionBase, &f.OptionPrivate, &f.OptionExplicitLine, &f.OptionCompareLine,
                           &f.OptionBaseLine, &f.OptionPrivateLine, &f.ScanWorkD, &f.PublicSeen, &f.ScanWorkE,
                           &f.Referenced, &f.LineNumber, &f.ScanWorkF, &f.ScanWorkG, &f.Excluded,
                           &f.ImplementsCount, &f.IsStartup})
      *field = ++v;
    f.RefTo = "\x0A\x00\x01"s;
    f.RefBy = "\x04\x01\x00"s;
    f.DefTypeMap = std::string(26, '\x08') + "\x02";
    f.DefLines = "3,4,";
    f.FileAttributes = FileAttributesRec{"N", "B", -1, 1, "D" + odd, 2, 3, 77, 4, 5, 6, {1, 2, 3, 4, 5, 6}, 9};
    f.Spare = {'z'};
  }

  OLERefRec ref{"{C}", "{L}", "Prog.Id", "Vip", "1.0", "0", "i16", "i32", "t16", "t32", "c16", "c32",
                "Lib" + odd, -1, "u", 14, "raw=" + odd};
  s.ObjectRefs = {OLERefRec{}, ref};
  ref.Name = "Other";
  ref.LineNumber = 15;
  s.ReferenceRefs = {OLERefRec{}, ref};

  s.ControlClassTable = {NameTableEntry{}, NameTableEntry{1, 2, 3, "CommandButton", 4}};
  // Entry 0 holds "None": the table starts at 0 and keeps it.
  s.ConditionTable = {NameTableEntry{0, 0, 0, "None", 1}, NameTableEntry{1, 0, 0, "Win16", 1},
                      NameTableEntry{2, 0, 0, "Win32", 1}};
  s.DLLNameTable = {NameTableEntry{}, NameTableEntry{1, 0, 0, "kernel32", 2}};
  s.ConditionCount = 2;

  s.ControlTable = {ControlRec{}, ControlRec{1, "cmdOK" + odd, 1, 2, 3, 4, 5, 6, 7, "\x0A\x00\x02"s}};
  s.ProcTable = {ProcRec{}, ProcRec{1, "Main", 2, 3, pk::Sub, 4, 5, 2, -1, -1, -1, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                    1, "to", "by", -1, "Main()" + odd, 2, 1, {'s'}}};
  s.ProcIndexTable = {ProcIndexRec{}, ProcIndexRec{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, {}}};
  s.ProcReached = {0, -1};
  s.VariableTable = {VarRec{}, VarRec{1, 0, "gCount", 3, 3, 2, -1, -1, 0, -1, 2, "Long" + odd, 1, 2, "to", "by",
                                      1, 30, 1}};
  s.ConstantTable = {ConstRec{}, ConstRec{1, 0, "MAX", -1, "100", 1, 2, "to", "by", 1, 40, 1, {'c'}}};
  s.DeclareTable = {DeclareRec{}, DeclareRec{1, "Beep", 4, 2, 2, -1, 1, "MessageBeep", 0, 1, 1, 3, "to", "by",
                                             "Long", "ByVal n As Long", 1, 50, 2}};
  s.DeclareParamTable = {ParamRec{}, ParamRec{"n", 0, 0, 2, 2, 2, -1, 0, 0, 0, "Long", 0, 0, {}}};
  s.TypeTable = {UdtRec{}, UdtRec{1, "Point", -1, "X As Long|Y As Long|", "Long", 0, 1, "", "by", 0, 2, 1, 60, 4,
                                  63, {}}};
  s.TypeMemberTable = {UdtMemberRec{}, UdtMemberRec{1, "X", 3, 0, 0, 0, "", "", 0},
                       UdtMemberRec{1, "Y", 3, 0, 1, 0, "", "", 0}};
  s.EnumTable = {UdtRec{}, UdtRec{1, "Colour", -1, "Red|", "", 0, 1, "", "", 0, 1, 1, 70, 3, 72, {}}};
  s.EnumMemberTable = {EnumMemberRec{}, EnumMemberRec{1, "Red", 0, 3, "", "by", 0, {}}};
  s.EventTable = {EventRec{}, EventRec{1, "Changed", -1, "", 0, 1, "", "by", "ByVal v As Long", 0, 80, 1, {}}};
  s.ComponentNameTable = {ComponentNameRec{}, ComponentNameRec{"Form1" + odd, fk::Form, {}}};
  s.ExternalTypeTable = {NameTableEntry{}, NameTableEntry{1, 0, 0, "Recordset", 1}};
  s.ProcParamTable = {ParamRec{}, ParamRec{"x", 1, 1, 8, 8, 0, 0, -1, 0, 2, "Variant", 0, 0, {}}};

  s.LabelTable = {LabelRec{}, LabelRec{1, 1, "Fail", 9, -1, {}}};
  s.LocalVariableTable = {VarRec{}, VarRec{1, 1, "i", 2, 2, 1, 0, 0, 0, 0, 0, "Integer", 0, -1, "", "", 0, 3, 1}};
  s.LocalConstantTable = {ConstRec{}, ConstRec{1, 1, "K", 0, "", 0, -1, "", "", 0, 4, 1, {}}};
  s.UnresolvedTable = {NameTableEntry{}, NameTableEntry{0, 1, 1, "Mystery", 1}};
  s.StringLiteralTable = {LiteralRec{}, LiteralRec{"\"caf\xE9\"", 1, 2, 0}};
  s.NumericLiteralTable = {LiteralRec{}, LiteralRec{"42", 1, 1, 0}};

  s.ODFCatalog = {ODFCatalogRec{}, ODFCatalogRec{1, "stdole", "2.0", "{G1}", "/odf/stdole.odf", "OLE Automation",
                                                 36000, -1, 0, {}},
                  ODFCatalogRec{-1, "VBVBA", "6.0", "{G2}", "/odf/VBVBA.ODF", "Visual Basic", 36001, -1, 3, {}}};
  OLEMemberRec member{1, "StdFont", "", 2, "\x0A\x00\x01"s, {}};
  s.OLECoClassTable = {OLEMemberRec{}, member};
  member.Name = "Font";
  s.OLEDispinterfaceTable = {OLEMemberRec{}, member};
  member.Name = "OLE_TRISTATE";
  s.OLEConstantGroupTable = {OLEMemberRec{}, member};
  member.Name = "Checked 1";
  s.OLEConstantTable = {OLEMemberRec{}, member};
  member.Name = "LoadPicture";
  s.OLEProcedureTable = {OLEMemberRec{}, member};
  s.NumODFs = 2;
  s.NumOLECoClasses = s.NumOLEDispinterfaces = s.NumOLEConstantGroups = s.NumOLEConstants = s.NumOLEProcedures = 1;
  for (std::vector<int32_t>* index : {&s.OLECoClassIndex, &s.OLEDispinterfaceIndex, &s.OLEConstantGroupIndex,
                                      &s.OLEConstantIndex, &s.OLEProcedureIndex})
    *index = {0, 1};

  int32_t n = 0;
  for (FileMap* map : {&s.FormControlMap, &s.ProcMap, &s.VariableMap, &s.ConstantMap, &s.DeclareMap, &s.TypeMap,
                       &s.EnumMap, &s.EventMap, &s.ImplementsLineMap}) {
    map->assign(3, std::vector<int32_t>(11, 0));
    (*map)[1][1] = ++n;
    (*map)[2][3] = ++n;
  }
  for (std::vector<int32_t>* sorted : {&s.SortedControls, &s.SortedProcs, &s.SortedVariables, &s.SortedConstants,
                                       &s.SortedDeclares, &s.SortedTypes, &s.SortedComponents, &s.SortedEnums,
                                       &s.SortedEnumMembers})
    *sorted = {0, 1};

  LongArray3& u = s.UserFieldValueIndex;
  u.LBound = {1, 0, -2};
  u.UBound = {2, 2, -1};
  u.Data.resize(2 * 3 * 2);
  for (size_t i = 0; i < u.Data.size(); ++i) u.Data[i] = static_cast<int32_t>(i * 7 + 1);
  s.FileComments = {"", "First file" + odd, "Second"};
  s.ProcComments = {"", "' Main " + odd};
  return s;
}

}  // namespace kelm::testing
