// The first three evaluation passes: constants, enum members and user-defined
// types. They count the uses of what the declarations name, link user and used
// item both ways, and build the enum-member and type-member tables.
#include <algorithm>

#include "analysis/condcomp.h"
#include "analysis/evaluate.h"
#include "analysis/evaluate_frame.h"
#include "analysis/lookups.h"
#include "analysis/passes.h"
#include "analysis/scanner.h"
#include "analysis/sorting.h"
#include "analysis/tables.h"
#include "core/lexers.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/status.h"
#include "platform/cp1252.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

using namespace evaluation;

namespace {

// The first position of the name's run in SortedConstants (which is in name
// order), 0 when the name is not there.
int32_t FirstSortedConstant(const std::string& name) {
  auto nameAt = [](int32_t position) -> const std::string& {
    static const std::string none;
    int32_t i = SortedConstants[static_cast<size_t>(position)];
    return i >= 1 && static_cast<size_t>(i) < ConstantTable.size() ? ConstantTable[static_cast<size_t>(i)].Name : none;
  };
  int32_t lo = 1, hi = static_cast<int32_t>(SortedConstants.size());  // answer in [lo, hi)
  while (lo < hi) {
    int32_t mid = lo + (hi - lo) / 2;
    if (cp1252::CompareNoCase(nameAt(mid), name) < 0) lo = mid + 1;
    else hi = mid;
  }
  return lo < static_cast<int32_t>(SortedConstants.size()) && cp1252::EqualsNoCase(nameAt(lo), name) ? lo : 0;
}

// Of the constants of the name, the one under the condition; c when none is.
int32_t SameConditionConstant(int32_t c, int32_t condition) {
  const std::string name = ConstantTable[static_cast<size_t>(c)].Name;
  for (int32_t p = FirstSortedConstant(name); p >= 1 && static_cast<size_t>(p) < SortedConstants.size(); ++p) {
    int32_t k = SortedConstants[static_cast<size_t>(p)];
    if (k < 1 || static_cast<size_t>(k) >= ConstantTable.size()) break;
    const ConstRec& other = ConstantTable[static_cast<size_t>(k)];
    if (!cp1252::EqualsNoCase(other.Name, name)) break;
    if (other.CondBlock == condition) return k;
  }
  return c;
}

// Calls f with each line of a block's member text (the text before each "|").
template <class F>
void ForEachMemberLine(const std::string& text, F f) {
  size_t from = 0;
  for (size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', from)) {
    f(text.substr(from, bar - from));
    from = bar + 1;
  }
}

bool IsDirective(const std::string& line) { return !line.empty() && line[0] == '#'; }

}  // namespace

