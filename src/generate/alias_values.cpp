#include "generate/alias_values.h"

#include <cstdlib>

#include "analysis/project_reader.h"
#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "core/shell.h"
#include "core/utility.h"
#include "generate/genstate.h"
#include "generate/project_view.h"
#include "generate/rtf_format.h"
#include "generate/rtf_sections.h"
#include "platform/paths.h"
#include "platform/vbrt.h"

namespace kelm {
namespace {

using L = ResolvedToken;

std::string NumberText(int64_t n) { return vb::FormatNumber(static_cast<double>(n), "#,0"); }

// The word without its last character ("Constants" gives "Constant").
std::string Singular(const std::string& word) { return word.empty() ? word : word.substr(0, word.size() - 1); }

template <size_t N>
std::string ValueNameIn(const std::array<std::string, N>& names, int64_t i) {
  return i >= 0 && i < static_cast<int64_t>(N) ? names[static_cast<size_t>(i)] : std::string();
}

const ConsolidatedID* Identifier(int32_t level, const EnumX& x) {
  return IDAt(level == alevel::LocalIdentifier, x.IdentifierIndex);
}

std::string UserFieldText(int32_t level, int32_t field, int32_t value) {
  if (level < 0 || level > 1) return {};
  const UserField& uf = CurrentData.UserFields[static_cast<size_t>(level)];
  if (field < 1 || static_cast<size_t>(field) >= uf.Values.size()) return {};
  const auto& values = uf.Values[static_cast<size_t>(field)];
  return value >= 1 && static_cast<size_t>(value) < values.size() ? values[static_cast<size_t>(value)] : std::string();
}

// The DefaultDataTypes text of a type map (steps 2 and 3).
std::string DefTypeText(const std::string& map) {
  if (map.size() != kDefTypeMapLen) return {};
  if (static_cast<unsigned char>(map[26]) != 8)
    return ValueNameIn(DefTypeWords, static_cast<unsigned char>(map[0])) + " " + "A-Z";
  std::array<std::string, 12> texts;
  DefTypeString(map, texts, true);
  std::string out;
  for (size_t j = 1; j < texts.size(); ++j)
    if (!texts[j].empty()) out += texts[j] + " ";
  return out;
}

std::string FileDefaultTypes(const ProjectFileRec& f) {
  if (f.DefLines.empty()) return "None set (defaults to variant)";
  return DefTypeText(f.DefTypeMap);
}

// A code file is compared by its type map; a project whose code files do not
// all share the first code file's map is "Mixed".
std::string ProjectDefaultTypes() {
  const int32_t n = view::NumCodeFiles();
  bool anyStatements = false;
  for (int32_t i = 1; i <= n; ++i) anyStatements = anyStatements || !view::File(i)->DefLines.empty();
  if (!anyStatements) return "None set (defaults to variant)";
  const std::string& first = view::File(1)->DefTypeMap;
  for (int32_t i = 2; i <= n; ++i)
    if (view::File(i)->DefTypeMap != first) return "Mixed";
  return DefTypeText(first);
}

// n of CodeFileCount " Files" for a per-file option of the project.
std::string FilesWith(bool (*test)(const ProjectFileRec&), int32_t& n) {
  n = 0;
  const int32_t files = view::NumCodeFiles();
  for (int32_t i = 1; i <= files; ++i)
    if (test(*view::File(i))) ++n;
  return std::to_string(n) + "/" + std::to_string(view::State().Project.CodeFileCount) + " " + "Files";
}

std::string FileDate(const ProjectFileRec* f, const FileSpec& project, int32_t level, const char* format) {
  if (level == alevel::Project) return vb::FormatDate(project.Date, format);
  return f ? vb::FormatDate(f->File.Date, format) : std::string();
}

}  // namespace

std::string YesNo(int64_t flag) { return flag != 0 ? "Yes" : "No"; }
std::string TrueFalse(int64_t flag) { return flag != 0 ? "True" : "False"; }

std::string ProjectKeyValue(int32_t key) {
  const VBProjectRec& p = view::State().Project;
  if (key < 0 || key >= static_cast<int32_t>(p.KeyValues.size())) return {};
  const auto& slots = p.KeyValues[static_cast<size_t>(key)];
  return vb::Trim(StripQuotes(vb::Trim(slots[1])) + " " + StripQuotes(vb::Trim(slots[2])));
}

std::string NameAliasValue(const ResolvedToken& t, EnumX& x, bool& isRtf) {
  isRtf = false;
  ProjectState& s = view::State();
  const VBProjectRec& proj = s.Project;
  const int32_t level = t.Level;
  const std::string& own = t.Name;
  const ProjectFileRec* file = view::File(x.FileIndex);
  const ProcRec* proc = level == alevel::Procedure ? view::Proc(x.ProcIndex) : nullptr;
  const ConsolidatedID* id =
      level == alevel::Identifier || level == alevel::LocalIdentifier ? Identifier(level, x) : nullptr;
  if ((level == alevel::Procedure && !proc) ||
      ((level == alevel::Identifier || level == alevel::LocalIdentifier) && !id))
    return own;
  if (level == alevel::File && !file) return own;

  // Name, Class and the procedure name take automatic jumps in content.
  auto autoJump = [&](int kind, int32_t index, const std::string& text) {
    if (x.AutoJumps == 0 || AutoJumpOption(kind) == 0) return text;
    isRtf = true;
    return RTF_DefJumpString(kind, index, RTF_EscapeText(text));
  };

  switch (t.Slot) {
    case 1:  // Name
      switch (level) {
        case alevel::Project: {
          std::string v = ProjectKeyValue(pkey::Name);
          return v.empty() ? platform::PathText(proj.File.NameExt) : v;
        }
        case alevel::File: return autoJump(ajump::FileName, x.FileIndex, platform::PathText(file->File.NameExt));
        case alevel::Procedure: return autoJump(ajump::ProcName, x.ProcIndex, proc->Name);
        case alevel::Identifier:
        case alevel::LocalIdentifier: return id->Name + (id->Kind == 1 && id->ArrayKind != 0 ? "()" : "");
        default: return {};
      }
    case 2:  // Class
      switch (level) {
        case alevel::Project: return ProjectKeyValue(pkey::Title);
        case alevel::File:
          return autoJump(ajump::ClassName, x.FileIndex,
                          file->ObjectName.empty() ? "(" + platform::PathText(file->File.BaseName) + ")" : file->ObjectName);
        case alevel::Procedure:
          return ProcScopeName(*proc) + " " + ValueNameIn(ProcKindNames, proc->Kind);
        case alevel::Identifier: return Singular(ValueNameIn(IdentifierKindNames, id->Kind));
        default: return own;
      }
    case 3:  // Type
      switch (level) {
        case alevel::Project: return "Visual Basic Version " + std::to_string(proj.VBVersion) + " " + proj.TypeText;
        case alevel::File: return ValueNameIn(FileKindNames, file->Kind);
        case alevel::Procedure: return ValueNameIn(ProcKindNames, proc->Kind);
        case alevel::Identifier: return Singular(ValueNameIn(IdentifierKindNames, id->Kind));
        case alevel::LocalIdentifier: return Singular(ValueNameIn(LocalIdentifierKindNames, id->Kind));
        default: return {};
      }
    case 4:  // Scope
      switch (level) {
        case alevel::Procedure: return ProcScopeName(*proc);
        case alevel::Identifier: return ValueNameIn(ScopeNames, id->Scope != 0 ? 1 : 0);
        case alevel::LocalIdentifier: return "Local";
        default: return own;
      }
    case 5: return FileDate(file, proj.File, level, "Medium Date");
    case 6: return FileDate(file, proj.File, level, "Medium Time");
    case 7: {
      if (level != alevel::Project && !file) return {};
      return FileDate(file, proj.File, level, "Medium Date") + " " + FileDate(file, proj.File, level, "Medium Time");
    }
    case 8:
    case 9:
    case 10: {
      int64_t bytes = 0, lines = 0;
      switch (level) {
        case alevel::Project:
          bytes = proj.Counts[pc::Bytes];
          lines = proj.Counts[pc::Lines];
          break;
        case alevel::File:
          bytes = file->File.Size;
          lines = file->File.Lines;
          break;
        case alevel::Procedure:
          bytes = proc->Length;
          lines = proc->LineCount;
          break;
        default: return {};
      }
      if (t.Slot == 8) return NumberText(bytes);
      if (t.Slot == 9) return NumberText(lines);
      return NumberText(bytes) + " Bytes in " + NumberText(lines) + " Lines";
    }
    case 11:
    case 12: {
      std::string text;
      switch (level) {
        case alevel::Project: text = ProjectKeyValue(33); break;
        case alevel::File:
          if (x.FileIndex <= view::NumCodeFiles() && static_cast<size_t>(x.FileIndex) < s.FileComments.size())
            text = s.FileComments[static_cast<size_t>(x.FileIndex)];
          break;
        case alevel::Procedure:
          if (static_cast<size_t>(x.ProcIndex) < s.ProcComments.size())
            text = s.ProcComments[static_cast<size_t>(x.ProcIndex)];
          break;
        default: return {};
      }
      return t.Slot == 11 ? vb::Replace(text, "\r\n", " ") : text;
    }
    case 13:
    case 14:
    case 15: {
      if (level == alevel::Project) {
        int32_t n = 0;
        if (t.Slot == 13) return FilesWith([](const ProjectFileRec& f) { return f.OptionExplicit != 0; }, n);
        if (t.Slot == 14) {
          std::string v = FilesWith([](const ProjectFileRec& f) { return f.OptionCompare != 0; }, n);
          return n > 0 ? v + " " + "Compare Text" : std::string("All files ") + "Compare Binary";
        }
        std::string v = FilesWith([](const ProjectFileRec& f) { return f.OptionBase != 0; }, n);
        return n > 0 ? v + " " + "Base 1" : std::string("All files Base 0");
      }
      if (!file) return own;
      if (t.Slot == 13) return YesNo(file->OptionExplicit);
      if (t.Slot == 14) return file->OptionCompare != 0 ? "Compare Text" : "Compare Binary";
      return file->OptionBase != 0 ? "Base 1" : "Base 0";
    }
    case 16:
      if (level == alevel::Project) return ProjectDefaultTypes();
      return file ? FileDefaultTypes(*file) : own;
    case 17: return own;
    default: break;
  }
  // Class attributes (slots 18 to 26) of the file of the context.
  if (level == alevel::Project) {
    if (t.Slot == 21) return ProjectKeyValue(pkey::Description);
    if (t.Slot == 23) return ProjectKeyValue(pkey::HelpContextID);
    return own;
  }
  if (!file) return own;
  const FileAttributesRec& a = file->FileAttributes;
  switch (t.Slot) {
    case 18: return a.Base;
    case 19: return TrueFalse(a.Creatable);
    case 20: return TrueFalse(a.Exposed);
    case 21: return a.Description;
    case 22: return TrueFalse(a.GlobalNameSpace);
    case 23: return std::to_string(a.HelpID);
    case 24: return TrueFalse(a.MultiUser);
    case 25: return TrueFalse(a.PredeclaredId);
    case 26: return TrueFalse(a.TemplateDerived);
    default: return own;
  }
}

std::string OtherAliasValue(const ResolvedToken& t, EnumX& x, bool& isRtf) {
  isRtf = false;
  if (t.Slot >= 27 && t.Slot <= 72) return CountAliasValue(t, x, isRtf);
  return KeyAliasValue(t, x);
}

std::string ExpandedToken(const std::string& token, EnumX& x) {
  std::string result;
  const bool done = RunStep(
      "ExpandedToken",
      [&] {
        result.clear();
        TokenContext ctx;
        ctx.Kind = x.Kind;
        ctx.HasFile = view::File(x.FileIndex) != nullptr;
        ctx.HasProcedure = view::Proc(x.ProcIndex) != nullptr;
        ctx.HasIdentifier = x.IdentifierIndex > 0;
        ctx.HasControl = x.ControlIndex > 0;
        const ResolvedToken t = ResolveAliasToken(token, ctx);
        bool isRtf = false;
        std::string value;
        switch (t.Result) {
          case L::Outcome::Empty: return;
          case L::Outcome::Literal: value = t.Text; break;
          case L::Outcome::EnumUserField:
            value = UserFieldText(x.Kind == ek::FileUserField ? 0 : 1, t.UserField, x.UserFieldItem);
            break;
          case L::Outcome::ItemUserField: {
            const int32_t level = t.Level == alevel::File ? 0 : 1;
            const int32_t item = level == 0 ? x.FileIndex : x.ProcIndex;
            value = UserFieldText(level, t.UserField, view::UserFieldValue(level, item, t.UserField));
            break;
          }
          case L::Outcome::TemplateValue: value = OtherAliasValue(t, x, isRtf); break;
          case L::Outcome::Alias:
            value = t.Slot >= 1 && t.Slot <= 26 ? NameAliasValue(t, x, isRtf) : OtherAliasValue(t, x, isRtf);
            break;
        }
        result = isRtf ? value : RTF_EscapeText(value);
      },
      token);
  return done ? result : std::string();
}

}  // namespace kelm
