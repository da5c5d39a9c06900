#include "analysis/resolve.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/condcomp.h"
#include "analysis/lookups.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/shell.h"
#include "core/status.h"
#include "core/utility.h"
#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/message_text.h"
#include "platform/paths.h"

namespace kelm {
namespace {

const std::string kResolveReferences = "ResolveReferences";
const std::string kResolveOLEReferences = "ResolveOLEReferences";
// Part of the name of an Object or Reference entry whose library was not found.
constexpr std::string_view kUnresolvedMark = "Unresolved: ";

// The entry at an index read from the tables; error 9 when the table has none there.
template <class T>
T& At(std::vector<T>& table, int64_t index) {
  if (index < 0 || static_cast<uint64_t>(index) >= table.size()) Raise(err::kSubscriptOutOfRange);
  return table[static_cast<size_t>(index)];
}
template <class T>
const T& At(const std::vector<T>& table, int64_t index) {
  return At(const_cast<std::vector<T>&>(table), index);
}

// A count of entries 1..count held to the entries a 1-based table has.
int32_t Held(int32_t count, size_t tableSize) {
  const int64_t last = tableSize == 0 ? 0 : static_cast<int64_t>(tableSize) - 1;
  return static_cast<int32_t>(std::clamp<int64_t>(count, 0, last));
}

// Runs body(i) for i = 1 to n as steps of procedure under the error routine:
// Retry runs body(i) again, Ignore goes on with i + 1. False after an Abort.
bool RunEach(const std::string& procedure, int32_t n, const std::function<void(int32_t)>& body) {
  int32_t i = 1;
  while (i <= n) {
    if (!RunStep(procedure, [&] {
          for (; i <= n; ++i) body(i);
        }))
      return false;
    ++i;  // past the entry whose fault was ignored (or past n)
  }
  return true;
}

// Sum of two use counts; error 6 when it does not fit a Long.
int32_t AddCounts(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min()) Raise(err::kOverflow);
  return static_cast<int32_t>(sum);
}

// The text of a ProgID up to its first ".".
std::string_view ProgIDPrefix(const std::string& progID) {
  return std::string_view(progID).substr(0, progID.find('.'));
}

bool Contains(const std::string& text, std::string_view part) {
  return cp1252::FindNoCase(text, part) != std::string::npos;
}

using cp1252::StartsWithNoCase;

// ---------------------------------------------------------------------------
// File references.

// Whether the n-th item (1..count) of file in map has a use.
template <class Used>
bool AnyUsed(const FileMap& map, int32_t file, int32_t count, Used used) {
  for (int32_t n = 1; n <= count; ++n)
    if (used(At(At(map, file), n))) return true;
  return false;
}

bool FileHasUse(int32_t i, const ProjectFileRec& f) {
  auto uses = [](auto& table) { return [&table](int32_t index) { return At(table, index).UseCount != 0; }; };
  return AnyUsed(ConstantMap, i, f.Counts[pc::Constants], uses(ConstantTable)) ||
         AnyUsed(VariableMap, i, f.Counts[pc::Variables], uses(VariableTable)) ||
         AnyUsed(TypeMap, i, f.Counts[pc::Types], uses(TypeTable)) ||
         AnyUsed(DeclareMap, i, f.Counts[pc::Declares], uses(DeclareTable)) ||
         AnyUsed(DesignerObjectMap, i, f.Counts[pc::DesignerObjects], uses(DesignerObjectTable)) ||
         AnyUsed(EnumMap, i, f.Counts[pc::Enums], uses(EnumTable)) ||
         AnyUsed(EventMap, i, f.Counts[pc::Events], uses(EventTable)) ||
         AnyUsed(ProcMap, i, f.Counts[pc::Procs], [](int32_t index) { return At(ProcTable, index).Referenced != 0; });
}

// ---------------------------------------------------------------------------
// Reference marks shared among declarations of one name.

// The progress of ResolveReferences over its tables.
class Progress {
 public:
  explicit Progress(int64_t total) : total_(total) {}
  // A new table of count entries begins.
  void Table(int32_t count) { step_ = DisplayUpdating != 0 ? ProgressStep(count) : 1; }
  // The current table is at position p.
  void At(int32_t p) {
    const int64_t done = base_ + p;
    if (DisplayUpdating != 0 && total_ > 0 && (done % step_ == 0 || done == total_))
      StatusComplete(PercentText(static_cast<double>(done) / static_cast<double>(total_)));
  }
  void Finished(int32_t count) { base_ += count; }

