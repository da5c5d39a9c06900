// The scope lookups: binary searches over the name-ordered indexes, the choice
// among declarations of one name by scope and by conditional compilation, and
// the short linear lookups. An index or table that does not hold an entry
// (an empty index before the sort, a table index out of range) never matches.
#include "analysis/lookups.h"

#include <algorithm>
#include <functional>

#include "analysis/condcomp.h"
#include "analysis/odf.h"
#include "analysis/tables.h"
#include "platform/cp1252.h"

namespace kelm {

namespace {

const std::string kNoName;

template <class Rec>
bool InTable(const std::vector<Rec>& table, int64_t i) {
  return i >= 1 && static_cast<size_t>(i) < table.size();
}

// A table seen through its name-ordered index.
template <class Rec>
struct SortedView {
  const std::vector<Rec>& table;
  const std::vector<int32_t>& index;
  int32_t count;

  SortedView(const std::vector<Rec>& t, const std::vector<int32_t>& x, int64_t limit = INT32_MAX)
      : table(t), index(x), count(static_cast<int32_t>(std::min<int64_t>(x.empty() ? 0 : int64_t(x.size()) - 1, limit))) {}
  // The table index at a position, 0 when the index holds none there.
  int32_t At(int32_t position) const {
    if (position < 1 || position > count) return 0;
    int32_t i = index[static_cast<size_t>(position)];
    return InTable(table, i) ? i : 0;
  }
  const std::string& Name(int32_t position) const {
    int32_t i = At(position);
    return i != 0 ? table[static_cast<size_t>(i)].Name : kNoName;
  }
  bool NameAt(int32_t position, const std::string& name) const {
    return cp1252::EqualsNoCase(Name(position), name);
  }

  // The position holding the name, 0 when none does. The search stops early
  // as soon as the neighbour on the side it moves to is past the name.
  int32_t Find(const std::string& name) const {
    int32_t lo = 1, hi = count;
    while (lo <= hi) {
      int32_t mid = lo + (hi - lo) / 2;
      int c = cp1252::CompareNoCase(Name(mid), name);
      if (c == 0) return mid;
      if (c > 0) {
        if (mid == 1) return 0;
        hi = mid - 1;
        if (cp1252::CompareNoCase(Name(hi), name) < 0) return 0;
      } else {
        if (mid == count) return 0;
        lo = mid + 1;
        if (cp1252::CompareNoCase(Name(lo), name) > 0) return 0;
      }
    }
    return 0;
  }

