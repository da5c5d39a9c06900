#include "generate/enumerations.h"

#include <cstdlib>

#include "analysis/project_reader.h"
#include "analysis/vocabulary.h"
#include "core/shell.h"
#include "generate/project_view.h"
#include "platform/paths.h"
#include "template/vocabulary.h"

namespace kelm {

std::vector<ConsolidatedID> ModuleIDs(1);
std::vector<ConsolidatedID> LocalIDs(1);

namespace {

bool Sel(const Enumeration& e, int32_t k) {
  return k >= 1 && k <= e.Count && static_cast<size_t>(k) < e.Selected.size() && e.Selected[static_cast<size_t>(k)] != 0;
}

std::string Label(const Enumeration& e, int32_t k) {
  if (k >= 1 && k <= e.Count && static_cast<size_t>(k) < e.Labels.size()) return e.Labels[static_cast<size_t>(k)];
  return EnumerationValueTable(k - 1, e.Kind);
}

int32_t Scope(int32_t publicFlag) { return publicFlag != 0 ? 1 : 0; }

// The tables of the module-level identifier kinds (constants, variables, Types, Enums, Declares).
int32_t ModuleKindCount(int32_t kind) {
  ProjectState& s = view::State();
  switch (kind) {
    case 0: return view::Count(pc::Constants, s.ConstantTable.size());
    case 1: return view::Count(pc::Variables, s.VariableTable.size());
    case 2: return view::Count(pc::Types, s.TypeTable.size());
    case 3: return view::Count(pc::Enums, s.EnumTable.size());
    case 4: return view::Count(pc::Declares, s.DeclareTable.size());
    default: return 0;
  }
}

int32_t LocalKindCount(int32_t kind) {
  ProjectState& s = view::State();
  switch (kind) {
    case 0: return view::Count(pc::LocalConstants, s.LocalConstantTable.size());
    case 1: return view::Count(pc::LocalVariables, s.LocalVariableTable.size());
    case 2: return view::Count(pc::Labels, s.LabelTable.size());
    case 3: return view::Count(pc::ProcParams, s.ProcParamTable.size());
    default: return 0;
  }
}

// The fields every declaration record has.
template <typename Rec>
ConsolidatedID Common(const Rec& r, int32_t kind) {
  ConsolidatedID id;
  id.Kind = kind;
  id.Component = r.Component;
  id.Name = r.Name;
  id.Scope = r.Public;
  id.UseCount = r.UseCount;
  id.CondBlock = r.CondBlock;
  return id;
}

ConsolidatedID FromConst(const ConstRec& c) {
  ConsolidatedID id = Common(c, 0);
  id.Procedure = c.Owner;
  return id;
}

ConsolidatedID FromVar(const VarRec& v) {
  ConsolidatedID id = Common(v, 1);
  id.Procedure = v.Owner;
  id.DataType = v.Type;
  id.Static = v.Static;
  id.WithEvents = v.WithEvents;
  id.ArrayKind = v.ArrayKind;
  return id;
}

ConsolidatedID FromUdt(const UdtRec& u, int32_t kind) {
  ConsolidatedID id = Common(u, kind);
  id.MemberCount = u.MemberCount;
  id.FirstMember = u.FirstMember;
  return id;
}

ConsolidatedID FromDeclare(const DeclareRec& d) {
  ConsolidatedID id = Common(d, 4);
  id.DataType = d.ReturnType;
  id.MemberCount = d.ParamCount;
  id.FirstMember = d.FirstParam;
  id.DeclareKind = d.Kind;
  id.DllId = d.DllId;
  return id;
}

ConsolidatedID ModuleID(int32_t kind, int32_t i) {
  ProjectState& s = view::State();
  ConsolidatedID id;
  switch (kind) {
    case 0: id = FromConst(s.ConstantTable[static_cast<size_t>(i)]); break;
    case 1: id = FromVar(s.VariableTable[static_cast<size_t>(i)]); break;
    case 2: id = FromUdt(s.TypeTable[static_cast<size_t>(i)], 2); break;
    case 3: id = FromUdt(s.EnumTable[static_cast<size_t>(i)], 3); break;
    case 4: id = FromDeclare(s.DeclareTable[static_cast<size_t>(i)]); break;
    default: break;
  }
  id.Source = i;
  return id;
}

ConsolidatedID LocalID(int32_t kind, int32_t i) {
  ProjectState& s = view::State();
  ConsolidatedID id;
  switch (kind) {
    case 0: id = FromConst(s.LocalConstantTable[static_cast<size_t>(i)]); break;
    case 1: id = FromVar(s.LocalVariableTable[static_cast<size_t>(i)]); break;
    case 2: {
      const LabelRec& l = s.LabelTable[static_cast<size_t>(i)];
      id.Kind = 2;
      id.Component = l.Component;
      id.Procedure = l.Owner;
      id.Name = l.Name;
      id.UseCount = l.UseCount;
      break;
    }
    case 3: {
      const ParamRec& p = s.ProcParamTable[static_cast<size_t>(i)];
      id.Kind = 3;
      id.Component = p.Component;
      id.Procedure = p.Owner;
      id.Name = p.Name;
      id.UseCount = p.ReservedA;
      break;
    }
    default: break;
  }
  id.Kind = kind;
  id.Local = true;
  id.Source = i;
  return id;
}

void Add(std::vector<std::string>& names, std::vector<int32_t>& indexes, std::string name, int32_t index) {
  names.push_back(std::move(name));
  indexes.push_back(index);
}

// Does some item n = 1..count of a component's map row satisfy test?
template <typename Test>
bool AnyOfFile(const FileMap& map, int32_t file, int pcIndex, Test test) {
  const int32_t n = view::FileCount(file, pcIndex);
  for (int32_t k = 1; k <= n; ++k)
    if (test(view::MapEntry(map, file, k))) return true;
  return false;
}

void ResolveUserFieldValues(const Enumeration& e, int32_t level, std::vector<std::string>& names,
                            std::vector<int32_t>& indexes) {
  const UserField& uf = CurrentData.UserFields[static_cast<size_t>(level)];
  const int32_t field = e.UserFieldIndex;
  if (field < 1 || field > uf.Count || static_cast<size_t>(field) >= uf.Values.size() ||
      static_cast<size_t>(field) >= uf.NUV.size())
    return;
  const std::vector<std::string>& values = uf.Values[static_cast<size_t>(field)];
  const int32_t nuv = std::min<int32_t>(uf.NUV[static_cast<size_t>(field)], static_cast<int32_t>(values.size()) - 1);
  const int32_t items = level == 0 ? view::NumCodeFiles() : view::NumProcs();
  for (int32_t v = 1; v <= nuv; ++v) {
    bool take = Sel(e, 1);
    if (!take && Sel(e, v + 1)) {
      for (int32_t i = 1; i <= items && !take; ++i) take = view::UserFieldValue(level, i, field) == v;
    }
    if (take) Add(names, indexes, values[static_cast<size_t>(v)], v);
  }
}

void Resolve(const Enumeration& e, std::vector<std::string>& names, std::vector<int32_t>& indexes) {
  ProjectState& s = view::State();
  const bool all = Sel(e, 1);
  switch (e.Kind) {
    case ek::File:
      for (int32_t i = 1; i <= view::NumFiles(); ++i) {
        const ProjectFileRec& f = *view::File(i);
        if (all || Sel(e, f.Kind + 1)) Add(names, indexes, platform::PathText(f.File.NameExt), i);
      }
      break;
    case ek::FileType: {
      std::vector<bool> seen(10, false);
      for (int32_t i = 1; i <= view::NumFiles(); ++i) {
        const int32_t kind = view::File(i)->Kind;
        if (kind < 0 || kind > 9 || seen[static_cast<size_t>(kind)]) continue;
        seen[static_cast<size_t>(kind)] = true;
        if (all || Sel(e, kind + 1)) Add(names, indexes, FileKindNames[static_cast<size_t>(kind)], kind);
      }
      break;
    }
    case ek::FileUserField: ResolveUserFieldValues(e, 0, names, indexes); break;
    case ek::ProcUserField: ResolveUserFieldValues(e, 1, names, indexes); break;
    case ek::Procedure:
      for (int32_t i = 1; i <= view::NumProcs(); ++i) {
        const ProcRec& p = *view::Proc(i);
        const bool kindSelected = p.Kind >= 1 && p.Kind <= 8 && Sel(e, p.Kind + 3);
        if (all || (Sel(e, 2 + Scope(p.Public)) && kindSelected)) Add(names, indexes, p.Name, i);
      }
      break;
    case ek::ProcType: {
      std::vector<bool> seen(9, false);
      for (int32_t i = 1; i <= view::NumProcs(); ++i) {
        const int32_t kind = view::Proc(i)->Kind;
        if (kind < 1 || kind > 8 || seen[static_cast<size_t>(kind)]) continue;
        seen[static_cast<size_t>(kind)] = true;
        if (all || Sel(e, kind + 1)) Add(names, indexes, ProcKindNames[static_cast<size_t>(kind)], kind);
      }
      break;
    }
    case ek::ProcScope:
    case ek::IdentifierScope:
      if (all || Sel(e, 2)) Add(names, indexes, ScopeNames[0], 0);
      if (all || Sel(e, 3)) Add(names, indexes, ScopeNames[1], 1);
      break;
    case ek::ProcTypeScope:
      for (int32_t k = 2; k <= 17; ++k) {
        if (!all && !Sel(e, k)) continue;
        const int32_t scope = k <= 9 ? 0 : 1;
        const int32_t kind = k <= 9 ? k - 1 : k - 9;
        for (int32_t i = 1; i <= view::NumProcs(); ++i) {
          const ProcRec& p = *view::Proc(i);
          if (Scope(p.Public) == scope && p.Kind == kind) {
            Add(names, indexes, Label(e, k), scope * 100 + kind);
            break;
          }
        }
      }
      break;
    case ek::Control:
      for (int32_t i = 1; i <= view::NumControls(); ++i) Add(names, indexes, view::Control(i)->Name, i);
      break;
    case ek::ControlType:
      for (int32_t i = 1; i <= view::NumControlClasses(); ++i)
        Add(names, indexes, s.ControlClassTable[static_cast<size_t>(i)].Name, i);
      break;
    case ek::Identifier: {
      const int32_t n = ConsolidateIDs(e);
      for (int32_t i = 1; i <= n; ++i) {
        const ConsolidatedID& id = ModuleIDs[static_cast<size_t>(i)];
        Add(names, indexes, IdentifierKindNames[static_cast<size_t>(id.Kind)] + ":" + id.Name, i);
      }
      break;
    }
    case ek::IdentifierType:
      for (int32_t kind = 0; kind <= 4; ++kind)
        if ((all || Sel(e, kind + 2)) && s.Project.Counts[static_cast<size_t>(pc::Constants + kind)] > 0)
          Add(names, indexes, Label(e, kind + 2), kind);
      break;
    case ek::IdentifierTypeScope: {
      Enumeration everything;
      everything.Kind = ek::Identifier;
      everything.Count = 1;
      everything.Selected = {0, -1};
      const int32_t n = ConsolidateIDs(everything);
      for (int32_t k = 2; k <= 11; ++k) {
        if (!all && !Sel(e, k)) continue;
        const int32_t scope = k <= 6 ? 0 : 1;
        const int32_t kind = k <= 6 ? k - 2 : k - 7;
        for (int32_t i = 1; i <= n; ++i) {
          const ConsolidatedID& id = ModuleIDs[static_cast<size_t>(i)];
          if (id.Kind == kind && Scope(id.Scope) == scope) {
            Add(names, indexes, Label(e, k), scope * 100 + kind);
            break;
          }
        }
      }
      break;
    }
    case ek::LocalIdentifier: {
      const int32_t n = ConsolidateLocalIDs(e);
      for (int32_t i = 1; i <= n; ++i) {
        const ConsolidatedID& id = LocalIDs[static_cast<size_t>(i)];
        Add(names, indexes, LocalIdentifierKindNames[static_cast<size_t>(id.Kind)] + ":" + id.Name, i);
      }
      break;
    }
    case ek::OLEObject: {
      if (all || Sel(e, 2)) {
        const int32_t n = std::min<int32_t>(s.Project.ObjectCount, static_cast<int32_t>(s.ObjectRefs.size()) - 1);
        for (int32_t i = 1; i <= n; ++i) Add(names, indexes, s.ObjectRefs[static_cast<size_t>(i)].Name, i);
      }
      if (all || Sel(e, 3)) {
        const int32_t n =
            std::min<int32_t>(s.Project.ReferenceCount, static_cast<int32_t>(s.ReferenceRefs.size()) - 1);
        for (int32_t i = 1; i <= n; ++i) Add(names, indexes, s.ReferenceRefs[static_cast<size_t>(i)].Name, i + 1000);
      }
      break;
    }
    default: break;
  }
}

// Does row item r belong to parent item p?
bool Belongs(const Enumeration& parent, int32_t pk, int32_t p, int32_t rk, int32_t r) {
  ProjectState& s = view::State();
  if (pk == rk) return r == p;
  auto proc = [](int32_t i) { return view::Proc(i); };
  auto modID = [](int32_t i) { return IDAt(false, i); };
  auto locID = [](int32_t i) { return IDAt(true, i); };
  switch (pk * 100 + rk) {
    case 102: return view::File(p) && view::File(p)->Kind == r;
    case 104: return proc(r) && proc(r)->Component == p;
    case 105:
      return AnyOfFile(s.ProcMap, p, pc::Procs, [&](int32_t i) { return proc(i) && proc(i)->Kind == r; });
    case 106:
      return AnyOfFile(s.ProcMap, p, pc::Procs, [&](int32_t i) { return proc(i) && Scope(proc(i)->Public) == r; });
    case 109: return view::Control(r) && view::Control(r)->Component == p;
    case 110:
      return AnyOfFile(s.FormControlMap, p, pc::Controls,
                       [&](int32_t i) { return view::Control(i) && view::Control(i)->ClassId == r; });
    case 111: return modID(r) && modID(r)->Component == p;
    case 112:
    case 113:
      for (size_t i = 1; i < ModuleIDs.size(); ++i) {
        const ConsolidatedID& id = ModuleIDs[i];
        if (id.Component == p && (rk == ek::IdentifierType ? id.Kind == r : Scope(id.Scope) == r)) return true;
      }
      return false;
    case 115: return locID(r) && locID(r)->Component == p;
    case 201: return view::File(r) && view::File(r)->Kind == p;
    case 301: return view::UserFieldValue(0, r, parent.UserFieldIndex) == p;
    case 401: return proc(p) && proc(p)->Component == r;
    case 405: return proc(p) && proc(p)->Kind == r;
    case 406: return proc(p) && Scope(proc(p)->Public) == r;
    case 415: return locID(r) && locID(r)->Procedure == p;
    case 504: return proc(r) && proc(r)->Kind == p;
    case 604: return proc(r) && Scope(proc(r)->Public) == p;
    case 704: return proc(r) && Scope(proc(r)->Public) * 100 + proc(r)->Kind == p;
    case 804: return view::UserFieldValue(1, r, parent.UserFieldIndex) == p;
    case 1101: return modID(p) && modID(p)->Component == r;
    case 1112: return modID(p) && modID(p)->Kind == r;
    case 1211: return modID(r) && modID(r)->Kind == p;
    case 1501: return locID(p) && locID(p)->Component == r;
    case 1504: return locID(p) && locID(p)->Procedure == r;
    default: return true;
  }
}

}  // namespace

const ConsolidatedID* IDAt(bool local, int32_t index) {
  const std::vector<ConsolidatedID>& list = local ? LocalIDs : ModuleIDs;
  return index >= 1 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

namespace {

// A text field of an identifier's source record ("" when its kind has none).
template <typename Get>
std::string IdentifierRefsText(const ConsolidatedID& id, Get get) {
  ProjectState& s = view::State();
  auto from = [&](const auto& table) -> std::string {
    const auto* rec = view::At(table, id.Source);
    return rec ? get(*rec) : std::string();
  };
  if (id.Local) {
    if (id.Kind == 0) return from(s.LocalConstantTable);
    if (id.Kind == 1) return from(s.LocalVariableTable);
    return {};
  }
  switch (id.Kind) {
    case 0: return from(s.ConstantTable);
    case 1: return from(s.VariableTable);
    case 2: return from(s.TypeTable);
    case 3: return from(s.EnumTable);
    case 4: return from(s.DeclareTable);
    default: return {};
  }
}

}  // namespace

std::string IDRefTo(const ConsolidatedID& id) {
  return IdentifierRefsText(id, [](const auto& rec) { return rec.RefTo; });
}

std::string IDRefBy(const ConsolidatedID& id) {
  return IdentifierRefsText(id, [](const auto& rec) { return rec.RefBy; });
}

std::string IDMemberText(const ConsolidatedID& id) {
  ProjectState& s = view::State();
  if (id.Local) return {};
  if (id.Kind == 2) return view::At(s.TypeTable, id.Source) ? s.TypeTable[id.Source].MemberText : "";
  if (id.Kind == 3) return view::At(s.EnumTable, id.Source) ? s.EnumTable[id.Source].MemberText : "";
  return {};
}

std::string IDParamText(const ConsolidatedID& id) {
  ProjectState& s = view::State();
  if (id.Local || id.Kind != 4) return {};
  return view::At(s.DeclareTable, id.Source) ? s.DeclareTable[id.Source].ParamText : "";
}

std::string IDAlias(const ConsolidatedID& id) {
  ProjectState& s = view::State();
  if (id.Local || id.Kind != 4) return {};
  return view::At(s.DeclareTable, id.Source) ? s.DeclareTable[id.Source].Alias : "";
}

int32_t ResolvedEnumerations(const Enumeration& e, std::vector<std::string>& names, std::vector<int32_t>& indexes) {
  names.assign(1, std::string());
  indexes.assign(1, 0);
  RunStep("ResolvedEnumerations", [&] {
    names.resize(1);
    indexes.resize(1);
    Resolve(e, names, indexes);
  });
  return static_cast<int32_t>(indexes.size()) - 1;
}

int32_t ResolvedSubEnumerations(int32_t parentItem, const Enumeration& parent, const Enumeration& rows,
                                std::vector<std::string>& names, std::vector<int32_t>& indexes) {
  std::vector<std::string> allNames;
  std::vector<int32_t> allIndexes;
  const int32_t n = ResolvedEnumerations(rows, allNames, allIndexes);
  names.assign(1, std::string());
  indexes.assign(1, 0);
  RunStep("ResolvedSubEnumerations", [&] {
    names.resize(1);
    indexes.resize(1);
    for (int32_t i = 1; i <= n; ++i) {
      if (Belongs(parent, parent.Kind, parentItem, rows.Kind, allIndexes[static_cast<size_t>(i)]))
        Add(names, indexes, allNames[static_cast<size_t>(i)], allIndexes[static_cast<size_t>(i)]);
    }
  });
  return static_cast<int32_t>(indexes.size()) - 1;
}

int32_t ConsolidateIDs(const Enumeration& e) {
  ModuleIDs.assign(1, ConsolidatedID{});
  RunStep("ConsolidateIDs", [&] {
    ModuleIDs.resize(1);
    const bool all = Sel(e, 1);
    bool scopes[2] = {true, true};
    if (!all && Sel(e, 2) != Sel(e, 3)) {
      scopes[0] = Sel(e, 2);
      scopes[1] = Sel(e, 3);
    }
    for (int32_t kind = 0; kind <= 4; ++kind) {
      if (!all && !Sel(e, kind + 4)) continue;
      const int32_t n = ModuleKindCount(kind);
      for (int32_t i = 1; i <= n; ++i) {
        ConsolidatedID id = ModuleID(kind, i);
        if (scopes[Scope(id.Scope)]) ModuleIDs.push_back(std::move(id));
      }
    }
  });
  return static_cast<int32_t>(ModuleIDs.size()) - 1;
}

int32_t ConsolidateLocalIDs(const Enumeration& e) {
  LocalIDs.assign(1, ConsolidatedID{});
  RunStep("ConsolidateLocalIDs", [&] {
    LocalIDs.resize(1);
    const bool all = Sel(e, 1);
    for (int32_t kind = 0; kind <= 3; ++kind) {
      if (!all && !Sel(e, kind + 2)) continue;
      const int32_t n = LocalKindCount(kind);
      for (int32_t i = 1; i <= n; ++i) LocalIDs.push_back(LocalID(kind, i));
    }
  });
  return static_cast<int32_t>(LocalIDs.size()) - 1;
}

void FillOutEnumX(EnumX& x) {
  x.ControlIndex = x.FileIndex = x.ProcIndex = x.IdentifierIndex = x.UserFieldItem = 0;
  const int32_t item = x.ItemIndex;
  // A file and its first procedure.
  auto fileItem = [&x](int32_t file) {
    x.FileIndex = file;
    if (file >= 1 && file <= view::NumCodeFiles() && view::FileCount(file, pc::Procs) >= 1)
      x.ProcIndex = view::MapEntry(view::State().ProcMap, file, 1);
  };
  switch (x.Kind) {
    case ek::File: fileItem(item); break;
    case ek::FileType:
      // A file type stands for the first file of that type.
      for (int32_t i = 1; i <= view::NumFiles(); ++i)
        if (const ProjectFileRec* f = view::File(i); f && f->Kind == item) {
          fileItem(i);
          break;
        }
      break;
    case ek::ProcType:
      // A procedure type stands for the first procedure of that type.
      for (int32_t i = 1; i <= view::NumProcs(); ++i)
        if (const ProcRec* p = view::Proc(i); p && p->Kind == item) {
          x.ProcIndex = i;
          x.FileIndex = p->Component;
          break;
        }
      break;
    case ek::FileUserField:
    case ek::ProcUserField: x.UserFieldItem = item; break;
    case ek::Procedure:
      x.ProcIndex = item;
      if (const ProcRec* p = view::Proc(item)) x.FileIndex = p->Component;
      break;
    case ek::Control:
      x.ControlIndex = item;
      if (const ControlRec* c = view::Control(item)) x.FileIndex = c->Component;
      break;
    case ek::ControlType: x.ControlIndex = item; break;
    case ek::Identifier:
      x.IdentifierIndex = item;
      if (const ConsolidatedID* id = IDAt(false, item)) x.FileIndex = id->Component;
      break;
    case ek::LocalIdentifier:
      x.IdentifierIndex = item;
      if (const ConsolidatedID* id = IDAt(true, item)) {
        x.FileIndex = id->Component;
        x.ProcIndex = id->Procedure;
      }
      break;
    default: break;
  }
}

}  // namespace kelm
