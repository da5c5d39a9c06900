#include "dump.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "analysis/condcomp.h"
#include "analysis/odf.h"
#include "analysis/ole_tables.h"
#include "analysis/project_reader.h"
#include "analysis/project_state_file.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "app/analyze.h"
#include "core/utility.h"
#include "core/shell.h"
#include "core/files.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/ini.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/vbrt.h"
#include "template/files.h"
#include "template/records.h"

namespace kelm::driver {

namespace {

std::string gProjectFolder;
bool gRead = false;
bool gThorough = false;

// Text with its quotes; bytes outside printable ASCII escaped as \xNN.
std::string Q(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 32 || c >= 127) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// A path with the project's folder written as <project>.
std::string P(const std::string& path) {
  if (!gProjectFolder.empty() && path.compare(0, gProjectFolder.size(), gProjectFolder) == 0)
    return Q("<project>" + path.substr(gProjectFolder.size()));
  std::string parent = gProjectFolder.substr(0, gProjectFolder.find_last_of('/'));
  if (!parent.empty() && path.compare(0, parent.size() + 1, parent + "/") == 0)
    return Q("<project>/.." + path.substr(parent.size()));
  return Q(path);
}

// The name of the item an item code refers to ("?" when no table holds it).
std::string ItemName(int kind, int32_t index) {
  const ProjectState& st = CurrentData.Project;
  auto pick = [index](const auto& table) -> std::string {
    return index >= 1 && static_cast<size_t>(index) < table.size() ? Q(table[static_cast<size_t>(index)].Name) : "?";
  };
  switch (kind) {
    case ik::Component:
      return index >= 1 && static_cast<size_t>(index) < st.Files.size() ? Q(st.Files[static_cast<size_t>(index)].ObjectName)
                                                                        : "?";
    case ik::Control: return pick(st.ControlTable);
    case ik::Constant: return pick(st.ConstantTable);
    case ik::Variable: return pick(st.VariableTable);
    case ik::Type: return pick(st.TypeTable);
    case ik::Enum: return pick(st.EnumTable);
    case ik::Declare: return pick(st.DeclareTable);
    case ik::Event: return pick(st.EventTable);
    case ik::Procedure: return pick(st.ProcTable);
    case ik::OLECoClass: return pick(st.OLECoClassTable);
    case ik::OLEDispinterface: return pick(st.OLEDispinterfaceTable);
    case ik::OLEConstantGroup: return pick(st.OLEConstantGroupTable);
    case ik::OLEConstant: return pick(st.OLEConstantTable);
    case ik::OLEProcedure: return pick(st.OLEProcedureTable);
    default: return "?";
  }
}

// A cross-reference list as kind:index codes with the names they refer to.
std::string X(const std::string& list) {
  std::string out = "[";
  for (size_t i = 0; i + 3 <= list.size(); i += 3) {
    int kind = static_cast<unsigned char>(list[i]);
    int index = static_cast<unsigned char>(list[i + 1]) * 256 + static_cast<unsigned char>(list[i + 2]);
    if (i) out += ",";
    out += kind == 0 && index == 0 ? std::string("FULL")
                                   : std::to_string(kind) + ":" + std::to_string(index) + " " + ItemName(kind, index);
  }
  if (list.size() % 3 != 0) out += "+" + std::to_string(list.size() % 3);
  return out + "]";
}

// A data-type code with its meaning.
std::string T(int32_t code) {
  const ProjectState& st = CurrentData.Project;
  std::string meaning;
  if (code > 10000 && code <= 20000) meaning = "UDT " + ItemName(ik::Type, code - 10000);
  else if (code > 20000 && code <= 30000) meaning = "Enum " + ItemName(ik::Enum, code - 20000);
  else if (code > 30000 && code <= 40000) meaning = "Component " + ItemName(ik::Component, code - 30000);
  else if (code > 40000)
    meaning = "External " + (static_cast<size_t>(code - 40000) < st.ExternalTypeTable.size()
                                 ? Q(st.ExternalTypeTable[static_cast<size_t>(code - 40000)].Name)
                                 : std::string("?"));
  else meaning = BasicDataTypeName(code);
  return std::to_string(code) + "(" + meaning + ")";
}

std::string Map(const std::string& map) {
  std::string out;
  for (unsigned char c : map) out += (out.empty() ? "" : ",") + std::to_string(c);
  return out;
}

void FileSpecLine(std::ostringstream& o, const FileSpec& f) {
  o << "FullPath=" << P(f.FullPath) << " Directory=" << P(f.Directory) << " BaseName=" << Q(f.BaseName)
    << " Extension=" << Q(f.Extension) << " Companion=" << Q(f.CompanionExtension) << " NameExt=" << Q(f.NameExt)
    << " Exists=" << (f.Date != 0 ? 1 : 0) << " Size=" << f.Size << " Lines=" << f.Lines;
}

void NameTableLines(std::ostringstream& o, const char* title, const NameTable& t, size_t count) {
  o << title << " (" << count << ")\n";
  for (size_t i = 0; i < t.size() && i <= count; ++i) {
    if (i == 0 && t[0].Name.empty()) continue;
    o << "  " << i << " Id=" << t[i].Id << " Name=" << Q(t[i].Name) << " UseCount=" << t[i].UseCount << "\n";
  }
}

void IndexLine(std::ostringstream& o, const char* title, const std::vector<int32_t>& v) {
  o << title << ":";
  for (size_t i = 1; i < v.size(); ++i) o << " " << v[i];
  o << "\n";
}

void MapLines(std::ostringstream& o, const char* title, const FileMap& m) {
  o << title << "\n";
  for (size_t f = 1; f < m.size(); ++f) {
    std::string items;
    size_t last = 0;
    for (size_t n = 1; n < m[f].size(); ++n)
      if (m[f][n] != 0) last = n;
    for (size_t n = 1; n <= last; ++n) items += " " + std::to_string(m[f][n]);
    if (!items.empty()) o << "  " << f << ":" << items << "\n";
  }
}

// The catalogue of object databases and the five OLE tables with their
// indexes. Names of the language library are many and the same in every run:
// its entries are counted, and listed only when used; each index is shown as
// the order of the listed entries, after a check that it orders the whole
// table by name.
void OLETableLines(std::ostringstream& o, const ProjectState& st) {
  const std::vector<ODFCatalogRec>& catalog = st.ODFCatalog;
  o << "ODFCatalog (" << st.NumODFs << ") VBVBAIndex=" << VBVBAIndex << "\n";
  for (size_t i = 1; i < catalog.size() && static_cast<int32_t>(i) <= st.NumODFs; ++i) {
    const ODFCatalogRec& e = catalog[i];
    // A made database records its library file's date, which is the day the fixture was checked out.
    bool language = cp1252::EqualsNoCase(e.TypeLib, kLanguageLibrary);
    o << "  " << i << " File=" << Q(platform::FromFsPath(platform::FsPath(e.FileName).filename()))
      << " TypeLib=" << Q(e.TypeLib) << " Version=" << Q(e.Version) << " GUID=" << Q(e.GUID)
      << " Date=" << (language ? vb::FormatDate(e.Date, "mm/dd/yyyy") : std::string("<library file's>"))
      << " Description=" << Q(e.Description) << " Loaded=" << e.Loaded << " Link=" << e.Link << "\n";
  }
  struct Table {
    const char* title;
    const std::vector<OLEMemberRec>& table;
    int32_t count;
    const std::vector<int32_t>& index;
  };
  const Table tables[] = {
      {"OLECoClassTable", st.OLECoClassTable, st.NumOLECoClasses, st.OLECoClassIndex},
      {"OLEDispinterfaceTable", st.OLEDispinterfaceTable, st.NumOLEDispinterfaces, st.OLEDispinterfaceIndex},
      {"OLEConstantGroupTable", st.OLEConstantGroupTable, st.NumOLEConstantGroups, st.OLEConstantGroupIndex},
      {"OLEConstantTable", st.OLEConstantTable, st.NumOLEConstants, st.OLEConstantIndex},
      {"OLEProcedureTable", st.OLEProcedureTable, st.NumOLEProcedures, st.OLEProcedureIndex}};
  for (const Table& t : tables) {
    const size_t n = std::min(static_cast<size_t>(std::max(t.count, 0)), t.table.empty() ? 0 : t.table.size() - 1);
    auto language = [&](size_t i) {
      int32_t lib = t.table[i].ODFIndex;
      return lib >= 1 && lib < static_cast<int32_t>(catalog.size()) &&
             cp1252::EqualsNoCase(catalog[static_cast<size_t>(lib)].TypeLib, kLanguageLibrary);
    };
    auto listed = [&](size_t i) { return !language(i) || t.table[i].UseCount != 0; };
    size_t languageCount = 0;
    for (size_t i = 1; i <= n; ++i) languageCount += language(i) ? 1 : 0;
    o << t.title << " (" << t.count << ", " << languageCount << " of the language library)\n";
    for (size_t i = 1; i <= n; ++i)
      if (listed(i))
        o << "  " << i << " ODFIndex=" << t.table[i].ODFIndex << " Name=" << Q(t.table[i].Name)
          << " UseCount=" << t.table[i].UseCount << " RefBy=" << X(t.table[i].RefBy) << "\n";
    bool ordered = t.index.size() == n + 1;
    std::vector<bool> seen(n + 1, false);
    for (size_t k = 1; ordered && k <= n; ++k) {
      int32_t p = t.index[k];
      ordered = p >= 1 && static_cast<size_t>(p) <= n && !seen[static_cast<size_t>(p)];
      if (ordered) seen[static_cast<size_t>(p)] = true;
      if (ordered && k > 1)
        ordered = cp1252::CompareNoCase(t.table[static_cast<size_t>(t.index[k - 1])].Name,
                                        t.table[static_cast<size_t>(p)].Name) <= 0;
    }
    o << "  index " << (ordered ? "orders the table" : "DOES NOT order the table") << ":";
    for (size_t k = 1; k < t.index.size(); ++k) {
      int32_t p = t.index[k];
      if (p >= 1 && static_cast<size_t>(p) <= n && !listed(static_cast<size_t>(p))) continue;
      o << " " << p;
    }
    o << "\n";
  }
}

// The object databases live in the program folder's "odf" folder, their
// catalogue in its settings file; every run starts with the OLE tables empty.
void SetUpObjectDatabases() {
  Settings& s = CurrentSettings();
  s.Paths[path::OLELibrary] = platform::ProgramFile("odf");
  s.General[gen::CreateMissingODF] = 1;  // as the start-up sets it
  CurrentData.IniFile = platform::ProgramFile(kSettingsFileName);
  s.FilePaths[fpath::SettingsFile] = CurrentData.IniFile;
  ClearOLETables();
  LoadODFCatalog(0, CurrentData.IniFile);
}

void OLERefLines(std::ostringstream& o, const char* title, const std::vector<OLERefRec>& refs, int32_t count) {
  o << title << " (" << count << ")\n";
  for (size_t i = 1; i < refs.size() && static_cast<int32_t>(i) <= count; ++i) {
    const OLERefRec& r = refs[i];
    o << "  " << i << " Line=" << r.LineNumber << " Raw=" << Q(r.RawLine) << "\n    CLSID=" << Q(r.CLSID)
      << " LIBID=" << Q(r.LIBID) << " ProgID=" << Q(r.ProgID) << " Version=" << Q(r.Version)
      << " Language=" << Q(r.Language) << " Name=" << Q(r.Name) << "\n    InprocServer16=" << Q(r.InprocServer16)
      << " InprocServer32=" << Q(r.InprocServer32) << " TypeLib16=" << Q(r.TypeLib16)
      << " TypeLib32=" << Q(r.TypeLib32) << " Cached16=" << Q(r.CachedTypeLib16) << " Cached32=" << Q(r.CachedTypeLib32)
      << " Referenced=" << r.Referenced << "\n";
  }
}

// ---------------------------------------------------------------------------
// What the evaluation passes add (thorough runs only).

void ParamLine(std::ostringstream& o, size_t i, const ParamRec& r) {
  o << "  " << i << " Name=" << Q(r.Name) << " Type=" << T(r.Type) << " EvaluatedType=" << T(r.EvaluatedType)
    << " TypeSource=" << r.TypeSource << " TypeText=" << Q(r.TypeText) << " ByVal=" << r.ByVal
    << " Optional=" << r.Optional << " ParamArray=" << r.ParamArray << " ArrayKind=" << r.ArrayKind;
}

void EvaluatedConstantLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "Evaluated constants\n";
  for (size_t i = 1; i < st.ConstantTable.size(); ++i) {
    const ConstRec& c = st.ConstantTable[i];
    o << "  " << i << " Name=" << Q(c.Name) << " Value=" << Q(c.Value) << " UseCount=" << c.UseCount
      << " RefTo=" << X(c.RefTo) << " RefBy=" << X(c.RefBy) << "\n";
  }
}

void EvaluatedTypeLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "Evaluated types\n";
  for (size_t i = 1; i < st.TypeTable.size(); ++i) {
    const UdtRec& u = st.TypeTable[i];
    o << "  " << i << " Name=" << Q(u.Name) << " TypeText=" << Q(u.TypeText) << " FirstMember=" << u.FirstMember
      << " MemberCount=" << u.MemberCount << " UseCount=" << u.UseCount << " RefTo=" << X(u.RefTo)
      << " RefBy=" << X(u.RefBy) << "\n";
  }
  o << "TypeMemberTable (" << st.Project.Counts[pc::TypeMembers] << ")\n";
  for (size_t i = 1; i < st.TypeMemberTable.size(); ++i) {
    const UdtMemberRec& m = st.TypeMemberTable[i];
    o << "  " << i << " Owner=" << m.Owner << " " << ItemName(ik::Type, m.Owner) << " Name=" << Q(m.Name)
      << " Type=" << T(m.Type) << " ArrayKind=" << m.ArrayKind << " CondBlock=" << m.CondBlock << "\n";
  }
}

void EvaluatedEnumLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "Evaluated enums\n";
  for (size_t i = 1; i < st.EnumTable.size(); ++i) {
    const UdtRec& u = st.EnumTable[i];
    o << "  " << i << " Name=" << Q(u.Name) << " FirstMember=" << u.FirstMember << " MemberCount=" << u.MemberCount
      << " UseCount=" << u.UseCount << " RefTo=" << X(u.RefTo) << " RefBy=" << X(u.RefBy) << "\n";
  }
  o << "EnumMemberTable (" << st.Project.Counts[pc::EnumMembers] << ")\n";
  for (size_t i = 1; i < st.EnumMemberTable.size(); ++i) {
    const EnumMemberRec& m = st.EnumMemberTable[i];
    o << "  " << i << " Owner=" << m.Owner << " " << ItemName(ik::Enum, m.Owner) << " Name=" << Q(m.Name)
      << " DupCount=" << m.DupCount << " CondBlock=" << m.CondBlock << " UseCount=" << m.UseCount
      << " RefBy=" << X(m.RefBy) << "\n";
  }
  IndexLine(o, "SortedEnumMembers", st.SortedEnumMembers);
}

void EvaluatedVariableLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "Evaluated variables\n";
  for (size_t i = 1; i < st.VariableTable.size(); ++i) {
    const VarRec& v = st.VariableTable[i];
    o << "  " << i << " Name=" << Q(v.Name) << " Type=" << T(v.Type) << " EvaluatedType=" << T(v.EvaluatedType)
      << " UseCount=" << v.UseCount << " RefTo=" << X(v.RefTo) << " RefBy=" << X(v.RefBy) << "\n";
  }
}

void EvaluatedDeclareLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "Evaluated declares\n";
  for (size_t i = 1; i < st.DeclareTable.size(); ++i) {
    const DeclareRec& d = st.DeclareTable[i];
    o << "  " << i << " Name=" << Q(d.Name) << " ReturnType=" << T(d.ReturnType) << " FirstParam=" << d.FirstParam
      << " ParamCount=" << d.ParamCount << " UseCount=" << d.UseCount << " RefTo=" << X(d.RefTo)
      << " RefBy=" << X(d.RefBy) << "\n";
  }
  o << "DeclareParamTable (" << st.Project.Counts[pc::DeclareParams] << ")\n";
  for (size_t i = 1; i < st.DeclareParamTable.size(); ++i) {
    ParamLine(o, i, st.DeclareParamTable[i]);
    o << "\n";
  }
}

void EvaluatedRoutineLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "Evaluated procedures\n";
  for (size_t i = 1; i < st.ProcTable.size(); ++i) {
    const ProcRec& r = st.ProcTable[i];
    o << "  " << i << " Name=" << Q(r.Name) << " ReturnType=" << T(r.ReturnType)
      << " EvaluatedReturnType=" << T(r.EvaluatedReturnType) << " ReturnTypeSource=" << r.ReturnTypeSource
      << " NonObjectParams=" << r.NonObjectParams;
    if (i < st.ProcIndexTable.size())
      o << " FirstParam=" << st.ProcIndexTable[i].FirstParam << " ParamCount=" << st.ProcIndexTable[i].ParamCount;
    o << " RefTo=" << X(r.RefTo) << " RefBy=" << X(r.RefBy) << "\n";
  }
  o << "ProcParamTable (" << st.Project.Counts[pc::ProcParams] << ")\n";
  for (size_t i = 1; i < st.ProcParamTable.size(); ++i) {
    const ParamRec& p = st.ProcParamTable[i];
    ParamLine(o, i, p);
    o << " Owner=" << p.Owner << " " << ItemName(ik::Procedure, p.Owner) << " Component=" << p.Component << "\n";
  }
}

// The procedures call finding reached from the entry procedures (-1) and those it did not (0).
void ReachedProcedureLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "ProcReached\n";
  for (size_t i = 1; i < st.ProcReached.size(); ++i) {
    const int32_t component = i < st.ProcTable.size() ? st.ProcTable[i].Component : 0;
    o << "  " << i << " " << ItemName(ik::Component, component) << "." << ItemName(ik::Procedure, static_cast<int32_t>(i))
      << " Reached=" << st.ProcReached[i] << "\n";
  }
}

void OLEUseLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "Used type-library constants\n";
  for (size_t i = 1; i < st.OLEConstantTable.size(); ++i)
    if (st.OLEConstantTable[i].UseCount != 0)
      o << "  " << i << " Name=" << Q(st.OLEConstantTable[i].Name) << " UseCount=" << st.OLEConstantTable[i].UseCount
        << "\n";
}

// ---------------------------------------------------------------------------
// What routine reading adds (thorough runs only).

// The name of a procedure with its component's object name.
std::string ProcName(int32_t proc) {
  const ProjectState& st = CurrentData.Project;
  if (proc < 1 || static_cast<size_t>(proc) >= st.ProcTable.size()) return "?";
  const ProcRec& r = st.ProcTable[static_cast<size_t>(proc)];
  std::string object = r.Component >= 1 && static_cast<size_t>(r.Component) < st.Files.size()
                           ? st.Files[static_cast<size_t>(r.Component)].ObjectName
                           : std::string("?");
  return Q(object + "." + r.Name);
}

// The entries 1..count of a table, count held within the table.
template <class Rec, class Line>
void TableLines(std::ostringstream& o, const char* title, const std::vector<Rec>& t, int32_t count, Line line) {
  o << title << " (" << count << ")\n";
  for (size_t i = 1; i < t.size() && static_cast<int32_t>(i) <= count; ++i) {
    o << "  " << i << " ";
    line(t[i]);
    o << "\n";
  }
}

