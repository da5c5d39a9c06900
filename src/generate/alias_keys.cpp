// The values of the key, template, control, identifier and OLE aliases (slots 73 to 173).
#include "analysis/records.h"
#include "core/utility.h"
#include "generate/alias_values.h"
#include "generate/genstate.h"
#include "generate/project_view.h"
#include "template/records.h"
#include "template/vocabulary.h"

namespace kelm {
namespace {

template <size_t N>
std::string NameIn(const std::array<Names, N>& names, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(N) ? std::string(names[static_cast<size_t>(i)]) : std::string();
}

// OLE aliases: an item index up to this names an Object line, above it Reference line index - this.
constexpr int32_t kFirstReferenceItem = 1000;

const OLERefRec* OLEReference(int32_t item) {
  const ProjectState& s = view::State();
  if (item <= kFirstReferenceItem) return view::At(s.ObjectRefs, item);
  return view::At(s.ReferenceRefs, static_cast<int64_t>(item) - kFirstReferenceItem);
}

std::string OLEValue(int32_t slot, const OLERefRec& r) {
  switch (slot) {
    case 160: return r.CLSID;
    case 161: return r.LIBID;
    case 162: return r.ProgID;
    case 163: return r.VersionIndependentProgID;
    case 164: return r.Version;
    case 165: return r.Language;
    case 166: return r.InprocServer16;
    case 167: return r.InprocServer32;
    case 168: return r.TypeLib16;
    case 169: return r.TypeLib32;
    case 170: return r.CachedTypeLib16;
    case 171: return r.CachedTypeLib32;
    case 172: return r.Name;
    default: return YesNo(r.Referenced);
  }
}

// The template and enumeration aliases named whole (slots 132 to 140).
std::string TemplateValue(int32_t slot, const EnumX& x, const std::string& own) {
  const TemplateInfo& info = CurrentData.Info;
  switch (slot) {
    case 132: return NameIn(EnumerationKindNames, x.Kind);
    case 133: return CurrentItemName;
    case 135:
    case 136:
    case 137:
    case 138:
    case 139: return info.Info[static_cast<size_t>(slot - 135)];
    case 140: return NameIn(RunModeNames, info.RunMode);
    default: return own;
  }
}

std::string ControlValue(int32_t slot, const EnumX& x, const std::string& own) {
  const ProjectState& s = view::State();
  if (slot == 143) {
    if (x.Kind == ek::ControlType) return view::NameOf(s.ControlClassTable, x.ControlIndex);
    if (x.Kind != ek::Control) return own;
  }
  const ControlRec* c = view::Control(x.ControlIndex);
  if (!c) return {};
  switch (slot) {
    case 141: return c->Name;
    case 142: return view::ObjectName(c->Component) + "." + c->Name;
    case 143: return view::NameOf(s.ControlClassTable, c->ClassId);
    case 144: return std::to_string(c->ElementCount);
    default: return std::to_string(c->EventProcCount);
  }
}

// DataType of an identifier whose DataType is 0, by its kind.
std::string KindDataType(const ConsolidatedID& id, bool local) {
  constexpr const char* kNone = "N/A";
  constexpr const char* kDefault = "Default";
  if (local) {
    switch (id.Kind) {
      case 0:
      case 2: return kNone;
      case 1:
      case 3: return kDefault;
      default: return DataTypeName(0);
    }
  }
  switch (id.Kind) {
    case 0: return kNone;
    case 1: return kDefault;
    case 2: return "UDT";
    case 3: return "Enum";
    case 4: return id.DeclareKind == 4 || id.DeclareKind == 5 || id.DeclareKind == 7 ? kDefault : kNone;
    default: return DataTypeName(0);
  }
}

std::string Word(int64_t flag, const char* word) { return flag != 0 ? word : ""; }

std::string IdentifierValue(int32_t slot, int32_t level, const EnumX& x, const std::string& own) {
  const bool idLevel = level == alevel::Identifier || level == alevel::LocalIdentifier;
  const bool local = level == alevel::LocalIdentifier;
  const ConsolidatedID* id = idLevel ? IDAt(local, x.IdentifierIndex) : nullptr;
  const bool wordSlot = slot == 148 || slot == 150 || slot == 152 || slot == 154;
  if (idLevel && !id) return wordSlot ? std::string() : own;

  if (slot == 146) {
    if (level == alevel::Procedure) {
      const ProcRec* p = view::Proc(x.ProcIndex);
      return p ? DataTypeName(p->ReturnType) : std::string();
    }
    if (!id) return own;
    return id->DataType != 0 ? DataTypeName(id->DataType) : KindDataType(*id, local);
  }
  if (slot == 153 || slot == 154) {
    int64_t referenced = 0;
    if (level == alevel::File) {
      const ProjectFileRec* f = view::File(x.FileIndex);
      if (!f) return slot == 154 ? std::string() : own;
      referenced = f->Referenced;
    } else if (level == alevel::Procedure) {
      const ProcRec* p = view::Proc(x.ProcIndex);
      if (!p) return slot == 154 ? std::string() : own;
      referenced = p->Referenced;
    } else if (id) {
      referenced = id->UseCount;
    } else {
      return slot == 154 ? std::string() : own;
    }
    return slot == 153 ? YesNo(referenced) : Word(referenced, "Referenced");
  }
  // The rest read module-level identifiers; Static and Array also local ones.
  const bool staticOrArray = slot >= 147 && slot <= 152 && slot != 149 && slot != 150;
  if (!id || (local && !staticOrArray)) return wordSlot ? std::string() : own;
  switch (slot) {
    case 147: return YesNo(id->Static);
    case 148: return Word(id->Static, "Static");
    case 149: return YesNo(id->WithEvents);
    case 150: return Word(id->WithEvents, "WithEvents");
    case 151: return YesNo(id->ArrayKind);
    case 152: return Word(id->ArrayKind, "Array");
    case 155:
    case 156: return std::to_string(id->MemberCount);
    case 157:
    case 158: return IDMemberText(*id);
    case 159: return IDAlias(*id);
    default: return own;
  }
}

}  // namespace

std::string KeyAliasValue(const ResolvedToken& t, EnumX& x) {
  const ProjectState& s = view::State();
  const int32_t slot = t.Slot;
  const std::string& own = t.Name;
  if (slot >= 73 && slot <= 131) {
    if (slot == 80 && t.Level != alevel::Project) {
      const ProjectFileRec* f = view::File(x.FileIndex);
      return f ? std::to_string(f->FileAttributes.HelpID) : std::string();
    }
    if (slot == 103) return {};
    if (slot == 131) return s.Project.KeyValues[pkey::Other][1];
    return ProjectKeyValue(slot - 61);
  }
  if (slot >= 132 && slot <= 140) {
    // These have a value only when the token is the alias name itself.
    if (t.Result != ResolvedToken::Outcome::TemplateValue) return own;
    return TemplateValue(slot, x, own);
  }
  if (slot >= 141 && slot <= 145) return t.Level == alevel::Control ? ControlValue(slot, x, own) : own;
  if (slot >= 146 && slot <= 159) return IdentifierValue(slot, t.Level, x, own);
  if (slot >= 160 && slot <= 173) {
    if (t.Level != alevel::OLE) return own;
    const OLERefRec* r = x.Kind == ek::OLEObject ? OLEReference(x.ItemIndex) : nullptr;
    return r ? OLEValue(slot, *r) : std::string();
  }
  return own;
}

}  // namespace kelm