void CountConstantRefs(const std::string& text, int32_t component) {
  std::string list = text;
  size_t open = text.find('(');
  if (open != std::string::npos) {
    size_t close = text.rfind(')');
    list = text.substr(open + 1, close != std::string::npos && close > open ? close - open - 1 : std::string::npos);
    list += ",";
  }
  size_t from = 0;
  while (from < list.size()) {
    size_t comma = open != std::string::npos ? list.find(',', from) : std::string::npos;
    std::string piece = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    for (const std::string& name : LookupNames(piece)) {
      if (int32_t c = IsConstant(name, component)) ++ConstantTable[static_cast<size_t>(c)].UseCount;
      else CountOLEConstant(name);
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
}

void EvaluateConstants(VBProjectRec& project) {
  int32_t n = Entries(project.Counts[pc::Constants], ConstantTable.size());
  if (n == 0) return;
  PassFrame frame(n, "Constants", "Evaluating Constants", false);
  CircleNotes circles("Constants");
  for (int32_t j = 1; j <= n; ++j) {
    ConstRec& user = ConstantTable[static_cast<size_t>(j)];
    bool go = frame.Entry(j, user.Name, [&] {
      for (const std::string& name : LookupNames(user.Value)) {
        int32_t c = IsConstant(name, user.Component);
        if (c == 0) {
          CountOLEConstant(name);
          continue;
        }
        // Of alternatives under conditions, the one under the user's own condition.
        const ConstRec& found = ConstantTable[static_cast<size_t>(c)];
        if (found.DupCount > 0 && found.CondBlock != user.CondBlock) c = SameConditionConstant(c, user.CondBlock);
        ConstRec& used = ConstantTable[static_cast<size_t>(c)];
        CountUse(used.UseCount, used.RefBy, {ik::Constant, j}, {ik::Constant, c}, user.RefTo);
        circles.Link(j, c);
      }
    });
    if (!go) break;
  }
  circles.Write(n, [](int32_t i) { return ConstantTable[static_cast<size_t>(i)].Name; });
}

void EvaluateEnumMembers(VBProjectRec& project) {
  int32_t& count = project.Counts[pc::EnumMembers];
  count = 0;
  EnumMemberTable.assign(1, EnumMemberRec{});
  SortedEnumMembers.assign(1, 0);
  int32_t n = Entries(project.Counts[pc::Enums], EnumTable.size());
  if (n == 0) return;
  PassFrame frame(n, "Enums", "Evaluating EnumMembers", true);
  std::vector<std::string> values(1);  // the value text of each member
  int32_t condition = 0;
  bool go = true;
  for (int32_t e = 1; e <= n && go; ++e) {
    UdtRec& en = EnumTable[static_cast<size_t>(e)];
    go = frame.Entry(e, en.Name, [&] {
      // The members stand under the enum's own condition and the #If lines among them.
      BeginConditions(en.CondBlock);
      condition = en.CondBlock;
      en.MemberCount = 0;
      en.FirstMember = 0;
      ForEachMemberLine(en.MemberText, [&](std::string line) {
        if (IsDirective(line)) {
          condition = CondCompLine(line);
          return;
        }
        int32_t k = ++count;
        if (en.FirstMember == 0) en.FirstMember = k;
        ++en.MemberCount;
        EnumMemberRec& m = GrowBy16(EnumMemberTable, k);
        m = EnumMemberRec{};
        m.Owner = e;
        size_t eq = line.find('=');
        m.Name = vb::Trim(line.substr(0, eq));
        m.CondBlock = ToInteger(condition);
        values.resize(static_cast<size_t>(k) + 1);
        values[static_cast<size_t>(k)] = eq == std::string::npos ? std::string() : vb::Trim(line.substr(eq + 1));
      });
    });
  }
  EnumMemberTable.resize(static_cast<size_t>(count) + 1);
  values.resize(static_cast<size_t>(count) + 1);
  if (!go) return;

  auto memberName = [](int32_t i) -> const std::string& { return EnumMemberTable[static_cast<size_t>(i)].Name; };
  StatusAction("Sorting");
  StatusFile("Enum Members");
  IndexSort(count, memberName, SortedEnumMembers);
  StatusAction("Matching");
  MarkDuplicates(count, memberName, SortedEnumMembers,
                 [](int32_t i, int32_t dup) { EnumMemberTable[static_cast<size_t>(i)].DupCount = dup; });

  // The names in the member values: an enum is coded as the user of what its
  // members name, and a member as its own enum.
  CircleNotes circles("Enum members");
  for (int32_t k = 1; k <= count; ++k) {
    if (values[static_cast<size_t>(k)].empty()) continue;
    if (k % 20 == 0 && CurrentSettings().General[gen::Interaction] != 0) platform::KeepAlive();
    if (CancelFlag) break;
    bool on = frame.Run([&] {
      int32_t e = EnumMemberTable[static_cast<size_t>(k)].Owner;
      UdtRec& en = EnumTable[static_cast<size_t>(e)];
      const Item code{ik::Enum, e};
      for (const std::string& name : LookupNames(values[static_cast<size_t>(k)])) {
        if (int32_t c = IsConstant(name, en.Component)) {
          ConstRec& used = ConstantTable[static_cast<size_t>(c)];
          CountUse(used.UseCount, used.RefBy, code, {ik::Constant, c}, en.RefTo);
        } else if (int32_t m = IsEnumMember(name, 0, en.Component)) {
          EnumMemberRec& used = EnumMemberTable[static_cast<size_t>(m)];
          CountUse(used.UseCount, used.RefBy, code, {ik::Enum, used.Owner}, en.RefTo);
          circles.Link(k, m);
        } else {
          CountOLEConstant(name);
        }
      }
    });
    if (!on) break;
  }
  circles.Write(count, [](int32_t i) {
    const EnumMemberRec& m = EnumMemberTable[static_cast<size_t>(i)];
    return EnumTable[static_cast<size_t>(m.Owner)].Name + "." + m.Name;
  });
}

void EvaluateTypes(VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  int32_t& count = project.Counts[pc::TypeMembers];
  count = 0;
  TypeMemberTable.assign(1, UdtMemberRec{});
  int32_t n = Entries(project.Counts[pc::Types], TypeTable.size());
  if (n == 0) return;
  PassFrame frame(n, "User Defined Types", "Evaluating Types", true);
  CircleNotes circles("Types");
  int32_t condition = 0;
  for (int32_t t = 1; t <= n; ++t) {
    UdtRec& type = TypeTable[static_cast<size_t>(t)];
    bool go = frame.Entry(t, type.Name, [&] {
      BeginConditions(type.CondBlock);
      condition = type.CondBlock;
      type.MemberCount = 0;
      type.FirstMember = 0;
      const ProjectFileRec* file = FileOf(files, type.Component);
      const std::string map = file ? file->DefTypeMap : std::string();
      const Item code{ik::Type, t};
      ForEachMemberLine(type.MemberText, [&](std::string line) {
        if (IsDirective(line)) {
          condition = CondCompLine(line);
          return;
        }
        std::vector<std::string> words;
        int32_t w = SplitIntoTokens(line, words);
        // A String of fixed length: the length may be a constant.
        if (w >= 2 && cp1252::EqualsNoCase(words[static_cast<size_t>(w) - 1], "String"))
          CountConstantRefs(words[static_cast<size_t>(w)], type.Component);
        int32_t k = ++count;
        ++type.MemberCount;
        if (type.FirstMember == 0) type.FirstMember = k;
        UdtMemberRec& m = GrowBy16(TypeMemberTable, k);
        m = UdtMemberRec{};
        m.Owner = t;
        m.Name = w >= 1 ? words[1] : std::string();
        int16_t newFlag = 0, source = 0;
        m.Type = GetDeclaredDataType(1, line, map, type.TypeText, newFlag, type.Component, source);
        m.CondBlock = ToInteger(condition);
        CountByType(m.Type, code, type.RefTo, files);
        if (m.Type > 10000 && m.Type <= 20000) circles.Link(t, m.Type - 10000);
        if (line.find("()") != std::string::npos) {
          m.ArrayKind = 2;
        } else if (line.find('(') != std::string::npos) {
          m.ArrayKind = 1;
          CountConstantRefs(line, type.Component);
        }
      });
    });
    if (!go) break;
  }
  TypeMemberTable.resize(static_cast<size_t>(count) + 1);
  circles.Write(n, [](int32_t i) { return TypeTable[static_cast<size_t>(i)].Name; });
}

}  // namespace kelm