  // The run of the name found at position: back to its first position, then
  // dup further positions (cut at the end of the index).
  void Run(int32_t position, int32_t dup, const std::string& name, int32_t& first, int32_t& last) const {
    first = position;
    while (first > 1 && NameAt(first - 1, name)) --first;
    last = static_cast<int32_t>(std::min<int64_t>(int64_t{first} + dup, count));
  }
};

// What the choices need to know of an entry (by table index).
struct Traits {
  std::function<int32_t(int32_t)> component;
  std::function<bool(int32_t)> isPublic;
  std::function<int32_t(int32_t)> condition;
  std::function<int32_t(int32_t)> dupCount;
};

// Which entries a look-up may find (by table index).
using LookupAdmits = std::function<bool(int32_t)>;

// The first declaration of the name found at position, in name order, that admit accepts.
template <class Rec>
int32_t FirstAdmittedEntry(const SortedView<Rec>& v, int32_t position, const std::string& name, const Traits& t,
                      const LookupAdmits& admit) {
  int32_t e = v.At(position);
  if (e == 0) return 0;
  int32_t first = 0, last = 0;
  v.Run(position, std::max(t.dupCount(e), 0), name, first, last);
  for (int32_t q = first; q <= last; ++q)
    if (int32_t k = v.At(q); k != 0 && admit(k)) return k;
  return 0;
}

// The choice by scope among the declarations of the name found at position
// that admit accepts.
template <class Rec>
int32_t ScopedChoice(const SortedView<Rec>& v, int32_t position, const std::string& name, int32_t component,
                     const Traits& t, const LookupAdmits& admit) {
  int32_t e = v.At(position);
  if (e == 0) return 0;
  int32_t dup = t.dupCount(e);
  if (dup <= 0) return admit(e) ? e : 0;
  int32_t first = 0, last = 0;
  v.Run(position, dup, name, first, last);
  int32_t conditioned = 0, publics = 0, lastPublic = 0, lastOwnPublic = 0;
  for (int32_t q = first; q <= last; ++q) {
    int32_t k = v.At(q);
    if (k == 0 || !admit(k)) continue;
    bool pub = t.isPublic(k);
    if (t.component(k) == component && !pub) return k;
    if (t.condition(k) != 0) ++conditioned;
    if (pub) {
      ++publics;
      lastPublic = k;
      if (t.component(k) == component) lastOwnPublic = k;
    }
  }
  if (publics == 0) return 0;
  // Two or more public declarations that are not alternatives of each other.
  if (publics > conditioned + 1) return lastOwnPublic;
  return lastPublic;
}

// The choice by conditional compilation among the declarations of the name
// found at position that admit accepts, for a caller under condition.
template <class Rec>
int32_t ConditionalChoice(const SortedView<Rec>& v, int32_t position, const std::string& name, int32_t component,
                          int32_t condition, const Traits& t, bool lastPublicAlways, const LookupAdmits& admit) {
  int32_t e = v.At(position);
  if (e == 0) return 0;
  int32_t dup = t.dupCount(e);
  if (dup <= 0) return admit(e) ? e : 0;
  int32_t first = 0, last = 0;
  v.Run(position, dup, name, first, last);
  int32_t firstCompatible = 0, publics = 0, lastPublic = 0, ownPublic = 0;
  bool lastPublicCompatible = false, ownPublicCompatible = false;
  for (int32_t q = first; q <= last; ++q) {
    int32_t k = v.At(q);
    if (k == 0 || !admit(k)) continue;
    bool compatible = EquivCompilation(t.condition(k), condition) != 0;
    bool pub = t.isPublic(k);
    if (compatible && firstCompatible == 0) firstCompatible = k;
    if (t.component(k) == component && !pub && compatible) return k;
    if (pub) {
      ++publics;
      lastPublic = k;
      lastPublicCompatible = compatible;
      if (t.component(k) == component) {
        ownPublic = k;
        ownPublicCompatible = compatible;
      }
    }
  }
  if ((publics == 1 || (lastPublicAlways && publics > 0)) && lastPublicCompatible) return lastPublic;
  if (publics > 1 && ownPublic != 0 && ownPublicCompatible) return ownPublic;
  return firstCompatible;
}

// Traits of a table whose records carry Component, Public, CondBlock and DupCount.
template <class Rec>
Traits PlainTraits(const std::vector<Rec>& table) {
  auto rec = [&table](int32_t i) -> const Rec& { return table[static_cast<size_t>(i)]; };
  return Traits{[rec](int32_t i) { return int32_t{rec(i).Component}; },
                [rec](int32_t i) { return rec(i).Public != 0; },
                [rec](int32_t i) { return int32_t{rec(i).CondBlock}; },
                [rec](int32_t i) { return rec(i).DupCount; }};
}

int32_t FileKindOf(int32_t component) {
  return component >= 0 && static_cast<size_t>(component) < ProjectFileKinds.size()
             ? ProjectFileKinds[static_cast<size_t>(component)]
             : 0;
}

// What a reach from component admits, given the traits of the table; global:
// how a public declaration of the kind is seen outside its component (true:
// from everywhere, as public enums are; false: only from standard modules).
LookupAdmits AdmittedBy(Reach reach, int32_t component, const Traits& t, bool everywhere = false) {
  switch (reach) {
    case Reach::Own:
      return [&t, component](int32_t i) { return t.component(i) == component; };
    case Reach::Global:
      return [&t, everywhere](int32_t i) {
        return t.isPublic(i) && (everywhere || !IsObjectModuleKind(FileKindOf(t.component(i))));
      };
    case Reach::Member:
      return [&t, component](int32_t i) { return t.component(i) == component && t.isPublic(i); };
    case Reach::Object:
      return [&t](int32_t i) { return t.isPublic(i) && IsObjectModuleKind(FileKindOf(t.component(i))); };
    case Reach::Visible:
      break;
  }
  return [](int32_t) { return true; };
}

// The look-up done by choose for the reach: Visible tries the component's own
// declarations, then the global ones.
template <class Choose>
int32_t ReachingChoice(Reach reach, Choose&& choose) {
  if (reach != Reach::Visible) return choose(reach);
  if (int32_t own = choose(Reach::Own)) return own;
  return choose(Reach::Global);
}

// The first of count entries from first on whose name is the name, 0 when none.
template <class Rec>
int32_t FindInRange(const std::vector<Rec>& table, int64_t first, int64_t count, const std::string& name) {
  if (first < 1 || count <= 0) return 0;
  int64_t end = std::min<int64_t>(first + count, static_cast<int64_t>(table.size()));
  for (int64_t i = first; i < end; ++i)
    if (cp1252::EqualsNoCase(table[static_cast<size_t>(i)].Name, name)) return static_cast<int32_t>(i);
  return 0;
}

}  // namespace

bool IsObjectModuleKind(int32_t fileKind) { return fileKind >= fk::Form && fileKind <= fk::Class; }

int32_t IsConstant(const std::string& name, int32_t component, Reach reach) {
  SortedView<ConstRec> v(ConstantTable, SortedConstants);
  int32_t p = v.Find(name);
  if (p == 0) return 0;
  const Traits t = PlainTraits(ConstantTable);
  return ReachingChoice(reach, [&](Reach r) { return ScopedChoice(v, p, name, component, t, AdmittedBy(r, component, t)); });
}

int32_t IsType(const std::string& name, int32_t component) {
  SortedView<UdtRec> v(TypeTable, SortedTypes);
  int32_t p = v.Find(name);
  if (p == 0) return 0;
  const Traits t = PlainTraits(TypeTable);
  // A type is seen where it is declared and, when public, everywhere.
  return ScopedChoice(v, p, name, component, t,
                      [&t, component](int32_t i) { return t.isPublic(i) || t.component(i) == component; });
}

int32_t IsVariable(const std::string& name, int32_t component, Reach reach) {
  SortedView<VarRec> v(VariableTable, SortedVariables);
  int32_t p = v.Find(name);
  if (p == 0) return 0;
  if (component == 0 && reach != Reach::Object) return v.At(p);
  const Traits t = PlainTraits(VariableTable);
  if (reach == Reach::Object) return FirstAdmittedEntry(v, p, name, t, AdmittedBy(reach, component, t));
  return ReachingChoice(reach, [&](Reach r) { return ScopedChoice(v, p, name, component, t, AdmittedBy(r, component, t)); });
}

int32_t IsDeclare(const std::string& name, int32_t component, int32_t condition, Reach reach) {
  SortedView<DeclareRec> v(DeclareTable, SortedDeclares);
  int32_t p = v.Find(name);
  if (p == 0) return 0;
  const Traits t = PlainTraits(DeclareTable);
  return ReachingChoice(reach, [&](Reach r) {
    return ConditionalChoice(v, p, name, component, condition, t, ProcessingProject.VBVersion == 3,
                             AdmittedBy(r, component, t));
  });
}

int32_t IsProcedure(const std::string& name, int32_t component, int32_t condition, Reach reach) {
  SortedView<ProcRec> v(ProcTable, SortedProcs);
  int32_t p = v.Find(name);
  if (p == 0) return 0;
  if (component == 0 && reach != Reach::Object) return v.At(p);
  Traits t = PlainTraits(ProcTable);
  t.isPublic = [](int32_t i) {
    const ProcRec& r = ProcTable[static_cast<size_t>(i)];
    return r.Public != 0 || r.Friend != 0;
  };
  if (reach == Reach::Object) return FirstAdmittedEntry(v, p, name, t, AdmittedBy(reach, component, t));
  return ReachingChoice(reach, [&](Reach r) {
    return ConditionalChoice(v, p, name, component, condition, t, false, AdmittedBy(r, component, t));
  });
}

int32_t IsEnum(const std::string& name, int32_t component, Reach reach) {
  if (reach == Reach::Visible) {
    if (int32_t own = IsEnum(name, component, Reach::Own)) return own;
    return IsEnum(name, component, Reach::Global);
  }
  // Public enums are seen from every component.
  auto visible = [component, reach](int32_t i) {
    const UdtRec& e = EnumTable[static_cast<size_t>(i)];
    switch (reach) {
      case Reach::Own: return e.Component == component;
      case Reach::Member: return e.Component == component && e.Public != 0;
      case Reach::Object: return e.Public != 0 && IsObjectModuleKind(FileKindOf(e.Component));
      default: return e.Public != 0;
    }
  };
  // The first in table order: through the index while it is in step with the
  // table (the lowest table index of the name's run), else a walk of the table.
  if (!EnumTable.empty() && SortedEnums.size() == EnumTable.size()) {
    SortedView<UdtRec> v(EnumTable, SortedEnums);
    int32_t p = v.Find(name);
    if (p == 0) return 0;
    int32_t best = 0;
    auto consider = [&](int32_t q) {
      int32_t k = v.At(q);
      if (k != 0 && (best == 0 || k < best) && visible(k)) best = k;
    };
    for (int32_t q = p; q >= 1 && v.NameAt(q, name); --q) consider(q);
    for (int32_t q = p + 1; q <= v.count && v.NameAt(q, name); ++q) consider(q);
    return best;
  }
  for (size_t i = 1; i < EnumTable.size(); ++i)
    if (cp1252::EqualsNoCase(EnumTable[i].Name, name) && visible(static_cast<int32_t>(i))) return static_cast<int32_t>(i);
  return 0;
}

int32_t IsEnumMember(const std::string& name, int32_t enumIndex, int32_t component, Reach reach) {
  if (name.find('.') != std::string::npos) return 0;
  if (enumIndex != 0) {
    if (!InTable(EnumTable, enumIndex)) return 0;
    const UdtRec& e = EnumTable[static_cast<size_t>(enumIndex)];
    return FindInRange(EnumMemberTable, e.FirstMember, e.MemberCount, name);
  }
  SortedView<EnumMemberRec> v(EnumMemberTable, SortedEnumMembers);
  int32_t p = v.Find(name);
  if (p == 0) return 0;
  // A member has the scope of its enum.
  auto owner = [](int32_t i) -> const UdtRec* {
    int32_t o = EnumMemberTable[static_cast<size_t>(i)].Owner;
    return InTable(EnumTable, o) ? &EnumTable[static_cast<size_t>(o)] : nullptr;
  };
  Traits t{[owner](int32_t i) { const UdtRec* e = owner(i); return e ? int32_t{e->Component} : 0; },
           [owner](int32_t i) { const UdtRec* e = owner(i); return e && e->Public != 0; },
           [](int32_t i) { return int32_t{EnumMemberTable[static_cast<size_t>(i)].CondBlock}; },
           [](int32_t i) { return EnumMemberTable[static_cast<size_t>(i)].DupCount; }};
  // The members of public enums are seen from every component.
  return ReachingChoice(reach, [&](Reach r) {
    return ScopedChoice(v, p, name, component, t, AdmittedBy(r, component, t, true));
  });
}

int32_t IsTypeMember(const std::string& name, int32_t typeIndex) {
  if (!InTable(TypeTable, typeIndex)) return 0;
  const UdtRec& t = TypeTable[static_cast<size_t>(typeIndex)];
  return FindInRange(TypeMemberTable, t.FirstMember, t.MemberCount, name);
}

int32_t IsControl(const std::string& name, int32_t component) {
  SortedView<ControlRec> v(ControlTable, SortedControls);
  int32_t p = v.Find(name);
  if (p == 0) return 0;
  if (component == 0) return v.At(p);
  auto mine = [&](int32_t q) {
    int32_t k = v.At(q);
    return k != 0 && ControlTable[static_cast<size_t>(k)].Component == component ? k : 0;
  };
  for (int32_t q = p; q >= 1 && v.NameAt(q, name); --q)
    if (int32_t k = mine(q)) return k;
  for (int32_t q = p + 1; q <= v.count && v.NameAt(q, name); ++q)
    if (int32_t k = mine(q)) return k;
  return 0;
}

int32_t IsComponentName(const std::string& name) {
  SortedView<ComponentNameRec> v(ComponentNameTable, SortedComponents);
  return v.At(v.Find(name));
}

int32_t IsEvent(const std::string& name, int32_t first, int32_t count) {
  return FindInRange(EventTable, first, count, name);
}

int32_t IsDesignerObject(const std::string& name, int32_t component) {
  if (FileKindOf(component) != fk::Designer) return 0;
  auto matches = [&](size_t i) {
    DesignerObjectRec& o = DesignerObjectTable[i];
    return o.Component == component && cp1252::EqualsNoCase(o.Name.empty() ? o.Tag : o.Name, name);
  };
  auto use = [](size_t i) {
    ++DesignerObjectTable[i].UseCount;
    return static_cast<int32_t>(i);
  };
  // The component's objects in table order: its row of the per-file map when
  // the scan left one, else the whole table.
  if (static_cast<size_t>(component) < DesignerObjectMap.size()) {
    for (size_t n = 1; n < DesignerObjectMap[static_cast<size_t>(component)].size(); ++n) {
      int32_t i = DesignerObjectMap[static_cast<size_t>(component)][n];
      if (i == 0) break;
      if (InTable(DesignerObjectTable, i) && matches(static_cast<size_t>(i))) return use(static_cast<size_t>(i));
    }
    return 0;
  }
  for (size_t i = 1; i < DesignerObjectTable.size(); ++i)
    if (matches(i)) return use(i);
  return 0;
}

int32_t IsExternalTypeName(const std::string& name) {
  int64_t count = std::min<int64_t>(ExternalTypeCount, static_cast<int64_t>(ExternalTypeTable.size()) - 1);
  return FindInRange(ExternalTypeTable, 1, count, name);
}

int32_t IsOLEName(const std::string& name, int32_t& kind) {
  int32_t library = 0;
  int64_t libraries = std::min<int64_t>(NumODFs, static_cast<int64_t>(ODFCatalog.size()) - 1);
  for (int64_t i = 1; i <= libraries; ++i) {
    const ODFCatalogRec& c = ODFCatalog[static_cast<size_t>(i)];
    if (NamesLibrary(c, name)) library = static_cast<int32_t>(i);
  }
  struct Table {
    const std::vector<OLEMemberRec>& table;
    const std::vector<int32_t>& index;
    int32_t count;
    int32_t kind;
  };
  const Table tables[] = {
      {OLECoClassTable, OLECoClassIndex, NumOLECoClasses, olekind::CoClass},
      {OLEDispinterfaceTable, OLEDispinterfaceIndex, NumOLEDispinterfaces, olekind::Dispinterface},
      {OLEConstantGroupTable, OLEConstantGroupIndex, NumOLEConstantGroups, olekind::ConstantGroup},
      {OLEConstantTable, OLEConstantIndex, NumOLEConstants, olekind::Constant},
      {OLEProcedureTable, OLEProcedureIndex, NumOLEProcedures, olekind::Procedure},
  };
  for (const Table& t : tables) {
    SortedView<OLEMemberRec> v(t.table, t.index, t.count);
    if (int32_t i = v.At(v.Find(name))) {
      kind = t.kind;
      return i;
    }
  }
  if (library != 0) kind = olekind::Library;
  return library;
}

}  // namespace kelm