// The procedures whose body holds an On Error statement.
void ErrorHandlingLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "ErrorHandling:";
  for (size_t i = 1; i < st.ProcTable.size(); ++i)
    if (st.ProcTable[i].ErrorHandling != 0) o << " " << i;
  o << "\n";
}

void LocalTableLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  const auto& counts = st.Project.Counts;
  o << "ProcIndexTable (first,count: constants variables labels parameters unresolved strings numbers)\n";
  for (size_t i = 1; i < st.ProcIndexTable.size(); ++i) {
    const ProcIndexRec& x = st.ProcIndexTable[i];
    if (x.LocalConstCount == 0 && x.LocalVarCount == 0 && x.LabelCount == 0 && x.ParamCount == 0 &&
        x.UnresolvedCount == 0 && x.StringCount == 0 && x.NumberCount == 0)
      continue;
    o << "  " << i << " " << ProcName(static_cast<int32_t>(i)) << " " << x.FirstLocalConst << "," << x.LocalConstCount
      << " " << x.FirstLocalVar << "," << x.LocalVarCount << " " << x.FirstLabel << "," << x.LabelCount << " "
      << x.FirstParam << "," << x.ParamCount << " " << x.FirstUnresolved << "," << x.UnresolvedCount << " "
      << x.FirstString << "," << x.StringCount << " " << x.FirstNumber << "," << x.NumberCount << "\n";
  }
  TableLines(o, "LocalVariableTable", st.LocalVariableTable, counts[pc::LocalVariables], [&](const VarRec& v) {
    o << "Owner=" << ProcName(v.Owner) << " Component=" << v.Component << " Name=" << Q(v.Name)
      << " Type=" << T(v.Type) << " EvaluatedType=" << T(v.EvaluatedType) << " TypeSource=" << v.TypeSource
      << " TypeText=" << Q(v.TypeText) << " Static=" << v.Static << " NewFlag=" << v.NewFlag
      << " ArrayKind=" << v.ArrayKind << " CondBlock=" << v.CondBlock << " Line=" << v.Line
      << " UseCount=" << v.UseCount;
  });
  TableLines(o, "LocalConstantTable", st.LocalConstantTable, counts[pc::LocalConstants], [&](const ConstRec& c) {
    o << "Owner=" << ProcName(c.Owner) << " Component=" << c.Component << " Name=" << Q(c.Name)
      << " CondBlock=" << c.CondBlock << " Line=" << c.Line << " UseCount=" << c.UseCount;
  });
  TableLines(o, "LabelTable", st.LabelTable, counts[pc::Labels], [&](const LabelRec& l) {
    o << "Owner=" << ProcName(l.Owner) << " Component=" << l.Component << " Name=" << Q(l.Name) << " Line=" << l.Line
      << " UseCount=" << l.UseCount;
  });
  TableLines(o, "UnresolvedTable", st.UnresolvedTable, counts[pc::Unresolved], [&](const NameTableEntry& e) {
    o << "Owner=" << ProcName(e.ReservedB) << " Component=" << e.ReservedA << " Name=" << Q(e.Name)
      << " UseCount=" << e.UseCount;
  });
  auto literal = [&](const LiteralRec& r) {
    o << "Owner=" << ProcName(r.Owner) << " Text=" << Q(r.Text) << " Count=" << r.Count;
  };
  TableLines(o, "StringLiteralTable", st.StringLiteralTable, counts[pc::StringLiterals], literal);
  TableLines(o, "NumericLiteralTable", st.NumericLiteralTable, counts[pc::NumericLiterals], literal);
}

// Use counts and cross references the other sections do not show.
void UseLines(std::ostringstream& o) {
  const ProjectState& st = CurrentData.Project;
  o << "Parameter uses\n";
  for (size_t i = 1; i < st.ProcParamTable.size(); ++i) {
    const ParamRec& p = st.ProcParamTable[i];
    o << "  " << i << " " << ProcName(p.Owner) << " Name=" << Q(p.Name) << " Type=" << T(p.Type)
      << " UseCount=" << p.ReservedA << "\n";
  }
  o << "Component references\n";
  for (size_t i = 1; i < st.Files.size() && static_cast<int32_t>(i) <= st.Project.CodeFileCount; ++i) {
    const ProjectFileRec& f = st.Files[i];
    o << "  " << i << " " << Q(f.ObjectName) << " Referenced=" << f.Referenced << " RefBy=" << X(f.RefBy) << "\n";
  }
  o << "Event uses\n";
  for (size_t i = 1; i < st.EventTable.size(); ++i)
    o << "  " << i << " Name=" << Q(st.EventTable[i].Name) << " UseCount=" << st.EventTable[i].UseCount
      << " RefBy=" << X(st.EventTable[i].RefBy) << "\n";
  o << "External type uses\n";
  for (size_t i = 1; i < st.ExternalTypeTable.size() && static_cast<int32_t>(i) <= ExternalTypeCount; ++i)
    o << "  " << i << " Name=" << Q(st.ExternalTypeTable[i].Name) << " UseCount=" << st.ExternalTypeTable[i].UseCount
      << "\n";
  o << "Used type libraries\n";
  for (size_t i = 1; i < st.ODFCatalog.size() && static_cast<int32_t>(i) <= st.NumODFs; ++i)
    if (st.ODFCatalog[i].UseCount != 0)
      o << "  " << i << " TypeLib=" << Q(st.ODFCatalog[i].TypeLib) << " UseCount=" << st.ODFCatalog[i].UseCount << "\n";
  struct Table {
    const char* title;
    const std::vector<OLEMemberRec>& table;
  };
  const Table tables[] = {{"coclasses", st.OLECoClassTable},
                          {"dispinterfaces", st.OLEDispinterfaceTable},
                          {"constant groups", st.OLEConstantGroupTable},
                          {"procedures", st.OLEProcedureTable}};
  for (const Table& t : tables) {
    o << "Used type-library " << t.title << "\n";
    for (size_t i = 1; i < t.table.size(); ++i)
      if (t.table[i].UseCount != 0 || !t.table[i].RefBy.empty())
        o << "  " << i << " Name=" << Q(t.table[i].Name) << " UseCount=" << t.table[i].UseCount
          << " RefBy=" << X(t.table[i].RefBy) << "\n";
  }
}