 private:
  int64_t total_;
  int64_t base_ = 0;
  int32_t step_ = 1;
};

// True when two declarations of one name are alternatives of one item: both
// of one component, or both public in standard modules (where a name of the
// one is a name of the other), under conditions that exclude each other.
bool AreAlternatives(bool public1, int32_t component1, int32_t condition1, bool public2, int32_t component2,
                  int32_t condition2) {
  auto global = [](bool isPublic, int32_t component) {
    const int32_t kind = component >= 0 && static_cast<size_t>(component) < ProjectFileKinds.size()
                             ? ProjectFileKinds[static_cast<size_t>(component)]
                             : 0;
    return isPublic && !IsObjectModuleKind(kind);
  };
  if (component1 != component2 && !(global(public1, component1) && global(public2, component2))) return false;
  return condition1 != condition2 && EquivCompilation(condition1, condition2) == 0;
}

// One declaration of a run of equal names.
struct Candidate {
  int32_t index = 0;
  bool isPublic = false;
  int32_t component = 0;
  int32_t condBlock = 0;
  int32_t value = 0;  // Referenced of a procedure, UseCount of the other kinds
  bool marked = false;
  // The RefBy list the candidate holds: its own, or the one it received. It
  // always points at the list of an entry that was used before the run, which
  // the run never writes.
  const std::string* refBy = nullptr;
};

// Shares the reference values of the run of equal names at sorted positions
// first..last: an unused declaration takes the value and RefBy list of a used
// one of which it is an alternative.
template <class Rec, class Value, class IsPublic>
void ShareRunMarks(std::vector<Rec>& table, std::vector<int32_t>& sorted, int32_t first, int32_t last, Value value,
                   IsPublic isPublic, std::vector<Candidate>& run) {
  run.clear();
  int32_t used = 0;
  for (int32_t p = first; p <= last; ++p) {
    const int32_t i = At(sorted, p);
    Rec& e = At(table, i);
    run.push_back({i, isPublic(e), e.Component, e.CondBlock, value(e), false, &e.RefBy});
    if (run.back().value != 0) ++used;
  }
  const int32_t size = static_cast<int32_t>(run.size());
  if (used == 0 || used >= size) return;
  for (size_t x = 0; x < run.size() && used < size; ++x) {
    if (run[x].value == 0) continue;
    for (size_t y = 0; y < run.size() && used < size; ++y) {
      Candidate& to = run[y];
      const Candidate& from = run[x];
      if (to.value != 0) continue;
      if (AreAlternatives(from.isPublic, from.component, from.condBlock, to.isPublic, to.component, to.condBlock)) {
        to.value = from.value;
        to.refBy = from.refBy;
        to.marked = true;
        ++used;
      }
    }
  }
  for (const Candidate& c : run) {
    if (!c.marked) continue;
    Rec& e = table[static_cast<size_t>(c.index)];
    value(e) = c.value;
    e.RefBy = *c.refBy;
  }
}

// Pass 1 over one table in name order. False after an Abort.
template <class Rec, class Value, class IsPublic>
bool SharePass(const char* label, std::vector<Rec>& table, std::vector<int32_t>& sorted, int32_t count,
               Progress& progress, Value value, IsPublic isPublic) {
  StatusFile(label);
  progress.Table(count);
  const int32_t n = Held(count, sorted.size());
  std::vector<Candidate> run;
  int32_t p = 1;
  int32_t next = 1;
  while (p <= n) {
    if (!RunStep(kResolveReferences, [&] {
          for (; p <= n; p = next) {
            next = p + 1;
            progress.At(p);
            const int32_t dup = At(table, At(sorted, p)).DupCount;
            if (dup <= 0) continue;
            const int32_t last = static_cast<int32_t>(std::min<int64_t>(int64_t{p} + dup, n));
            next = last + 1;
            ShareRunMarks(table, sorted, p, last, value, isPublic, run);
          }
        }))
      return false;
    p = next;  // after the run whose fault was ignored (or past n)
  }
  progress.Finished(count);
  return true;
}

int32_t& ProcValue(ProcRec& e) { return e.Referenced; }
template <class Rec>
int32_t& UseCountOf(Rec& e) {
  return e.UseCount;
}
// A Friend procedure is not public here.
bool ProcIsPublic(const ProcRec& e) { return e.Public != 0 && e.Friend == 0; }
template <class Rec>
bool IsPublicRec(const Rec& e) {
  return e.Public != 0;
}

// The entries of a table by folded name, to find the alternative of a
// declaration of another table.
class AlternativeDeclarations {
 public:
  template <class Rec>
  AlternativeDeclarations(const std::vector<Rec>& table, int32_t count) {
    const int32_t n = Held(count, table.size());
    for (int32_t i = 1; i <= n; ++i) byName_[cp1252::LowerCase(table[static_cast<size_t>(i)].Name)].push_back(i);
  }
  // The first entry of the name that is an alternative of the declaration given, 0 for none.
  template <class Rec>
  int32_t Find(const std::vector<Rec>& table, const std::string& name, bool isPublic, int32_t component,
               int32_t condition) const {
    auto it = byName_.find(cp1252::LowerCase(name));
    if (it == byName_.end()) return 0;
    for (int32_t i : it->second) {
      const Rec& e = table[static_cast<size_t>(i)];
      if (AreAlternatives(isPublic, component, condition, PublicOf(e), e.Component, e.CondBlock)) return i;
    }
    return 0;
  }

