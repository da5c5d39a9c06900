// The values of the count, list and reference aliases (slots 27 to 72).
#include <set>

#include "analysis/records.h"
#include "core/utility.h"
#include "generate/alias_values.h"
#include "generate/project_view.h"
#include "generate/rtf_sections.h"
#include "platform/vbrt.h"

namespace kelm {
namespace {

std::string CountText(int64_t n) { return vb::FormatNumber(static_cast<double>(n), "#,0"); }

// The Counts index of the item-count slots 41 to 56 at project and file level.
constexpr std::array<int, 16> kItemCountIndex = {pc::ControlInstances, pc::Controls,       pc::ControlClasses,
                                                 pc::Constants,        pc::Variables,      pc::Types,
                                                 pc::Enums,            pc::Declares,       pc::Events,
                                                 pc::LocalConstants,   pc::LocalVariables, pc::Labels,
                                                 pc::ProcParams,       pc::NumericLiterals, pc::StringLiterals,
                                                 pc::Procs};

// The count of a procedure for slots 44, 45 and 50 to 55; -1 where the slot has none.
int64_t ProcItemCount(int32_t slot, const ProcIndexRec& r) {
  switch (slot) {
    case 44:
    case 50: return r.LocalConstCount;
    case 45:
    case 51: return r.LocalVarCount;
    case 52: return r.LabelCount;
    case 53: return r.ParamCount;
    case 54: return r.NumberCount;
    case 55: return r.StringCount;
    default: return -1;
  }
}

// The number of different control classes among a file's controls.
int64_t FileControlClasses(int32_t file) {
  const ProjectState& s = view::State();
  std::set<int32_t> classes;
  const int32_t n = view::FileCount(file, pc::Controls);
  for (int32_t i = 1; i <= n; ++i)
    if (const ControlRec* c = view::Control(view::MapEntry(s.FormControlMap, file, i))) classes.insert(c->ClassId);
  return static_cast<int64_t>(classes.size());
}

template <typename T>
int64_t PublicCount(const std::vector<T>& table, int pcIndex) {
  const int32_t n = view::Count(pcIndex, table.size());
  int64_t publics = 0;
  for (int32_t i = 1; i <= n; ++i)
    if (table[static_cast<size_t>(i)].Public != 0) ++publics;
  return publics;
}

// NumPublic.<category>: the public records of the category's table; 0 for an unknown category.
int64_t NumPublic(const std::string& category) {
  const ProjectState& s = view::State();
  if (category == "Constants") return PublicCount(s.ConstantTable, pc::Constants);
  if (category == "Variables") return PublicCount(s.VariableTable, pc::Variables);
  if (category == "Types") return PublicCount(s.TypeTable, pc::Types);
  if (category == "Enums") return PublicCount(s.EnumTable, pc::Enums);
  if (category == "Declares") return PublicCount(s.DeclareTable, pc::Declares);
  if (category == "Procedures") return PublicCount(s.ProcTable, pc::Procs);
  return 0;
}

// The parameters first .. first + count - 1 of a parameter table, joined by ", "; "None"
// without parameters. A range that leaves the table gives "".
std::string CountedParameterList(const ParamRec* (*param)(int32_t), int32_t first, int32_t count) {
  if (count <= 0) return "None";
  std::string out;
  for (int32_t i = 0; i < count; ++i) {
    const ParamRec* p = first > 0 ? param(first + i) : nullptr;
    if (!p) return {};
    if (i > 0) out += ", ";
    out += p->Name;
    if (p->ArrayKind != 0) out += "()";
    out += " (";
    if (p->Optional != 0) out += "Optional ";
    if (p->ByVal != 0) out += "ByVal ";
    out += DataTypeName(p->Type) + ")";
  }
  return out;
}

// The conditional-compilation summary of the project.
std::string ProjectConditions() {
  const ProjectState& s = view::State();
  const int32_t n = view::Count(pc::Conditions, s.ConditionTable.size());
  int64_t uses = 0;
  for (int32_t i = 1; i <= n; ++i) uses += s.ConditionTable[static_cast<size_t>(i)].UseCount;
  if (n < 3 && uses < 3) return "None";
  std::string out;
  for (int32_t i = 1; i <= n; ++i) out += (i > 1 ? ", " : "") + s.ConditionTable[static_cast<size_t>(i)].Name;
  const auto& key = s.Project.KeyValues[pkey::CondComp];
  if (!key[1].empty() || !key[2].empty()) out += " (" + ProjectKeyValue(pkey::CondComp) + ")";
  return out;
}

// "n/m Procedures": of the procedures given, those that trap errors.
std::string ErrorHandlingOf(const std::vector<int32_t>& procs) {
  int64_t n = 0;
  for (int32_t i : procs)
    if (const ProcRec* p = view::Proc(i); p && p->ErrorHandling != 0) ++n;
  return std::to_string(n) + "/" + std::to_string(procs.size()) + " Procedures";
}

}  // namespace

std::string CountAliasValue(const ResolvedToken& t, EnumX& x, bool& isRtf) {
  isRtf = false;
  const ProjectState& s = view::State();
  const VBProjectRec& proj = s.Project;
  const int32_t level = t.Level;
  const std::string& own = t.Name;
  const ProjectFileRec* file = level == alevel::File ? view::File(x.FileIndex) : nullptr;
  const ProcRec* proc = level == alevel::Procedure ? view::Proc(x.ProcIndex) : nullptr;
  const bool identifierLevel = level == alevel::Identifier || level == alevel::LocalIdentifier;
  const ConsolidatedID* id = identifierLevel ? IDAt(level == alevel::LocalIdentifier, x.IdentifierIndex) : nullptr;
  if ((level == alevel::File && !file) || (level == alevel::Procedure && !proc) || (identifierLevel && !id))
    return own;
  const int32_t slot = t.Slot;

  if (slot >= 27 && slot <= 40) {
    if (level != alevel::Project) return own;
    const std::array<int32_t, 14> counts = {proj.FileCount,      proj.CodeFileCount,  proj.FormCount,
                                            proj.UserControlCount, proj.PropPageCount, proj.DocObjectCount,
                                            proj.FormLikeCount,  proj.ModuleCount,    proj.ClassCount,
                                            proj.DesignerCount,  proj.ControlCount,   proj.BinaryFileCount,
                                            proj.ObjectCount,    proj.ReferenceCount};
    return std::to_string(counts[static_cast<size_t>(slot - 27)]);
  }
  if (slot >= 41 && slot <= 56) {
    const int n = kItemCountIndex[static_cast<size_t>(slot - 41)];
    switch (level) {
      case alevel::Project: return CountText(proj.Counts[static_cast<size_t>(n)]);
      case alevel::File:
        if (slot == 43) return CountText(FileControlClasses(x.FileIndex));
        return CountText(view::FileCount(x.FileIndex, n));
      case alevel::Procedure: {
        const ProcIndexRec* r = view::ProcIndex(x.ProcIndex);
        const int64_t count = r ? ProcItemCount(slot, *r) : -1;
        if (count < 0) return r ? own : std::string();
        return CountText(count);
      }
      default: return own;
    }
  }
  switch (slot) {
    case 57:
      if (level != alevel::Project) return own;
      return CountText(NumPublic(t.Part));
    case 58:
      if (level == alevel::Procedure) {
        const ProcIndexRec* r = view::ProcIndex(x.ProcIndex);
        return r ? CountedParameterList(view::ProcParam, r->FirstParam, r->ParamCount) : std::string();
      }
      if (level == alevel::Identifier) {
        if (id->Kind != 4) return own;
        return CountedParameterList(view::DeclareParam, id->FirstMember, id->MemberCount);
      }
      return {};
    case 59:
      switch (level) {
        case alevel::Project: return ProjectConditions();
        case alevel::Procedure: return view::NameOf(s.ConditionTable, proc->CondBlock);
        case alevel::Identifier:
        case alevel::LocalIdentifier: return view::NameOf(s.ConditionTable, id->CondBlock);
        default: return {};
      }
    case 60:
      switch (level) {
        case alevel::Project: {
          std::vector<int32_t> all;
          for (int32_t i = 1; i <= view::NumProcs(); ++i) all.push_back(i);
          return ErrorHandlingOf(all);
        }
        case alevel::File: {
          std::vector<int32_t> procs;
          const int32_t n = view::FileCount(x.FileIndex, pc::Procs);
          for (int32_t i = 1; i <= n; ++i) procs.push_back(view::MapEntry(s.ProcMap, x.FileIndex, i));
          return ErrorHandlingOf(procs);
        }
        case alevel::Procedure: return YesNo(proc->ErrorHandling);
        default: return own;
      }
    case 61:
      if (level == alevel::Procedure) return proc->DeclText;
      if (level == alevel::Identifier && id->Kind == 4) return id->Name + " (" + IDParamText(*id) + ")";
      return own;
    case 66:
      if (level != alevel::Procedure) return own;
      isRtf = true;
      return RTF_RefersToCellString(x.ProcIndex, true);
    case 67:
      if (level == alevel::Procedure) {
        isRtf = true;
        return RTF_ReferencedByCellString(x.ProcIndex, true);
      }
      if (level == alevel::Identifier) {
        isRtf = true;
        return RTF_IDReferencesCellString(x.IdentifierIndex);
      }
      return own;
    case 69:
      if (level == alevel::Identifier && x.Kind == ek::Identifier && id->Kind == 4)
        return view::NameOf(s.DLLNameTable, id->DllId);
      return own;
    default: return own;
  }
}

}  // namespace kelm