// The user fields of both levels (with all: the template's records), the value
// index with its items named, and the captured comments; nothing when the
// analysis has none of them.
void UserFieldLines(std::ostringstream& o, bool all) {
  const ProjectState& st = CurrentData.Project;
  const std::array<const char*, 2> levels = {"File", "Procedure"};
  bool any = !st.UserFieldValueIndex.Empty() || !st.FileComments.empty() || !st.ProcComments.empty();
  for (int level = 0; all && level <= 1; ++level)
    any = any || CurrentData.UserFields[static_cast<size_t>(level)].Count > 0;
  if (!any) return;
  auto at = [](const auto& v, int32_t i, auto def) {
    return i >= 0 && static_cast<size_t>(i) < v.size() ? v[static_cast<size_t>(i)] : def;
  };
  for (int level = 0; all && level <= 1; ++level) {
    const UserField& uf = CurrentData.UserFields[static_cast<size_t>(level)];
    o << "UserFields " << levels[static_cast<size_t>(level)] << " Count=" << uf.Count << "\n";
    for (int32_t j = 1; j <= uf.Count; ++j) {
      o << "  " << j << " Name=" << Q(at(uf.Names, j, std::string())) << " Freq=" << at(uf.Freq, j, 0)
        << " NUV=" << at(uf.NUV, j, 0) << "\n";
      const std::vector<std::string> values = at(uf.Values, j, std::vector<std::string>());
      for (int32_t v = 1; v <= at(uf.NUV, j, 0); ++v)
        o << "    " << v << " " << Q(at(values, v, std::string())) << "\n";
    }
  }
  const LongArray3& x = st.UserFieldValueIndex;
  o << "UserFieldValueIndex";
  if (!x.Empty())
    o << " (" << x.LBound[0] << " To " << x.UBound[0] << ", " << x.LBound[1] << " To " << x.UBound[1] << ", "
      << x.LBound[2] << " To " << x.UBound[2] << ")";
  o << "\n";
  const int64_t n0 = x.UBound[0] - x.LBound[0] + 1, n1 = x.UBound[1] - x.LBound[1] + 1;
  for (int32_t level = x.LBound[0]; !x.Empty() && level <= x.UBound[0]; ++level)
    for (int32_t item = x.LBound[1]; item <= x.UBound[1]; ++item)
      for (int32_t field = x.LBound[2]; field <= x.UBound[2]; ++field) {
        const int64_t k = (level - x.LBound[0]) + n0 * ((item - x.LBound[1]) + n1 * (field - x.LBound[2]));
        const int32_t value = k >= 0 && static_cast<size_t>(k) < x.Data.size() ? x.Data[static_cast<size_t>(k)] : 0;
        if (value == 0) continue;
        const std::string name = level == 0 ? (item >= 1 && static_cast<size_t>(item) < st.Files.size()
                                                   ? Q(st.Files[static_cast<size_t>(item)].ObjectName)
                                                   : "?")
                                            : ItemName(ik::Procedure, item);
        o << "  " << (level == 0 ? "File " : level == 1 ? "Procedure " : "? ") << item << " " << name << " Field "
          << field << " Value " << value;
        if (all && (level == 0 || level == 1)) {
          const UserField& uf = CurrentData.UserFields[static_cast<size_t>(level)];
          o << " " << Q(at(uf.Names, field, std::string())) << "="
            << Q(at(at(uf.Values, field, std::vector<std::string>()), value, std::string()));
        }
        o << "\n";
      }
  auto comments = [&](const char* title, const std::vector<std::string>& texts, bool file) {
    o << title << " (" << texts.size() << ")\n";
    for (size_t i = 0; i < texts.size(); ++i)
      if (!texts[i].empty())
        o << "  " << i << " "
          << (file ? (i < st.Files.size() ? Q(st.Files[i].ObjectName) : "?")
                   : ItemName(ik::Procedure, static_cast<int32_t>(i)))
          << " " << Q(texts[i]) << "\n";
  };
  comments("FileComments", st.FileComments, true);
  comments("ProcComments", st.ProcComments, false);
}

}  // namespace

namespace {

// Raises, naming the file and why, when a file the driver reads cannot be
// read, in the words of platform::UnreadableWords: "WHAT FILE doesn't exist"
// where nothing stands at its name, "WHAT FILE is a link to nothing (it leads
// to TARGET)", else "WHAT FILE can't be read (REASON)".
void RequireReadable(const char* what, const std::string& file) {
  const int why = platform::ReadError(file);
  if (why != 0)
    Raise(platform::NothingAtName(why) ? err::kFileNotFound : err::kPathFileAccess,
          std::string(what) + " " + platform::PathInMessage(file) + " " +
              platform::UnreadableWords(file, why, "doesn't exist"));
}

// Raises, naming the file and why, when the debug log named cannot take
// entries: a folder, a pipe, a socket or a device there, or a file the driver
// may not write. The file is made when it is missing, as the first entry would.
void RequireWritableLog(const std::string& file) {
  int why = 0;
  const int fd = platform::OpenPlainFileToWrite(file, platform::WriteOpen::Append, why);
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  Raise(err::kPathFileAccess, "the debug log " + platform::PathInMessage(file) + " can't be written (" +
                                  platform::FileErrorText(why) + ")");
}

// The program's state for an unattended run, as the start-up leaves it.
void SetUpProgram(const Options& options) {
  CurrentData = TemplateData{};
  ClearAnalysisTables();
  BeginConditions();
  Settings& s = CurrentSettings();
  s.General[gen::NoStop] = 1;
  s.General[gen::Interaction] = 0;
  if (!options.templateFile.empty()) {
    // A person named it: a link at its name is read through.
    ini::MarkGivenByPerson(options.templateFile);
    RequireReadable("the template", options.templateFile);
    CancelFlag = false;
    GetPut_SettingsToDisk(0, s, options.templateFile);
    GetPut_UserFieldsToDisk(0, CurrentData.UserFields, options.templateFile);
    // A template that cannot be read stops the run, as the error log tells.
    if (CancelFlag)
      Raise(err::kPathFileAccess, "the template " + platform::PathInMessage(options.templateFile) + " was not read");
  }
  s.Output.AnalysisParameters[0] = 0;
  s.Output.AnalysisParameters[1] = options.thorough ? 1 : 0;
  s.Output.AnalysisParameters[7] = -1;
  s.RunState[16] = -1;
  s.General[gen::DebugMode] = options.debugLog.empty() ? 0 : options.debugLevel;
  s.RunState[5] = options.noInference ? 0 : -1;
  s.FilePaths[fpath::ReservedWords] = platform::ProgramFile("ResWords.lst");
  s.FilePaths[fpath::DebugLog] = options.debugLog;
  if (!options.debugLog.empty() && options.debugLevel != 0 && !ContainsPathAlias(options.debugLog))
    RequireWritableLog(options.debugLog);
  DisplayUpdating = 2;
  CancelFlag = false;
  InitAnalysisTables();
  // Nothing is analysed without the reserved words list.
  RequireReadable("the reserved words list", s.FilePaths[fpath::ReservedWords]);
  if (!GetPut_Reserved(0))
    Raise(err::kFileNotFound,
          "the reserved words list " + platform::PathInMessage(s.FilePaths[fpath::ReservedWords]) + " was not read");
  InitProjectFileTables();
  InitProjectKeyTable();
  platform::registry::Reset();
  if (!options.registry.empty()) {
    RequireReadable("the registry export", options.registry);
    if (std::string why; !platform::registry::LoadExportFile(options.registry, &why))
      Raise(err::kInvalidFormat, "the registry export " + platform::PathInMessage(options.registry) + ": " + why);
  } else {
    platform::registry::LoadExportText("REGEDIT4\r\n");
  }
  SetUpObjectDatabases();
}

}  // namespace

