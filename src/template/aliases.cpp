#include "template/aliases.h"

#include "platform/cp1252.h"
#include "template/records.h"

namespace kelm {

std::array<AliasDef, kNumAliases + 1> AliasTable;

namespace {

struct AliasEntry {
  int slot;
  const char* name;
  const char* abbrev;
  int32_t mask;
  int32_t need;
};

// Slot, name, short name, scope mask, need index.
constexpr AliasEntry kAliases[] = {
    {1, "Name", "", 15, 0},
    {2, "Class", "", 15, 0},
    {3, "Type", "", 15, 0},
    {4, "Scope", "", 12, 0},
    {5, "Date", "", 3, 0},
    {6, "Time", "", 3, 0},
    {7, "DateTime", "dt", 3, 0},
    {8, "Bytes", "", 7, 0},
    {9, "Lines", "", 7, 0},
    {10, "Size", "", 7, 0},
    {11, "Comments", "", 7, 3},
    {12, "CommentsCrlf", "", 7, 3},
    {13, "OptionExplicit", "oe", 3, 0},
    {14, "OptionCompare", "oc", 3, 0},
    {15, "OptionBase", "ob", 3, 0},
    {16, "DefaultDataTypes", "ddt", 3, 0},
    {17, "Attrib", "", 0, 0},
    {18, "AttribBase", "ab", 2, 0},
    {19, "Creatable", "", 2, 0},
    {20, "Exposed", "", 2, 0},
    {21, "Description", "", 3, 0},
    {22, "GlobalNameSpace", "gns", 2, 0},
    {23, "HelpID", "hid", 3, 0},
    {24, "Multiuser", "", 2, 0},
    {25, "PredeclaredID", "pid", 2, 0},
    {26, "TemplateDerived", "td", 2, 0},
    {27, "NumFiles", "numf", 1, 0},
    {28, "NumCodeFiles", "numcf", 1, 0},
    {29, "NumForms", "nff", 1, 0},
    {30, "NumUserControls", "nucf", 1, 0},
    {31, "NumPropPages", "numppf", 1, 0},
    {32, "NumDocObjects", "numdof", 1, 0},
    {33, "NumControlContainers", "numccf", 1, 0},
    {34, "NumModules", "nummf", 1, 0},
    {35, "NumClassFiles", "numcf", 1, 0},
    {36, "NumDesignerFiles", "numdf", 1, 0},
    {37, "NumControlFiles", "numvbx", 1, 0},
    {38, "NumBinaryCodeFiles", "numbcf", 1, 0},
    {39, "NumObjects", "numobj", 1, 0},
    {40, "NumReferences", "numref", 1, 0},
    {41, "NumControls", "nc", 3, 0},
    {42, "NumUniqueControlNames", "nucn", 3, 0},
    {43, "NumControlClasses", "ncc", 3, 0},
    {44, "NumConstants", "ncn", 7, 0},
    {45, "NumVariables", "nv", 7, 0},
    {46, "NumTypes", "nt", 3, 0},
    {47, "NumEnums", "ne", 3, 0},
    {48, "NumDeclares", "nd", 3, 0},
    {49, "NumUserEvents", "nue", 3, 0},
    {50, "NumLocalConstants", "nlc", 7, 1},
    {51, "NumLocalVariables", "nlv", 7, 1},
    {52, "NumLabels", "nl", 7, 1},
    {53, "NumArguments", "na", 7, 0},
    {54, "NumNLiterals", "nnl", 7, 1},
    {55, "NumSLiterals", "nsl", 7, 1},
    {56, "NumProcedures", "np", 3, 0},
    {57, "NumPublic.", "np.", 3, 0},
    {58, "Arguments", "args", 12, 0},
    {59, "CompCond", "cc", 13, 0},
    {60, "ErrorHandling", "eh", 4, 1},
    {61, "Declaration", "decl", 12, 0},
    {62, "DefineSection", "def", 0, 0},
    {63, "DeclareSection", "dec", 0, 0},
    {64, "CodeSection", "code", 0, 0},
    {65, "CrossReference", "xref", 0, 1},
    {66, "RefersTo", "refto", 12, 1},
    {67, "ReferencedBy", "refby", 12, 1},
    {68, "CallTree", "tree", 7, 1},
    {69, "ExternalFile", "xfile", 8, 0},
    {70, "DTBitmap", "dbmp", 3, 4},
    {71, "RTBitMap", "rbmp", 3, 5},
    {72, "Schematic", "sbmp", 0, 6},
    // The values of the project-file keys 12 to 70 (slot = key + 61).
    {73, "AutoIncrementVer", "", 1, 0},
    {74, "Command", "", 1, 0},
    {75, "CompatibleEXE", "", 1, 0},
    {76, "CondComp", "", 1, 0},
    {78, "DontShowDAOWarning", "", 1, 0},
    {79, "ExeName", "", 1, 0},
    {80, "HelpContextID", "", 3, 0},
    {81, "HelpFile", "", 1, 0},
    {82, "IconForm", "", 1, 0},
    {83, "MajorVer", "", 1, 0},
    {84, "MinorVer", "", 1, 0},
    {86, "Path", "", 1, 0},
    {87, "ProjWinShow", "", 1, 0},
    {88, "ProjWinSize", "", 1, 0},
    {89, "ResFile", "", 1, 0},
    {90, "RevisionVer", "", 1, 0},
    {91, "ServerSupportFiles", "", 1, 0},
    {92, "StartMode", "", 1, 0},
    {93, "Title", "", 1, 0},
    {94, "VersionComments", "", 1, 0},
    {95, "VersionCompanyName", "", 1, 0},
    {96, "VersionCompatible", "", 1, 0},
    {97, "VersionFileDescription", "", 1, 0},
    {98, "VersionLegalCopyright", "", 1, 0},
    {99, "VersionProductName", "", 1, 0},
    {100, "VersionLegalTrademarks", "", 1, 0},
    {102, "Startup", "", 1, 0},
    {103, "RelatedDoc", "", 1, 0},
    {104, "CompatibleMode", "", 1, 0},
    {105, "CompilationType", "", 1, 0},
    {106, "OptimizationType", "", 1, 0},
    {107, "FavorPentiumPro", "", 1, 0},
    {108, "CodeViewDebugInfo", "", 1, 0},
    {109, "NoAliasing", "", 1, 0},
    {110, "BoundsCheck", "", 1, 0},
    {111, "OverflowCheck", "", 1, 0},
    {112, "FlPointCheck", "", 1, 0},
    {113, "FDIVCheck", "", 1, 0},
    {114, "UnroundedFP", "", 1, 0},
    {115, "Unattended", "", 1, 0},
    {116, "ThreadPerObject", "", 1, 0},
    {117, "MaxNumberOfThreads", "", 1, 0},
    {118, "FullOptimization", "", 1, 0},
    {119, "DebugInfo", "", 1, 0},
    {120, "CompileSwitches", "", 1, 0},
    {121, "LinkerSwitches", "", 1, 0},
    {122, "MultiThreaded", "", 1, 0},
    {123, "NoControlUpgrade", "", 1, 0},
    {124, "DllRestrictions", "", 1, 0},
    {125, "DllBaseAddress", "", 1, 0},
    {126, "Retained", "", 1, 0},
    {127, "DebugStartupOption", "", 1, 0},
    {128, "DebugStartupComponent", "", 1, 0},
    {129, "ThreadingModel", "", 1, 0},
    {130, "RemoveUnusedControlInfo", "", 1, 0},
    {131, "Otherspecs", "", 1, 0},
    {132, "EnumerationName", "enumname", 16, 0},
    {133, "EnumerationResult", "enumres", 16, 0},
    {134, "EnumerationContents", "enumcnt", 16, 0},
    {135, "TemplateName", "tplname", 0, 0},
    {136, "TemplateDescription", "tpldesc", 0, 0},
    {137, "TemplateAuthor", "tplauth", 0, 0},
    {138, "TemplateOrganization", "tplorg", 0, 0},
    {139, "TemplateVersion", "tplver", 0, 0},
    {140, "TemplateRunmode", "tplmode", 0, 0},
    {141, "ControlName", "ctrlname", 0, 0},
    {142, "ControlLongName", "ctrllname", 0, 0},
    {143, "ControlClass", "ctrlclass", 0, 0},
    {144, "ControlInstances", "ctrlinst", 0, 0},
    {145, "ControlEvents", "ctrlev", 0, 0},
    {146, "DataType", "dt", 12, 0},
    {147, "Static", "stat", 8, 0},
    {148, "StaticWord", "statw", 8, 0},
    {149, "WithEvents", "wev", 8, 0},
    {150, "WithEventsWord", "wevw", 8, 0},
    {151, "Array", "ary", 8, 0},
    {152, "ArrayWord", "aryw", 8, 0},
    {153, "Referenced", "ref", 14, 0},
    {154, "ReferencedWord", "", 14, 0},
    {155, "NumMembers", "nummem", 8, 0},
    {156, "NumElements", "numel", 8, 0},
    {157, "Members", "mem", 8, 0},
    {158, "Elements", "elem", 8, 0},
    {159, "Alias", "", 8, 0},
    {160, "OLE_CLSID", "", 0, 0},
    {161, "OLE_LIBID", "", 0, 0},
    {162, "OLE_ProgID", "", 0, 0},
    {163, "OLE_VersionIndependentProgID", "", 0, 0},
    {164, "OLE_Version", "", 0, 0},
    {165, "OLE_Language", "", 0, 0},
    {166, "OLE_InprocServer16", "", 0, 0},
    {167, "OLE_InprocServer32", "", 0, 0},
    {168, "OLE_TypeLib16", "", 0, 0},
    {169, "OLE_TypeLib32", "", 0, 0},
    {170, "OLE_CachedTypeLib16", "", 0, 0},
    {171, "OLE_CachedTypeLib32", "", 0, 0},
    {172, "OLE_Name", "", 0, 0},
    {173, "OLE_Referenced", "", 0, 0},
};

using cp1252::StartsWithNoCase;

int32_t SlotOf(const std::string& name) {
  for (int32_t i = 1; i <= kNumAliases; ++i) {
    const AliasDef& a = AliasTable[static_cast<size_t>(i)];
    if (i == 77 || i == 85 || i == 101) continue;
    if (cp1252::EqualsNoCase(a.Name, name) || cp1252::EqualsNoCase(a.Abbrev, name)) return i;
  }
  return 0;
}

// The 1-based user field of a level named name, 0 when none.
int32_t UserFieldNamed(int level, const std::string& name) {
  const UserField& uf = CurrentData.UserFields[static_cast<size_t>(level)];
  for (int32_t j = 1; j <= uf.Count && static_cast<size_t>(j) < uf.Names.size(); ++j)
    if (cp1252::EqualsNoCase(uf.Names[static_cast<size_t>(j)], name)) return j;
  return 0;
}

}  // namespace

void InitAliasTable() {
  if (!AliasTable[1].Name.empty()) return;
  for (const AliasEntry& e : kAliases) {
    AliasDef& a = AliasTable[static_cast<size_t>(e.slot)];
    a.Name = e.name;
    a.Abbrev = e.abbrev;
    a.NameLen = static_cast<int32_t>(a.Name.size());
    a.ScopeMask = e.mask;
    a.NeedIndex = e.need;
    const bool narrow =
        e.slot == 41 || e.slot == 42 || e.slot == 43 || e.slot == 62 || (e.slot >= 141 && e.slot <= 145);
    a.WidthCode = narrow ? 30 : 115;
  }
}

int32_t GetAliasIndex(const std::string& token) {
  InitAliasTable();
  std::string rest = token;
  if (StartsWithNoCase(rest, "proj") || StartsWithNoCase(rest, "file") || StartsWithNoCase(rest, "proc"))
    rest.erase(0, 4);
  else if (StartsWithNoCase(rest, "ID"))
    rest.erase(0, 2);
  return SlotOf(rest);
}

ResolvedToken ResolveAliasToken(const std::string& token, const TokenContext& ctx) {
  using O = ResolvedToken::Outcome;
  InitAliasTable();
  ResolvedToken r;
  if (token.empty()) return r;
  // Topics enumerating user fields name the fields themselves.
  if (ctx.Kind == 3 || ctx.Kind == 8) {
    int32_t field = UserFieldNamed(ctx.Kind == 3 ? 0 : 1, token);
    r.Result = field ? O::EnumUserField : O::Literal;
    r.UserField = field;
    r.Level = ctx.Kind == 3 ? alevel::File : alevel::Procedure;
    r.Text = token;
    return r;
  }
  std::string name = token;
  if (StartsWithNoCase(name, "proj") || StartsWithNoCase(name, "file") || StartsWithNoCase(name, "proc")) {
    r.Level = StartsWithNoCase(name, "proj")   ? alevel::Project
              : StartsWithNoCase(name, "file") ? alevel::File
                                               : alevel::Procedure;
    name.erase(0, 4);
  } else if (StartsWithNoCase(name, "ID")) {
    name.erase(0, 2);
    r.Level = ctx.Kind == 15 ? alevel::LocalIdentifier : alevel::Identifier;
  } else if (StartsWithNoCase(name, "Control")) {
    r.Level = alevel::Control;
  } else if (StartsWithNoCase(name, "OLE_")) {
    r.Level = alevel::OLE;
  } else {
    for (int32_t slot : {132, 133, 135, 136, 137, 138, 139, 140}) {
      if (cp1252::EqualsNoCase(token, AliasTable[static_cast<size_t>(slot)].Name)) {
        r.Result = O::TemplateValue;
        r.Slot = slot;
        r.Name = token;
        return r;
      }
    }
    r.Level = ctx.Kind <= 2 ? alevel::File : ctx.Kind <= 7 ? alevel::Procedure : alevel::Identifier;
  }
  // The level must have its item in the context.
  if (r.Level == alevel::File && !ctx.HasFile) r.Level = alevel::Project;
  if ((r.Level == alevel::Procedure && !ctx.HasProcedure) ||
      ((r.Level == alevel::Identifier || r.Level == alevel::LocalIdentifier) && !ctx.HasIdentifier) ||
      (r.Level == alevel::Control && !ctx.HasControl)) {
    r.Result = O::Literal;
    r.Text = name;
    return r;
  }
  size_t dot = name.find('.');
  if (dot != std::string::npos) {
    r.Part = name.substr(dot + 1);
    name.erase(dot + 1);
  }
  r.Name = name;
  r.Slot = SlotOf(name);
  if (r.Slot != 0) {
    r.Result = O::Alias;
    return r;
  }
  if (r.Level == alevel::File || r.Level == alevel::Procedure) {
    const int level = r.Level == alevel::File ? 0 : 1;
    int32_t field = UserFieldNamed(level, name);
    if (field == 0) field = UserFieldNamed(level, token);
    if (field != 0) {
      r.Result = O::ItemUserField;
      r.UserField = field;
      return r;
    }
    r.Result = O::Literal;
    r.Text = token;
    return r;
  }
  r.Result = O::Literal;
  r.Text = name;
  return r;
}

}  // namespace kelm