 private:
  static bool PublicOf(const ProcRec& e) { return ProcIsPublic(e); }
  static bool PublicOf(const DeclareRec& e) { return e.Public != 0; }
  std::unordered_map<std::string, std::vector<int32_t>> byName_;
};

// Appends the codes of a member's RefBy list to its enum's list, by whole
// codes while the list is short of kXRefCap, then XRefFullMarker once; so the
// joined list keeps within what the VB data file can store.
void AppendMemberReferences(const std::string& codes, std::string& list) {
  if (list.size() + codes.size() <= kXRefCap) {
    list += codes;
    return;
  }
  for (size_t k = 0; k < codes.size(); k += 3) {
    if (list.size() >= kXRefCap) {
      const bool marked = list.size() >= XRefFullMarker.size() &&
                          list.compare(list.size() - XRefFullMarker.size(), XRefFullMarker.size(), XRefFullMarker) == 0;
      if (!marked) list += XRefFullMarker;
      return;
    }
    list.append(codes, k, 3);
  }
}

// ---------------------------------------------------------------------------
// OLE references.

struct OLETableSpan {
  std::vector<OLEMemberRec>* table;
  int32_t count;
};

// The five type-library tables in the order of the kinds 1 to 5.
std::array<OLETableSpan, 5> OLETables() {
  return {{{&OLECoClassTable, Held(NumOLECoClasses, OLECoClassTable.size())},
           {&OLEDispinterfaceTable, Held(NumOLEDispinterfaces, OLEDispinterfaceTable.size())},
           {&OLEConstantGroupTable, Held(NumOLEConstantGroups, OLEConstantGroupTable.size())},
           {&OLEConstantTable, Held(NumOLEConstants, OLEConstantTable.size())},
           {&OLEProcedureTable, Held(NumOLEProcedures, OLEProcedureTable.size())}}};
}

// Every entry of a run of equal names, in load order, gets the run's total use count.
void ShareRunCounts(OLETableSpan t) {
  std::vector<OLEMemberRec>& e = *t.table;
  int32_t p = 1;
  while (p <= t.count) {
    int32_t q = p;
    while (q < t.count && cp1252::EqualsNoCase(e[static_cast<size_t>(q) + 1].Name, e[static_cast<size_t>(p)].Name)) ++q;
    if (q > p) {
      int32_t sum = 0;
      for (int32_t k = p; k <= q; ++k) sum = AddCounts(sum, e[static_cast<size_t>(k)].UseCount);
      for (int32_t k = p; k <= q; ++k) e[static_cast<size_t>(k)].UseCount = sum;
    }
    p = q + 1;
  }
}

// A control class counts as a use of a loaded library's coclass, or marks the
// objects whose ProgID it begins with.
void ResolveControlClass(const std::string& name, int32_t objectCount) {
  const size_t dot = name.find('.');
  const std::string_view prefix =
      dot == std::string::npos || dot == 0 ? std::string_view(name) : std::string_view(name).substr(0, dot);
  if (cp1252::EqualsNoCase(prefix, "VB") || cp1252::EqualsNoCase(prefix, "VBA")) return;
  const std::string rest = dot == std::string::npos ? name : name.substr(dot + 1);
  const int32_t libraries = Held(NumODFs, ODFCatalog.size());
  for (int32_t c = 1; c <= libraries; ++c) {
    const ODFCatalogRec& lib = ODFCatalog[static_cast<size_t>(c)];
    if (lib.Loaded == 0 || lib.TypeLib.empty() || !StartsWithNoCase(prefix, lib.TypeLib)) continue;
    int32_t kind = -1;
    const int32_t k = IsOLEName(rest, kind);
    if (k != 0 && kind == olekind::CoClass) {
      At(OLECoClassTable, k).UseCount = AddCounts(At(OLECoClassTable, k).UseCount, 1);
      return;
    }
    break;  // every library the prefix names gives the same answer
  }
  for (int32_t o = 1; o <= objectCount; ++o) {
    OLERefRec& object = ObjectRefs[static_cast<size_t>(o)];
    const std::string q(ProgIDPrefix(object.ProgID));
    if (cp1252::EqualsNoCase(q, prefix) || cp1252::EqualsNoCase(q + "Ctl", prefix)) object.Referenced = -1;
  }
}

// For each object (linked > 0) and reference (linked < 0): whether a library
// linked to it has an entry with a use.
void LinkedLibrariesInUse(int32_t objectCount, int32_t referenceCount, std::vector<char>& objects,
                          std::vector<char>& references) {
  const int32_t libraries = Held(NumODFs, ODFCatalog.size());
  std::vector<char> used(static_cast<size_t>(libraries) + 1, 0);
  for (const OLETableSpan& t : OLETables())
    for (int32_t p = 1; p <= t.count; ++p) {
      const OLEMemberRec& e = (*t.table)[static_cast<size_t>(p)];
      if (e.UseCount != 0 && e.ODFIndex >= 1 && e.ODFIndex <= libraries) used[static_cast<size_t>(e.ODFIndex)] = 1;
    }
  objects.assign(static_cast<size_t>(objectCount) + 1, 0);
  references.assign(static_cast<size_t>(referenceCount) + 1, 0);
  for (int32_t c = 1; c <= libraries; ++c) {
    if (!used[static_cast<size_t>(c)]) continue;
    const int64_t link = ODFCatalog[static_cast<size_t>(c)].Link;
    if (link >= 1 && link <= objectCount) objects[static_cast<size_t>(link)] = 1;
    if (link <= -1 && -link <= referenceCount) references[static_cast<size_t>(-link)] = 1;
  }
}

// Each used entry of from (1..fromCount) marks the first entry of to
// (1..toCount) with its name. False after an Abort.
bool MarkPartners(const std::vector<OLERefRec>& from, int32_t fromCount, std::vector<OLERefRec>& to,
                  int32_t toCount) {
  return RunEach(kResolveOLEReferences, fromCount, [&](int32_t i) {
    const OLERefRec& used = from[static_cast<size_t>(i)];
    if (used.Referenced == 0) return;
    for (int32_t k = 1; k <= toCount; ++k) {
      OLERefRec& partner = to[static_cast<size_t>(k)];
      if (cp1252::EqualsNoCase(partner.Name, used.Name)) {
        partner.Referenced = -1;
        return;
      }
    }
  });
}

}  // namespace