namespace {

// Resaving a component saved in binary form needs the Visual Basic IDE, which
// the driver (no windows, nobody to answer) does not run: each such component
// is reported on stderr and left out of the analysis, and the project's counts
// follow.
void SkipBinaryComponents(VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  if (project.BinaryFileCount <= 0) return;
  const int32_t codeFiles = std::clamp<int32_t>(project.CodeFileCount, 0, static_cast<int32_t>(files.size()) - 1);
  std::vector<ProjectFileRec> kept(1);
  for (int32_t i = 1; i < static_cast<int32_t>(files.size()); ++i) {
    ProjectFileRec& f = files[static_cast<size_t>(i)];
    if (i > codeFiles || f.IsText != 0) {
      if (f.IsStartup != 0) project.StartupFile = static_cast<int32_t>(kept.size());
      kept.push_back(std::move(f));
      continue;
    }
    std::fprintf(stderr, "kelmdriver: %s is saved in binary form; resaving it needs the Visual Basic IDE: skipped\n",
                 f.File.FullPath.c_str());
    if (f.IsStartup != 0) project.StartupFile = 0;
    int32_t* kinds[] = {nullptr, &project.FormCount, &project.UserControlCount, &project.PropPageCount,
                        &project.DocObjectCount, &project.DesignerCount, &project.ClassCount, &project.ModuleCount};
    if (f.Kind >= fk::Form && f.Kind <= fk::Module) --*kinds[f.Kind];
    --project.FileCount;
    project.Counts[pc::Bytes] -= std::min(f.File.Size, project.Counts[pc::Bytes]);
    project.Counts[pc::Lines] -= std::min(f.File.Lines, project.Counts[pc::Lines]);
  }
  files = std::move(kept);
  project.FormLikeCount = project.FormCount + project.UserControlCount + project.PropPageCount + project.DocObjectCount;
  project.CodeFileCount = project.FormLikeCount + project.DesignerCount + project.ClassCount + project.ModuleCount;
  project.BinaryFileCount = 0;
  ProjectFileKinds.assign(files.size(), 0);
  for (size_t i = 1; i < files.size(); ++i) ProjectFileKinds[i] = files[i].Kind;
}

}  // namespace

bool Analyze(const Options& options) {
  SetUpProgram(options);
  VBProjectRec& project = CurrentData.Project.Project;
  project.File.FullPath = options.project;
  gThorough = options.thorough;
  gRead = GetVBProject(project, CurrentData.Project.Files);
  gProjectFolder = project.File.Directory;
  if (!gRead) return false;
  SkipBinaryComponents(project, CurrentData.Project.Files);
  CurrentData.Project.DateCreated = 1;
  LoadState = 2;
  BooogaMaster();
  return CurrentData.Project.DateAnalysed != 0;
}

bool LoadVBData(const Options& options) {
  SetUpProgram(options);
  ProjectState& state = CurrentData.Project;
  gThorough = options.thorough;
  RequireReadable("the VB data file", options.loadVBData);
  gRead = GetPut_ProjectStateToDisk(vbdata::kRead, state, options.loadVBData) != 0;
  gProjectFolder = state.Project.File.Directory;
  if (!gRead) return false;
  CurrentData.FileNames[3] = options.loadVBData;
  LoadState = 2;
  FigureAndSetVBVersion(CurrentSettings().Output.AnalysisParameters[7]);
  TransferProjectStateFromType(state.Project, state.Files, state, 0);
  return state.DateAnalysed != 0;
}

bool SaveVBData(const std::string& file) {
  return GetPut_ProjectStateToDisk(vbdata::kWrite, CurrentData.Project, file) == vbdata::kWritten;
}

std::string Stats() {
  const VBProjectRec& p = CurrentData.Project.Project;
  std::ostringstream o;
  o << "files=" << p.FileCount << " codefiles=" << p.CodeFileCount << " bytes=" << p.Counts[pc::Bytes]
    << " lines=" << p.Counts[pc::Lines] << " controls=" << p.Counts[pc::Controls]
    << " constants=" << p.Counts[pc::Constants] << " variables=" << p.Counts[pc::Variables]
    << " types=" << p.Counts[pc::Types] << " enums=" << p.Counts[pc::Enums] << " declares=" << p.Counts[pc::Declares]
    << " procedures=" << p.Counts[pc::Procs] << " events=" << p.Counts[pc::Events] << "\n";
  return o.str();
}

