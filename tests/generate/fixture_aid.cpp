// The project builder, the fixture project and the generation test environment.
#include <algorithm>
#include <filesystem>

#include "analysis/project_reader.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "core/files.h"
#include "core/shell.h"
#include "template/aliases.h"
#include "generate/enumerations.h"
#include "template/fonttable.h"
#include "generate/genstate.h"
#include "generate/topics.h"
#include "generate_testing.h"
#include "platform/ini.h"
#include "platform/vbrt.h"
#include "template/files.h"
#include "template/records.h"
#include "template/vocabulary.h"

namespace kelm::testing {

namespace {

const char* const kCrLf = "\r\n";

std::string Scope(bool isPublic) { return isPublic ? "Public" : "Private"; }

std::string ParamText(const BuildParam& p) {
  std::string s;
  if (p.optional) s += "Optional ";
  if (p.byVal) s += "ByVal ";
  s += p.name + (p.arrayKind != 0 ? "()" : "") + " As " + p.typeText;
  return s;
}

std::string ParamList(const std::vector<BuildParam>& params) {
  std::string s;
  for (const BuildParam& p : params) s += (s.empty() ? "" : ", ") + ParamText(p);
  return s;
}

const char* EndWord(int32_t kind) {
  if (kind == 4 || kind == 5) return "End Function";
  if (kind >= 6) return "End Property";
  return "End Sub";
}

std::string HeaderWord(int32_t kind) {
  switch (kind) {
    case 4:
    case 5: return "Function ";
    case 6: return "Property Set ";
    case 7: return "Property Get ";
    case 8: return "Property Let ";
    default: return "Sub ";
  }
}

template <typename T>
int32_t Push(std::vector<T>& table, T rec) {
  if (table.empty()) table.emplace_back();
  table.push_back(std::move(rec));
  return static_cast<int32_t>(table.size()) - 1;
}

void MapAdd(FileMap& map, int32_t file, int32_t index) {
  if (map.size() <= static_cast<size_t>(file)) map.resize(static_cast<size_t>(file) + 1, std::vector<int32_t>(1, 0));
  auto& row = map[static_cast<size_t>(file)];
  if (row.empty()) row.push_back(0);
  row.push_back(index);
}

}  // namespace

ProjectBuilder::ProjectBuilder(std::string folder, std::string projectName)
    : folder_(std::move(folder)), name_(std::move(projectName)) {
  s_.Project.VBVersion = 6;
  s_.Project.TypeText = "Exe";
  s_.Project.TypeCode = 1;
  s_.Files.emplace_back();
  s_.ConditionTable.assign(11, NameTableEntry{});
  s_.ConditionTable[0].Name = "None";
  s_.ConditionTable[1].Name = "Win16";
  s_.ConditionTable[1].Id = 1;
  s_.ConditionTable[2].Name = "Win32";
  s_.ConditionTable[2].Id = 2;
  s_.Project.Counts[pc::Conditions] = 2;
  s_.ControlClassTable.assign(1, NameTableEntry{});
  s_.DLLNameTable.assign(1, NameTableEntry{});
}

int32_t ProjectBuilder::AddFile(int32_t kind, const std::string& objectName, const std::string& fileName) {
  File f;
  f.kind = kind;
  f.objectName = objectName;
  f.fileName = fileName;
  files_.push_back(std::move(f));
  return static_cast<int32_t>(files_.size()) - 1;
}

int32_t ProjectBuilder::AddControl(int32_t file, const std::string& name, const std::string& className,
                                   int32_t elements) {
  int32_t classId = 0;
  for (size_t i = 1; i < s_.ControlClassTable.size(); ++i)
    if (s_.ControlClassTable[i].Name == className) classId = static_cast<int32_t>(i);
  if (classId == 0) {
    NameTableEntry e;
    e.Name = className;
    e.Id = static_cast<int32_t>(s_.ControlClassTable.size());
    e.UseCount = 1;
    classId = e.Id;
    s_.ControlClassTable.push_back(e);
  }
  ControlRec c;
  c.Component = static_cast<int16_t>(file);
  c.Name = name;
  c.ClassId = static_cast<int16_t>(classId);
  c.ElementCount = elements;
  c.IndexInForm = static_cast<int16_t>(files_[file].controls.size() + 1);
  int32_t index = Push(s_.ControlTable, c);
  files_[file].controls.push_back(index);
  MapAdd(s_.FormControlMap, file, index);
  return index;
}

int32_t ProjectBuilder::AddConstant(int32_t file, const std::string& name, const std::string& value, bool isPublic) {
  ConstRec c;
  c.Component = static_cast<int16_t>(file);
  c.Name = name;
  c.Public = isPublic ? -1 : 0;
  c.Value = value;
  int32_t index = Push(s_.ConstantTable, c);
  MapAdd(s_.ConstantMap, file, index);
  files_[file].decls.push_back({4, index, {Scope(isPublic) + " Const " + name + " = " + value}});
  return index;
}

int32_t ProjectBuilder::AddVariable(int32_t file, const std::string& name, const std::string& typeText,
                                    int32_t type, bool isPublic, int32_t arrayKind, bool withEvents) {
  VarRec v;
  v.Component = static_cast<int16_t>(file);
  v.Name = name;
  v.Type = type;
  v.Public = isPublic ? -1 : 0;
  v.ArrayKind = arrayKind;
  v.WithEvents = withEvents ? -1 : 0;
  v.TypeText = typeText;
  int32_t index = Push(s_.VariableTable, v);
  MapAdd(s_.VariableMap, file, index);
  files_[file].decls.push_back({5, index,
                                {Scope(isPublic) + (withEvents ? " WithEvents " : " ") + name +
                                 (arrayKind != 0 ? "()" : "") + " As " + typeText}});
  return index;
}

namespace {

// A Type or Enum block: its record, member records and source lines.
template <typename Member>
UdtRec Block(int32_t file, const std::string& keyword, const std::string& name,
             const std::vector<std::string>& members, bool isPublic, std::vector<Member>& memberTable,
             std::vector<std::string>& lines) {
  UdtRec u;
  u.Component = static_cast<int16_t>(file);
  u.Name = name;
  u.Public = isPublic ? -1 : 0;
  u.MemberCount = static_cast<int32_t>(members.size());
  lines = {Scope(isPublic) + " " + keyword + " " + name};
  for (const std::string& m : members) {
    u.MemberText += "    " + m + "|";
    lines.push_back("    " + m);
    Member rec;
    rec.Name = m.substr(0, m.find(' '));
    int32_t mi = Push(memberTable, rec);
    if (u.FirstMember == 0) u.FirstMember = mi;
  }
  lines.push_back("End " + keyword);
  return u;
}

}  // namespace

int32_t ProjectBuilder::AddType(int32_t file, const std::string& name, const std::vector<std::string>& members,
                                bool isPublic) {
  std::vector<std::string> lines;
  UdtRec u = Block(file, "Type", name, members, isPublic, s_.TypeMemberTable, lines);
  int32_t index = Push(s_.TypeTable, u);
  for (int32_t i = u.FirstMember; i > 0 && i < u.FirstMember + u.MemberCount; ++i) s_.TypeMemberTable[i].Owner = index;
  MapAdd(s_.TypeMap, file, index);
  files_[file].decls.push_back({6, index, lines});
  return index;
}

int32_t ProjectBuilder::AddEnum(int32_t file, const std::string& name, const std::vector<std::string>& members,
                                bool isPublic) {
  std::vector<std::string> lines;
  UdtRec u = Block(file, "Enum", name, members, isPublic, s_.EnumMemberTable, lines);
  int32_t index = Push(s_.EnumTable, u);
  for (int32_t i = u.FirstMember; i > 0 && i < u.FirstMember + u.MemberCount; ++i) s_.EnumMemberTable[i].Owner = index;
  MapAdd(s_.EnumMap, file, index);
  files_[file].decls.push_back({7, index, lines});
  return index;
}

int32_t ProjectBuilder::AddDeclare(int32_t file, const std::string& name, const std::string& lib, bool isFunction,
                                   const std::vector<BuildParam>& params, bool isPublic) {
  DeclareRec d;
  d.Component = static_cast<int16_t>(file);
  d.Name = name;
  d.Kind = static_cast<int16_t>(isFunction ? 4 : 3);
  d.ReturnType = isFunction ? 2 : 0;
  d.Public = isPublic ? -1 : 0;
  int32_t dll = 0;
  for (size_t i = 1; i < s_.DLLNameTable.size(); ++i)
    if (s_.DLLNameTable[i].Name == lib) dll = static_cast<int32_t>(i);
  if (dll == 0) {
    NameTableEntry e;
    e.Name = lib;
    e.Id = static_cast<int32_t>(s_.DLLNameTable.size());
    dll = e.Id;
    s_.DLLNameTable.push_back(e);
  }
  d.DllId = dll;
  d.ParamText = ParamList(params);
  d.ParamCount = static_cast<int16_t>(params.size());
  for (const BuildParam& p : params) {
    ParamRec rec;
    rec.Name = p.name;
    rec.Type = p.type;
    rec.ByVal = p.byVal ? -1 : 0;
    rec.ArrayKind = p.arrayKind;
    rec.TypeText = p.typeText;
    int32_t pi = Push(s_.DeclareParamTable, rec);
    if (d.FirstParam == 0) d.FirstParam = pi;
  }
  int32_t index = Push(s_.DeclareTable, d);
  MapAdd(s_.DeclareMap, file, index);
  files_[file].decls.push_back({8, index,
                                {Scope(isPublic) + " Declare " + (isFunction ? "Function " : "Sub ") + name + " Lib \"" +
                                 lib + "\" (" + d.ParamText + ")" + (isFunction ? " As Long" : "")}});
  return index;
}

int32_t ProjectBuilder::AddProc(int32_t file, const std::string& name, int32_t procKind, bool isPublic,
                                const std::vector<BuildParam>& params, const std::string& returnText,
                                int32_t returnType) {
  Proc p;
  p.file = file;
  p.name = name;
  p.kind = procKind;
  p.isPublic = isPublic;
  p.params = params;
  p.returnText = returnText;
  p.returnType = returnType;
  procs_.push_back(std::move(p));
  int32_t index = static_cast<int32_t>(procs_.size()) - 1;
  files_[file].procs.push_back(index);
  return index;
}

void ProjectBuilder::Comment(int32_t proc, const std::vector<std::string>& lines) { procs_[proc].comment = lines; }
void ProjectBuilder::Body(int32_t proc, const std::vector<std::string>& lines) { procs_[proc].body = lines; }
void ProjectBuilder::Locals(int32_t proc, const std::vector<BuildLocal>& locals) { procs_[proc].locals = locals; }
void ProjectBuilder::ErrorHandling(int32_t proc) { procs_[proc].errorHandling = true; }
void ProjectBuilder::FileComment(int32_t file, const std::vector<std::string>& lines) { files_[file].comment = lines; }
void ProjectBuilder::OptionExplicit(int32_t file) { files_[file].optionExplicit = true; }

void ProjectBuilder::Calls(int32_t caller, const std::vector<int32_t>& callees) {
  for (int32_t c : callees) procs_[caller].refTo += ItemCode(ik::Procedure, c);
}

void ProjectBuilder::Uses(int32_t proc, int itemKind, int32_t index) {
  procs_[proc].refTo += ItemCode(itemKind, index);
  std::string code = ItemCode(ik::Procedure, proc);
  switch (itemKind) {
    case ik::Constant: s_.ConstantTable[index].RefBy += code, ++s_.ConstantTable[index].UseCount; break;
    case ik::Variable: s_.VariableTable[index].RefBy += code, ++s_.VariableTable[index].UseCount; break;
    case ik::Type: s_.TypeTable[index].RefBy += code, ++s_.TypeTable[index].UseCount; break;
    case ik::Enum: s_.EnumTable[index].RefBy += code, ++s_.EnumTable[index].UseCount; break;
    case ik::Declare: s_.DeclareTable[index].RefBy += code, ++s_.DeclareTable[index].UseCount; break;
    default: break;
  }
}

void ProjectBuilder::DefType(int32_t file, const std::string& statement, char first, char last, int32_t typeCode) {
  File& f = files_[file];
  f.defLines.push_back(statement);
  for (char c = first; c <= last; ++c) f.defMap[static_cast<size_t>(c - 'A')] = static_cast<char>(typeCode);
  if (first == 'A' && last == 'Z') f.defMap[26] = static_cast<char>(typeCode);
}

void ProjectBuilder::Attributes(int32_t file, bool creatable, bool exposed, const std::string& description,
                                int32_t helpID) {
  File& f = files_[file];
  f.creatable = creatable;
  f.exposed = exposed;
  f.description = description;
  f.helpID = helpID;
}

void ProjectBuilder::Key(int key, const std::string& value, int slot) {
  s_.Project.KeyValues[static_cast<size_t>(key)][static_cast<size_t>(slot)] = value;
}

void ProjectBuilder::ObjectRef(const std::string& name, const std::string& progID) {
  OLERefRec r;
  r.Name = name;
  r.ProgID = progID;
  r.Version = "2.0";
  Push(s_.ObjectRefs, r);
  ++s_.Project.ObjectCount;
}

void ProjectBuilder::Reference(const std::string& name, const std::string& version) {
  OLERefRec r;
  r.Name = name;
  r.Version = version;
  Push(s_.ReferenceRefs, r);
  ++s_.Project.ReferenceCount;
}

void ProjectBuilder::UserFieldValue(int level, int32_t item, const std::string& field, const std::string& value) {
  userValues_.emplace_back(level, item, field, value);
}

void ProjectBuilder::Finish(ProjectState& out) {
  std::filesystem::create_directories(folder_);
  VBProjectRec& proj = s_.Project;
  proj.File.FullPath = ProjectFile();
  proj.File.Directory = folder_;
  proj.File.BaseName = name_;
  proj.File.Extension = "vbp";
  proj.File.NameExt = name_ + ".vbp";
  proj.File.Date = vb::DateSerial(2001, 6, 18) + vb::TimeSerial(9, 30, 0);
  std::string vbp = "Type=Exe\r\n";

  const int32_t nFiles = static_cast<int32_t>(files_.size()) - 1;
  std::vector<int32_t> procIndex(procs_.size(), 0);
  s_.ProcTable.assign(1, ProcRec{});
  s_.ProcIndexTable.assign(1, ProcIndexRec{});
  s_.ProcParamTable.assign(1, ParamRec{});
  s_.FileComments.assign(static_cast<size_t>(nFiles) + 1, std::string());
  for (int32_t fi = 1; fi <= nFiles; ++fi) {
    File& f = files_[fi];
    ProjectFileRec rec;
    rec.Kind = f.kind;
    rec.IsFormLike = f.kind >= 1 && f.kind <= 4 ? -1 : 0;
    rec.IsText = rec.TextFormat = -1;
    rec.ObjectName = f.objectName;
    rec.File.FullPath = folder_ + "/" + f.fileName;
    rec.File.Directory = folder_;
    rec.File.NameExt = f.fileName;
    size_t dot = f.fileName.rfind('.');
    rec.File.BaseName = f.fileName.substr(0, dot);
    rec.File.Extension = dot == std::string::npos ? "" : f.fileName.substr(dot + 1);
    rec.File.Date = vb::DateSerial(2001, 6, 10 + fi) + vb::TimeSerial(14, 20, 0);
    rec.DefTypeMap = f.defMap;
    for (const std::string& l : f.defLines) rec.DefLines += l + ",";
    rec.OptionExplicit = f.optionExplicit ? -1 : 0;
    rec.FileAttributes.Name = f.objectName;
    rec.FileAttributes.Creatable = f.creatable ? -1 : 0;
    rec.FileAttributes.Exposed = f.exposed ? -1 : 0;
    rec.FileAttributes.Description = f.description;
    rec.FileAttributes.HelpID = f.helpID;
    rec.Referenced = 1;
    vbp += std::string(f.kind == 1 ? "Form=" : f.kind == 6 ? "Class=" + f.objectName + "; " : f.kind == 7 ? "Module=" + f.objectName + "; " : "RelatedDoc=") +
           f.fileName + kCrLf;

    // The header: form description or class block, then the attribute lines.
    std::string text;
    if (f.kind >= 1 && f.kind <= 4) {
      text += "VERSION 5.00\r\nBegin VB.Form " + f.objectName + "\r\n   Caption = \"" + f.objectName + "\"\r\n";
      for (int32_t ci : f.controls) {
        const ControlRec& c = s_.ControlTable[ci];
        for (int32_t e = 0; e < c.ElementCount; ++e) {
          text += "   Begin VB." + s_.ControlClassTable[c.ClassId].Name + " " + c.Name + kCrLf;
          if (c.ElementCount > 1) text += "      Index = " + std::to_string(e) + kCrLf;
          text += "   End\r\n";
          ++rec.Counts[pc::ControlInstances];
        }
        ++rec.Counts[pc::Controls];
      }
      text += "End\r\n";
    } else if (f.kind == 6) {
      text += "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n";
    }
    if (f.kind >= 1 && f.kind <= 7) {
      text += "Attribute VB_Name = \"" + f.objectName + "\"\r\n";
      if (f.kind == 6) text += std::string("Attribute VB_Creatable = ") + (f.creatable ? "True" : "False") + kCrLf;
      rec.HeaderEndOffset = static_cast<int32_t>(text.size()) + 1;
      rec.HeaderEndLine = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
    }
    // Declarations.
    for (const std::string& c : f.comment) text += "' " + c + kCrLf;
    if (!f.comment.empty()) {
      std::string joined;
      for (const std::string& c : f.comment) joined += (joined.empty() ? "" : "\r\n") + c;
      s_.FileComments[static_cast<size_t>(fi)] = joined;
    }
    if (f.optionExplicit) text += "Option Explicit\r\n";
    for (const std::string& d : f.defLines) text += d + kCrLf;
    for (const Decl& d : f.decls) {
      for (const std::string& l : d.lines) text += l + kCrLf;
      int pcIndex = d.itemKind;  // 4..8 are the Counts indexes of their kinds
      ++rec.Counts[static_cast<size_t>(pcIndex)];
    }
    if (!f.decls.empty()) text += kCrLf;
    // Procedures.
    for (int32_t bp : f.procs) {
      Proc& p = procs_[bp];
      ProcRec pr;
      pr.Component = static_cast<int16_t>(fi);
      pr.Name = p.name;
      pr.Kind = p.kind;
      pr.ReturnType = p.returnType;
      pr.Public = p.isPublic ? -1 : 0;
      pr.IndexInFile = static_cast<int32_t>(f.procs.size());
      pr.StartOffset = static_cast<int32_t>(text.size()) + 1;
      pr.RefTo = p.refTo;
      pr.ErrorHandling = p.errorHandling ? -1 : 0;
      pr.Referenced = -1;
      std::string header = Scope(p.isPublic) + " " + HeaderWord(p.kind) + p.name + "(" + ParamList(p.params) + ")" +
                           (p.returnText.empty() ? "" : " As " + p.returnText);
      pr.DeclText = header.substr(header.find(p.name));
      std::string block;
      for (const std::string& c : p.comment) block += "' " + c + kCrLf;
      block += header + kCrLf;
      for (const BuildLocal& l : p.locals) {
        if (l.kind == 0) block += "    Const " + l.name + " = " + l.typeText + kCrLf;
        if (l.kind == 1) block += "    Dim " + l.name + " As " + l.typeText + kCrLf;
      }
      if (p.errorHandling) block += "    On Error GoTo ErrHandler\r\n";
      for (const std::string& l : p.body) block += "    " + l + kCrLf;
      for (const BuildLocal& l : p.locals)
        if (l.kind == 2) block += l.name + ":\r\n";
      block += std::string(EndWord(p.kind)) + kCrLf;
      text += block;
      pr.Length = static_cast<int32_t>(block.size());
      pr.LineCount = static_cast<int32_t>(std::count(block.begin(), block.end(), '\n'));
      pr.BodyOffset = pr.StartOffset;
      text += kCrLf;
      const int32_t pi = Push(s_.ProcTable, pr);
      procIndex[static_cast<size_t>(bp)] = pi;
      MapAdd(s_.ProcMap, fi, pi);
      if (rec.ProcSectionOffset == 0) rec.ProcSectionOffset = pr.StartOffset;
      ++rec.Counts[pc::Procs];
      // Parameters and locals.
      ProcIndexRec ix;
      for (const BuildParam& bpm : p.params) {
        ParamRec prm;
        prm.Name = bpm.name;
        prm.Component = static_cast<int16_t>(fi);
        prm.Owner = pi;
        prm.Type = bpm.type;
        prm.ByVal = bpm.byVal ? -1 : 0;
        prm.Optional = bpm.optional ? -1 : 0;
        prm.ArrayKind = bpm.arrayKind;
        prm.TypeText = bpm.typeText;
        prm.ReservedA = 1;
        int32_t idx = Push(s_.ProcParamTable, prm);
        if (ix.FirstParam == 0) ix.FirstParam = idx;
        ++ix.ParamCount;
        ++rec.Counts[pc::ProcParams];
      }
      for (const BuildLocal& l : p.locals) {
        if (l.kind == 0) {
          ConstRec c;
          c.Component = static_cast<int16_t>(fi);
          c.Owner = pi;
          c.Name = l.name;
          c.Value = l.typeText;
          int32_t idx = Push(s_.LocalConstantTable, c);
          if (ix.FirstLocalConst == 0) ix.FirstLocalConst = idx;
          ++ix.LocalConstCount;
          ++rec.Counts[pc::LocalConstants];
        } else if (l.kind == 1) {
          VarRec v;
          v.Component = static_cast<int16_t>(fi);
          v.Owner = pi;
          v.Name = l.name;
          v.Type = l.type;
          v.TypeText = l.typeText;
          int32_t idx = Push(s_.LocalVariableTable, v);
          if (ix.FirstLocalVar == 0) ix.FirstLocalVar = idx;
          ++ix.LocalVarCount;
          ++rec.Counts[pc::LocalVariables];
        } else {
          LabelRec lb;
          lb.Component = static_cast<int16_t>(fi);
          lb.Owner = pi;
          lb.Name = l.name;
          lb.UseCount = 1;
          int32_t idx = Push(s_.LabelTable, lb);
          if (ix.FirstLabel == 0) ix.FirstLabel = idx;
          ++ix.LabelCount;
          ++rec.Counts[pc::Labels];
        }
      }
      Push(s_.ProcIndexTable, ix);
    }
    rec.File.Size = static_cast<int32_t>(text.size());
    rec.File.Lines = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
    if (f.kind >= 1 && f.kind <= 7) WriteFile(rec.File.FullPath, text);
    Push(s_.Files, rec);
  }
  // Calls name the builder's procedure numbers; the table's numbers follow the files.
  for (size_t pi = 1; pi < s_.ProcTable.size(); ++pi) {
    std::string mapped;
    const std::string& refs = s_.ProcTable[pi].RefTo;
    for (size_t k = 0; k + 2 < refs.size(); k += 3) {
      int kind = static_cast<unsigned char>(refs[k]);
      int32_t idx = static_cast<unsigned char>(refs[k + 1]) * 256 + static_cast<unsigned char>(refs[k + 2]);
      if (kind == ik::Procedure && idx > 0 && static_cast<size_t>(idx) < procIndex.size()) idx = procIndex[idx];
      mapped += ItemCode(kind, idx);
    }
    s_.ProcTable[pi].RefTo = mapped;
  }
  for (auto& v : s_.VariableTable)
    for (size_t k = 0; k + 2 < v.RefBy.size(); k += 3) {
      int32_t idx = static_cast<unsigned char>(v.RefBy[k + 1]) * 256 + static_cast<unsigned char>(v.RefBy[k + 2]);
      v.RefBy.replace(k, 3, ItemCode(ik::Procedure, procIndex[static_cast<size_t>(idx)]));
    }
  for (auto& c : s_.ConstantTable)
    for (size_t k = 0; k + 2 < c.RefBy.size(); k += 3) {
      int32_t idx = static_cast<unsigned char>(c.RefBy[k + 1]) * 256 + static_cast<unsigned char>(c.RefBy[k + 2]);
      c.RefBy.replace(k, 3, ItemCode(ik::Procedure, procIndex[static_cast<size_t>(idx)]));
    }
  s_.ProcComments.assign(s_.ProcTable.size(), std::string());
  for (size_t bp = 1; bp < procs_.size(); ++bp) {
    std::string joined;
    for (const std::string& c : procs_[bp].comment) joined += (joined.empty() ? "" : "\r\n") + c;
    s_.ProcComments[static_cast<size_t>(procIndex[bp])] = joined;
  }

  // Project counts.
  proj.FileCount = nFiles;
  for (int32_t fi = 1; fi <= nFiles; ++fi) {
    const ProjectFileRec& r = s_.Files[fi];
    switch (r.Kind) {
      case 1: ++proj.FormCount; break;
      case 2: ++proj.UserControlCount; break;
      case 3: ++proj.PropPageCount; break;
      case 4: ++proj.DocObjectCount; break;
      case 5: ++proj.DesignerCount; break;
      case 6: ++proj.ClassCount; break;
      case 7: ++proj.ModuleCount; break;
      case 8: ++proj.ControlCount; break;
      default: break;
    }
    for (int k = 1; k <= 17; ++k) proj.Counts[static_cast<size_t>(k)] += r.Counts[static_cast<size_t>(k)];
    proj.Counts[pc::Bytes] += r.File.Size;
    proj.Counts[pc::Lines] += r.File.Lines;
  }
  proj.FormLikeCount = proj.FormCount + proj.UserControlCount + proj.PropPageCount + proj.DocObjectCount;
  proj.CodeFileCount = proj.FormLikeCount + proj.DesignerCount + proj.ClassCount + proj.ModuleCount;
  proj.Counts[pc::Components] = proj.CodeFileCount;
  proj.Counts[pc::Controls] = static_cast<int32_t>(s_.ControlTable.size()) - 1;
  proj.Counts[pc::ControlClasses] = static_cast<int32_t>(s_.ControlClassTable.size()) - 1;
  proj.Counts[pc::DLLNames] = static_cast<int32_t>(s_.DLLNameTable.size()) - 1;
  proj.Counts[pc::TypeMembers] = s_.TypeMemberTable.empty() ? 0 : static_cast<int32_t>(s_.TypeMemberTable.size()) - 1;
  proj.Counts[pc::EnumMembers] = s_.EnumMemberTable.empty() ? 0 : static_cast<int32_t>(s_.EnumMemberTable.size()) - 1;
  proj.Counts[pc::DeclareParams] =
      s_.DeclareParamTable.empty() ? 0 : static_cast<int32_t>(s_.DeclareParamTable.size()) - 1;
  proj.File.Size = static_cast<int32_t>(vbp.size());
  WriteFile(ProjectFile(), vbp);
  s_.DateAnalysed = vb::DateSerial(2001, 6, 19);

  // User fields.
  UserField* levels[2] = {&CurrentData.UserFields[0], &CurrentData.UserFields[1]};
  for (UserField* uf : levels) {
    uf->Count = 0;
    uf->Names.assign(1, "");
    uf->Freq.assign(1, 0);
    uf->NUV.assign(1, 0);
    uf->Values.assign(1, std::vector<std::string>(1));
  }
  std::vector<std::tuple<int, int32_t, int32_t, int32_t>> cells;  // level, item, field, value
  int32_t maxItems = std::max<int32_t>(nFiles, static_cast<int32_t>(s_.ProcTable.size()) - 1);
  int32_t maxFields = 0;
  for (const auto& [level, item, field, value] : userValues_) {
    UserField& uf = *levels[level];
    int32_t j = 0;
    for (int32_t k = 1; k <= uf.Count; ++k)
      if (uf.Names[static_cast<size_t>(k)] == field) j = k;
    if (j == 0) {
      j = ++uf.Count;
      uf.Names.push_back(field);
      uf.Freq.push_back(0);
      uf.NUV.push_back(0);
      uf.Values.emplace_back(1);
    }
    ++uf.Freq[static_cast<size_t>(j)];
    auto& values = uf.Values[static_cast<size_t>(j)];
    int32_t v = 0;
    for (size_t k = 1; k < values.size(); ++k)
      if (values[k] == value) v = static_cast<int32_t>(k);
    if (v == 0) {
      values.push_back(value);
      v = static_cast<int32_t>(values.size()) - 1;
      uf.NUV[static_cast<size_t>(j)] = v;
    }
    const int32_t itemIndex = level == 0 ? item : procIndex[static_cast<size_t>(item)];
    cells.emplace_back(level, itemIndex, j, v);
    maxFields = std::max(maxFields, j);
  }
  if (!cells.empty()) {
    LongArray3& a = s_.UserFieldValueIndex;
    a.LBound = {0, 0, 0};
    a.UBound = {1, maxItems, maxFields};
    a.Data.assign(static_cast<size_t>(2 * (maxItems + 1) * (maxFields + 1)), 0);
    for (const auto& [level, item, field, value] : cells)
      a.Data[static_cast<size_t>(level + 2 * (item + (maxItems + 1) * field))] = value;
  }
  CurrentData.Counts[cat::UserFields] = CurrentData.UserFields[0].Count + CurrentData.UserFields[1].Count;
  out = s_;
}

// ---------------------------------------------------------------- the fixture project

void BuildFixtureProject(const std::string& folder) {
  ProjectBuilder b(folder, "Demo");
  b.Key(pkey::Name, "\"Demo\"");
  b.Key(pkey::Title, "\"Demo Application\"");
  b.Key(pkey::Description, "\"A small demonstration\"");
  b.Key(33, "\"First line\r\nSecond line\"");
  b.Key(37, "\"(c) 2001 Demo Corp\"");

  const int32_t main = b.AddFile(1, "frmMain", "frmMain.frm");
  const int32_t about = b.AddFile(1, "frmAbout", "frmAbout.frm");
  const int32_t counter = b.AddFile(6, "CCounter", "CCounter.cls");
  const int32_t mod = b.AddFile(7, "modMain", "modMain.bas");

  b.AddControl(main, "txtName", "TextBox");
  b.AddControl(main, "cmdOK", "CommandButton");
  b.AddControl(main, "lblInfo", "Label", 2);
  b.AddControl(about, "cmdClose", "CommandButton");
  b.AddControl(about, "lblVersion", "Label");

  b.OptionExplicit(main);
  b.OptionExplicit(mod);
  const int32_t title = b.AddConstant(main, "TITLE_TEXT", "\"Main\"", false);
  const int32_t dirty = b.AddVariable(main, "mDirty", "Boolean", 10, false);
  const int32_t count = b.AddVariable(counter, "mCount", "Long", 2, false);
  b.Attributes(counter, true, true, "Counts things", 42);
  b.DefType(mod, "DefInt A-Z", 'A', 'Z', 1);
  const int32_t appName = b.AddConstant(mod, "APP_NAME", "\"Demo{App}\"", true);
  b.AddVariable(mod, "gItems", "String", 6, true, 2);
  b.AddType(mod, "PointType", {"X As Long", "Y As Long"}, true);
  b.AddEnum(mod, "Colors", {"Red = 1", "Green", "Blue"}, true);
  b.AddDeclare(mod, "GetTickCount", "kernel32", true, {}, true);
  b.FileComment(mod, {"Purpose: Entry point and shared helpers", "Author: Ann Example"});

  BuildParam s{"s", "String", 6, true};
  const int32_t load = b.AddProc(main, "Form_Load", 1, false, {});
  b.Body(load, {"Me.Caption = TITLE_TEXT", "mDirty = False"});
  const int32_t ok = b.AddProc(main, "cmdOK_Click", 1, false, {});
  b.Body(ok, {"If ValidateInput(txtName.Text) Then", "\tMsgBox \"Sum: \" & Add(1, 2) ' shows {3}", "End If"});
  const int32_t validate = b.AddProc(main, "ValidateInput", 4, false, {s}, "Boolean", 10);
  b.Comment(validate, {"Purpose: Checks the name typed by the user"});
  b.Body(validate, {"ValidateInput = Len(s) > 0 ' \"quoted\" 'text'"});
  const int32_t close = b.AddProc(about, "cmdClose_Click", 1, false, {});
  b.Body(close, {"Unload Me"});
  const int32_t get = b.AddProc(counter, "Count", 7, true, {}, "Long", 2);
  b.Body(get, {"Count = mCount"});
  BuildParam by{"by", "Long", 2, true, true};
  const int32_t inc = b.AddProc(counter, "Increment", 2, true, {by});
  b.Body(inc, {"mCount = mCount + by"});
  const int32_t sub = b.AddProc(mod, "Main", 3, true, {});
  b.Comment(sub, {"Purpose: Starts the program", "Author: Ann Example"});
  b.Body(sub, {"frmMain.Show", "Helper gItems"});
  BuildParam a{"a", "Integer", 1, true};
  BuildParam bb{"b", "Integer", 1, true};
  const int32_t add = b.AddProc(mod, "Add", 4, true, {a, bb}, "Integer", 1);
  b.Comment(add, {"Purpose: Adds two numbers"});
  b.Body(add, {"Add = a + b"});
  BuildParam items{"items", "String", 6, false, false, 2};
  const int32_t helper = b.AddProc(mod, "Helper", 3, false, {items});
  b.Locals(helper, {{0, "MAX_ITEMS", "5", 1}, {1, "i", "Integer", 1}, {2, "ErrHandler", "", 0}});
  b.ErrorHandling(helper);
  b.Body(helper, {"For i = 0 To MAX_ITEMS", "\tIf i > 2 Then Helper items", "Next", "Exit Sub"});

  b.Calls(sub, {add, helper, helper});
  b.Calls(ok, {validate, add});
  b.Calls(helper, {helper});
  b.Uses(load, ik::Constant, title);
  b.Uses(load, ik::Variable, dirty);
  b.Uses(get, ik::Variable, count);
  b.Uses(inc, ik::Variable, count);
  b.Uses(sub, ik::Constant, appName);

  b.ObjectRef("MSComctlLib", "MSComctlLib.ListView");
  b.Reference("stdole", "2.0");
  b.Reference("Scripting", "1.0");

  b.UserFieldValue(0, mod, "Purpose", "Entry point and shared helpers");
  b.UserFieldValue(0, mod, "Author", "Ann Example");
  b.UserFieldValue(0, main, "Purpose", "The main window");
  b.UserFieldValue(1, validate, "Purpose", "Checks the name typed by the user");
  b.UserFieldValue(1, sub, "Purpose", "Starts the program");
  b.UserFieldValue(1, add, "Purpose", "Adds two numbers");
  b.UserFieldValue(1, sub, "Author", "Ann Example");

  b.Finish(CurrentData.Project);
}

// ---------------------------------------------------------------- the environment

void LoadGenerateFonts() {
  FontTable.clear();
  NumFonts = GetPut_FontTableToDisk(0, FontTable, FixturePath("generate/Fontable.ini"));
  ini::ForgetAll();
}

void GenerateFixture::SetUp() {
  ProgramFixture::SetUp();
  LoadGenerateFonts();
  InitAnalysisTables();
  InitProjectFileTables();
  InitChoiceLists();
  InitAliasTable();
  DefaultsFile = programDir->File("Defaults.ini");
  GetPut_DefaultData(0, CurrentData, DefaultsFile);
  ini::ForgetAll();
  projectDir = programDir->File("Demo");
  outDir = programDir->File("out");
  std::filesystem::create_directories(outDir);
  BuildFixtureProject(projectDir);
  CurProjectName = "Demo";
  CurProjectFile = projectDir + "/Demo.vbp";
  GenerationMode = kDocument;
  CurrentTopicNumber = 0;  // no topic being written: tests set their own
  GenerateProgress = GenerateDisplay{};
  ModuleIDs.assign(1, ConsolidatedID{});
  LocalIDs.assign(1, ConsolidatedID{});
}

void GenerateFixture::TearDown() {
  DefaultsFile.clear();
  GenerateProgress = GenerateDisplay{};
  ProgramFixture::TearDown();
}

std::string Join(const std::vector<std::string>& lines, const std::string& separator) {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? separator : "") + lines[i];
  return s;
}

}  // namespace kelm::testing