void ResolveFileReferences(VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  StatusAction("Resolving File References");
  const int32_t n = Held(project.FileCount, files.size());
  for (int32_t i = 1; i <= n; ++i) {
    ProjectFileRec& f = files[static_cast<size_t>(i)];
    StatusFile(platform::PathInMessage(f.File.NameExt));
    if (i <= project.CodeFileCount && f.Referenced == 0 && f.IsStartup == 0) {
      if (FileHasUse(i, f)) f.Referenced = -1;
    } else {
      f.Referenced = -1;
    }
    if (DisplayUpdating != 0) StatusComplete(PercentText(static_cast<double>(i) / n));
  }
}

void ResolveReferences(VBProjectRec& project) {
  StatusAction("Resolving References");
  const auto& c = project.Counts;
  Progress progress(2 * int64_t{c[pc::Procs]} + c[pc::Variables] + c[pc::Constants] + 2 * int64_t{c[pc::Declares]} +
                    c[pc::Types]);
  if (!SharePass("Procedures", ProcTable, SortedProcs, c[pc::Procs], progress, ProcValue, ProcIsPublic) ||
      !SharePass("Variables", VariableTable, SortedVariables, c[pc::Variables], progress, UseCountOf<VarRec>,
                 IsPublicRec<VarRec>) ||
      !SharePass("Constants", ConstantTable, SortedConstants, c[pc::Constants], progress, UseCountOf<ConstRec>,
                 IsPublicRec<ConstRec>) ||
      !SharePass("Declares", DeclareTable, SortedDeclares, c[pc::Declares], progress, UseCountOf<DeclareRec>,
                 IsPublicRec<DeclareRec>) ||
      !SharePass("Types", TypeTable, SortedTypes, c[pc::Types], progress, UseCountOf<UdtRec>, IsPublicRec<UdtRec>))
    return;

  // A used procedure gives its mark to the unused Declare of its name that is
  // its alternative, and back.
  const AlternativeDeclarations declares(DeclareTable, c[pc::Declares]);
  const AlternativeDeclarations procs(ProcTable, c[pc::Procs]);
  StatusFile("Procedures, Pass 2");
  progress.Table(c[pc::Procs]);
  if (!RunEach(kResolveReferences, Held(c[pc::Procs], ProcTable.size()), [&](int32_t i) {
        progress.At(i);
        const ProcRec& p = ProcTable[static_cast<size_t>(i)];
        if (p.Referenced == 0) return;
        const int32_t d = declares.Find(DeclareTable, p.Name, ProcIsPublic(p), p.Component, p.CondBlock);
        if (d != 0 && At(DeclareTable, d).UseCount == 0) DeclareTable[static_cast<size_t>(d)].UseCount = p.Referenced;
      }))
    return;
  progress.Finished(c[pc::Procs]);
  StatusFile("Declares, Pass 2");
  progress.Table(c[pc::Declares]);
  if (!RunEach(kResolveReferences, Held(c[pc::Declares], DeclareTable.size()), [&](int32_t i) {
        progress.At(i);
        const DeclareRec& d = DeclareTable[static_cast<size_t>(i)];
        if (d.UseCount == 0) return;
        const int32_t q = procs.Find(ProcTable, d.Name, d.Public != 0, d.Component, d.CondBlock);
        if (q != 0 && At(ProcTable, q).Referenced == 0) ProcTable[static_cast<size_t>(q)].Referenced = d.UseCount;
      }))
    return;

  // The uses of enum members count for their enum.
  StatusFile("Enums");
  if (!RunEach(kResolveReferences, Held(c[pc::EnumMembers], EnumMemberTable.size()), [&](int32_t i) {
        const EnumMemberRec& m = EnumMemberTable[static_cast<size_t>(i)];
        UdtRec& e = At(EnumTable, m.Owner);
        e.UseCount = AddCounts(e.UseCount, m.UseCount);
        AppendMemberReferences(m.RefBy, e.RefBy);
      }))
    return;
  StatusFile("");
  ResolveOLEReferences(project);
}