std::string Dump(DumpScope scope) {
  const bool all = scope == DumpScope::All;
  const ProjectState& st = CurrentData.Project;
  const VBProjectRec& p = st.Project;
  std::ostringstream o;
  o << "Project read=" << (gRead ? 1 : 0) << " analysed=" << (st.DateAnalysed != 0 ? 1 : 0) << "\n  ";
  FileSpecLine(o, p.File);
  o << "\n  FileCount=" << p.FileCount << " CodeFileCount=" << p.CodeFileCount << " FormCount=" << p.FormCount
    << " UserControlCount=" << p.UserControlCount << " PropPageCount=" << p.PropPageCount
    << " DocObjectCount=" << p.DocObjectCount << " FormLikeCount=" << p.FormLikeCount
    << " DesignerCount=" << p.DesignerCount << " ModuleCount=" << p.ModuleCount << " ClassCount=" << p.ClassCount
    << " ControlCount=" << p.ControlCount << " BinaryFileCount=" << p.BinaryFileCount
    << "\n  ObjectCount=" << p.ObjectCount << " ReferenceCount=" << p.ReferenceCount
    << " RelatedDocCount=" << p.RelatedDocCount << " StartupFile=" << p.StartupFile
    << " MaxBaseNameLen=" << p.MaxBaseNameLen << " MaxPathLen=<project>+"
    << p.MaxPathLen - static_cast<int32_t>(gProjectFolder.size()) << "\n  VBVersion=" << p.VBVersion
    << " TypeText=" << Q(p.TypeText) << " TypeCode=" << p.TypeCode << " Startup=" << Q(p.Startup)
    << " Slot=" << CurrentData.Settings.RunState[16] << "\n  OutputNames 1=" << P(p.OutputNames[1])
    << " 2=" << P(p.OutputNames[2]) << "\n  Counts:";
  for (size_t i = 0; i < p.Counts.size(); ++i) o << " " << i << "=" << p.Counts[i];
  o << "\n  Keys\n";
  for (int k = pkey::FirstStored; k <= pkey::Last; ++k)
    for (int slot = 1; slot <= 2; ++slot)
      if (p.KeyLines[k][slot] != 0 || !p.KeyValues[k][slot].empty())
        o << "    " << k << "." << slot << " " << ProjectKeyNames[static_cast<size_t>(k)] << " line=" << p.KeyLines[k][slot]
          << " value=" << Q(p.KeyValues[k][slot]) << "\n";

  o << "Files\n";
  for (size_t i = 1; i < st.Files.size() && static_cast<int32_t>(i) <= p.FileCount; ++i) {
    const ProjectFileRec& f = st.Files[i];
    o << "  " << i << " Kind=" << f.Kind << " " << FileKindNames[static_cast<size_t>(std::clamp(f.Kind, 0, 9))]
      << " ObjectName=" << Q(f.ObjectName) << " IsText=" << f.IsText << " TextFormat=" << f.TextFormat
      << " IsFormLike=" << f.IsFormLike << " IsStartup=" << f.IsStartup << " Referenced=" << f.Referenced
      << " ProjectLine=" << f.LineNumber << "\n    ";
    FileSpecLine(o, f.File);
    o << "\n    Counts:";
    for (size_t k = 1; k < f.Counts.size(); ++k) o << " " << f.Counts[k];
    o << "\n    FirstEventIndex=" << f.FirstEventIndex << " EventCount=" << f.EventCount
      << " HeaderEndOffset=" << f.HeaderEndOffset << " HeaderEndLine=" << f.HeaderEndLine
      << " ProcSectionOffset=" << f.ProcSectionOffset << " PublicSeen=" << f.PublicSeen
      << " ImplementsCount=" << f.ImplementsCount << "\n    OptionExplicit=" << f.OptionExplicit << "@"
      << f.OptionExplicitLine << " OptionCompare=" << f.OptionCompare << "@" << f.OptionCompareLine
      << " OptionBase=" << f.OptionBase << "@" << f.OptionBaseLine << " OptionPrivate=" << f.OptionPrivate << "@"
      << f.OptionPrivateLine << "\n    DefTypeMap=" << Map(f.DefTypeMap) << " DefLines=" << Q(f.DefLines);
    const FileAttributesRec& a = f.FileAttributes;
    o << "\n    Attributes Name=" << Q(a.Name) << " Base=" << Q(a.Base) << " Creatable=" << a.Creatable
      << " Customizable=" << a.Customizable << " Description=" << Q(a.Description) << " Exposed=" << a.Exposed
      << " GlobalNameSpace=" << a.GlobalNameSpace << " HelpID=" << a.HelpID << " MultiUser=" << a.MultiUser
      << " PredeclaredId=" << a.PredeclaredId << " TemplateDerived=" << a.TemplateDerived << " ClassId=" << a.ClassId
      << "\n";
  }
  OLERefLines(o, "ObjectRefs", st.ObjectRefs, p.ObjectCount);
  OLERefLines(o, "ReferenceRefs", st.ReferenceRefs, p.ReferenceCount);
  if (gThorough) OLETableLines(o, st);
  if (all) {
    o << "RelatedDocs (" << p.RelatedDocCount << ")\n";
    for (size_t i = 1; i < RelatedDocs.size(); ++i) {
      o << "  " << i << " Line=" << RelatedDocs[i].LineNumber << " ";
      FileSpecLine(o, RelatedDocs[i].File);
      o << "\n";
    }
    o << "RelatedPageFiles\n";
    for (const std::string& page : RelatedPageFiles) o << "  " << P(page) << "\n";
  }

  NameTableLines(o, "ConditionTable", st.ConditionTable, static_cast<size_t>(st.ConditionCount));
  NameTableLines(o, "ControlClassTable", st.ControlClassTable, static_cast<size_t>(p.Counts[pc::ControlClasses]));
  NameTableLines(o, "DLLNameTable", st.DLLNameTable, static_cast<size_t>(p.Counts[pc::DLLNames]));
  if (all) {
    NameTableLines(o, "DesignerClassTable", DesignerClassTable, static_cast<size_t>(p.Counts[pc::DesignerClasses]));
    NameTableLines(o, "DesignerObjectClassTable", DesignerObjectClassTable,
                   static_cast<size_t>(p.Counts[pc::DesignerObjectClasses]));
  }
  NameTableLines(o, "ExternalTypeTable", st.ExternalTypeTable, static_cast<size_t>(ExternalTypeCount));

  o << "ComponentNameTable\n";
  for (size_t i = 1; i < st.ComponentNameTable.size(); ++i)
    o << "  " << i << " Name=" << Q(st.ComponentNameTable[i].Name) << " Kind=" << st.ComponentNameTable[i].Kind << "\n";
  o << "ControlTable\n";
  for (size_t i = 1; i < st.ControlTable.size(); ++i) {
    const ControlRec& c = st.ControlTable[i];
    o << "  " << i << " Component=" << c.Component << " Name=" << Q(c.Name) << " ClassId=" << c.ClassId
      << " ElementCount=" << c.ElementCount << " IndexInForm=" << c.IndexInForm
      << " EventProcCount=" << c.EventProcCount << " UseCount=" << c.UseCount << " RefBy=" << X(c.RefBy) << "\n";
  }
  if (all) o << "DesignerObjectTable\n";
  for (size_t i = 1; all && i < DesignerObjectTable.size(); ++i) {
    const DesignerObjectRec& d = DesignerObjectTable[i];
    o << "  " << i << " Component=" << d.Component << " Tag=" << Q(d.Tag) << " PropertyPath=" << Q(d.PropertyPath)
      << " Name=" << Q(d.Name) << " ClassId=" << d.ClassId << " ElementCount=" << d.ElementCount
      << " IndexInFile=" << d.IndexInFile << " UseCount=" << d.UseCount << "\n";
  }
  o << "ConstantTable\n";
  for (size_t i = 1; i < st.ConstantTable.size(); ++i) {
    const ConstRec& c = st.ConstantTable[i];
    o << "  " << i << " Component=" << c.Component << " Name=" << Q(c.Name) << " Public=" << c.Public
      << " Value=" << Q(c.Value) << " DupCount=" << c.DupCount << " CondBlock=" << c.CondBlock << " Line=" << c.Line
      << " LineCount=" << c.LineCount << " UseCount=" << c.UseCount << " RefTo=" << X(c.RefTo)
      << " RefBy=" << X(c.RefBy) << "\n";
  }
  o << "VariableTable\n";
  for (size_t i = 1; i < st.VariableTable.size(); ++i) {
    const VarRec& v = st.VariableTable[i];
    o << "  " << i << " Component=" << v.Component << " Name=" << Q(v.Name) << " Type=" << v.Type
      << " TypeSource=" << v.TypeSource << " TypeText=" << Q(v.TypeText) << " Public=" << v.Public
      << " Static=" << v.Static << " WithEvents=" << v.WithEvents << " NewFlag=" << v.NewFlag
      << " ArrayKind=" << v.ArrayKind << " DupCount=" << v.DupCount << " CondBlock=" << v.CondBlock
      << " Line=" << v.Line << " LineCount=" << v.LineCount << "\n";
  }
  auto udt = [&](const char* title, const std::vector<UdtRec>& t) {
    o << title << "\n";
    for (size_t i = 1; i < t.size(); ++i) {
      const UdtRec& u = t[i];
      o << "  " << i << " Component=" << u.Component << " Name=" << Q(u.Name) << " Public=" << u.Public
        << " DupCount=" << u.DupCount << " CondBlock=" << u.CondBlock << " Line=" << u.Line
        << " LineCount=" << u.LineCount << " EndLine=" << u.EndLine << "\n    MemberText=" << Q(u.MemberText) << "\n";
    }
  };
  udt("TypeTable", st.TypeTable);
  udt("EnumTable", st.EnumTable);
  o << "DeclareTable\n";
  for (size_t i = 1; i < st.DeclareTable.size(); ++i) {
    const DeclareRec& d = st.DeclareTable[i];
    o << "  " << i << " Component=" << d.Component << " Name=" << Q(d.Name) << " Kind=" << d.Kind
      << " ReturnType=" << d.ReturnType << " ReturnTypeSource=" << d.ReturnTypeSource
      << " ReturnTypeText=" << Q(d.ReturnTypeText) << " Public=" << d.Public << " DllId=" << d.DllId
      << " Alias=" << Q(d.Alias) << " DupCount=" << d.DupCount << " CondBlock=" << d.CondBlock << " Line=" << d.Line
      << " LineCount=" << d.LineCount << "\n    ParamText=" << Q(d.ParamText) << "\n";
  }
  o << "EventTable\n";
  for (size_t i = 1; i < st.EventTable.size(); ++i) {
    const EventRec& e = st.EventTable[i];
    o << "  " << i << " Component=" << e.Component << " Name=" << Q(e.Name) << " Public=" << e.Public
      << " CondBlock=" << e.CondBlock << " Line=" << e.Line << " LineCount=" << e.LineCount
      << " ParamText=" << Q(e.ParamText) << "\n";
  }
  o << "ProcTable\n";
  for (size_t i = 1; i < st.ProcTable.size(); ++i) {
    const ProcRec& r = st.ProcTable[i];
    o << "  " << i << " Component=" << r.Component << " Name=" << Q(r.Name) << " Kind=" << r.Kind << " "
      << (r.Kind >= 1 && r.Kind <= 8 ? ProcKindNames[static_cast<size_t>(r.Kind)] : std::string("?"))
      << " Public=" << r.Public << " Friend=" << r.Friend << " Static=" << r.Static << " DupCount=" << r.DupCount
      << " IndexInFile=" << r.IndexInFile << " CondBlock=" << r.CondBlock << " Referenced=" << r.Referenced
      << " MemberFlags=" << r.MemberFlags << " UserMemId=" << r.UserMemId << "\n    StartOffset=" << r.StartOffset
      << " Length=" << r.Length << " LineCount=" << r.LineCount << " HeaderLines=" << r.HeaderLines
      << " BodyOffset=" << r.BodyOffset << " BodyLength=" << r.BodyLength << " BodyLines=" << r.BodyLines
      << "\n    DeclText=" << Q(r.DeclText) << "\n";
  }
  if (all) o << "CollectionTable\n";
  for (size_t i = 1; all && i < CollectionTable.size() && static_cast<int32_t>(i) <= NumCollections; ++i)
    o << "  " << i << " Name=" << Q(CollectionTable[i].Name) << " Component=" << CollectionTable[i].Component
      << " VariableIndex=" << CollectionTable[i].VariableIndex << " ElementType=" << T(CollectionTable[i].ElementType)
      << "\n";
  IndexLine(o, "SortedComponents", st.SortedComponents);
  IndexLine(o, "SortedControls", st.SortedControls);
  IndexLine(o, "SortedProcs", st.SortedProcs);
  IndexLine(o, "SortedVariables", st.SortedVariables);
  IndexLine(o, "SortedConstants", st.SortedConstants);
  IndexLine(o, "SortedDeclares", st.SortedDeclares);
  IndexLine(o, "SortedTypes", st.SortedTypes);
  IndexLine(o, "SortedEnums", st.SortedEnums);
  MapLines(o, "FormControlMap", st.FormControlMap);
  MapLines(o, "ProcMap", st.ProcMap);
  MapLines(o, "VariableMap", st.VariableMap);
  MapLines(o, "ConstantMap", st.ConstantMap);
  MapLines(o, "DeclareMap", st.DeclareMap);
  MapLines(o, "TypeMap", st.TypeMap);
  MapLines(o, "EnumMap", st.EnumMap);
  MapLines(o, "EventMap", st.EventMap);
  if (all) MapLines(o, "DesignerObjectMap", DesignerObjectMap);
  MapLines(o, "ImplementsLineMap", st.ImplementsLineMap);
  if (gThorough) {
    EvaluatedConstantLines(o);
    EvaluatedTypeLines(o);
    EvaluatedEnumLines(o);
    EvaluatedVariableLines(o);
    EvaluatedDeclareLines(o);
    EvaluatedRoutineLines(o);
    ReachedProcedureLines(o);
    OLEUseLines(o);
    ErrorHandlingLines(o);
    LocalTableLines(o);
    UseLines(o);
  }
  UserFieldLines(o, all);
  return o.str();
}

}  // namespace kelm::driver