void ResolveOLEReferences(VBProjectRec& project) {
  StatusAction("Resolving OLE References");
  const int32_t objectCount = Held(project.ObjectCount, ObjectRefs.size());
  const int32_t referenceCount = Held(project.ReferenceCount, ReferenceRefs.size());
  const int32_t externalCount = Held(ExternalTypeCount, ExternalTypeTable.size());
  const std::array<OLETableSpan, 5> tables = OLETables();

  // The project's unresolved type names that name type-library items.
  if (!RunEach(kResolveOLEReferences, externalCount, [&](int32_t i) {
        int32_t kind = -1;
        const int32_t k = IsOLEName(ExternalTypeTable[static_cast<size_t>(i)].Name, kind);
        if (k == 0 || kind < olekind::CoClass || kind > olekind::Procedure) return;
        OLEMemberRec& e = At(*tables[static_cast<size_t>(kind) - 1].table, k);
        e.UseCount = AddCounts(e.UseCount, 1);
      }))
    return;
  // Entries of one name loaded from several libraries share their uses.
  for (const OLETableSpan& t : tables)
    if (!RunStep(kResolveOLEReferences, [&] { ShareRunCounts(t); })) return;
  // Control classes.
  if (!RunEach(kResolveOLEReferences, Held(project.Counts[pc::ControlClasses], ControlClassTable.size()),
               [&](int32_t i) { ResolveControlClass(ControlClassTable[static_cast<size_t>(i)].Name, objectCount); }))
    return;
  // Objects and references whose library is in use, or that name an unresolved type.
  std::vector<char> objectLinked, referenceLinked;
  if (!RunStep(kResolveOLEReferences,
               [&] { LinkedLibrariesInUse(objectCount, referenceCount, objectLinked, referenceLinked); }))
    return;
  if (!RunEach(kResolveOLEReferences, objectCount, [&](int32_t o) {
        OLERefRec& object = ObjectRefs[static_cast<size_t>(o)];
        if (objectLinked[static_cast<size_t>(o)]) object.Referenced = -1;
        if (Contains(object.Name, kUnresolvedMark)) object.Referenced = -1;
      }))
    return;
  if (!RunEach(kResolveOLEReferences, referenceCount, [&](int32_t r) {
        OLERefRec& reference = ReferenceRefs[static_cast<size_t>(r)];
        if (referenceLinked[static_cast<size_t>(r)]) {
          reference.Referenced = -1;
        } else {
          const std::string_view q = ProgIDPrefix(reference.ProgID);
          for (int32_t e = 1; e <= externalCount; ++e)
            if (cp1252::EqualsNoCase(q, ExternalTypeTable[static_cast<size_t>(e)].Name)) {
              reference.Referenced = -1;
              break;
            }
        }
        if (Contains(reference.Name, kUnresolvedMark)) reference.Referenced = -1;
      }))
    return;
  // An object and a reference of one name are used together.
  if (MarkPartners(ObjectRefs, objectCount, ReferenceRefs, referenceCount))
    MarkPartners(ReferenceRefs, referenceCount, ObjectRefs, objectCount);
}

}  // namespace kelm
