#include "analysis/sorting.h"

#include "analysis/tables.h"
#include "core/shell.h"
#include "core/status.h"
#include "core/utility.h"
#include "platform/cp1252.h"

namespace kelm {

void IndexSort(int32_t n, const std::function<const std::string&(int32_t)>& nameOf, std::vector<int32_t>& index,
               const std::function<void()>& progress) {
  if (n < 0) n = 0;
  index.assign(static_cast<size_t>(n) + 1, 0);
  auto cmp = [&](int32_t position, const std::string& name) {
    return cp1252::CompareNoCase(nameOf(index[static_cast<size_t>(position)]), name);
  };
  for (int32_t q = 1; q <= n; ++q) {
    const std::string& name = nameOf(q);
    int32_t r = 1;
    int32_t lo = 1, hi = q - 1;
    while (lo <= hi) {
      int32_t mid = lo + (hi - lo) / 2;
      r = mid + 1;
      int c = cmp(mid, name);
      if (c == 0) break;
      if (c < 0) {
        if (mid == q - 1 || cmp(mid + 1, name) > 0) break;
        lo = mid + 1;
      } else {
        if (mid > 1) {
          hi = mid - 1;
          if (cmp(hi, name) >= 0) continue;
        }
        r = mid;
        break;
      }
    }
    for (int32_t k = q - 1; k >= r; --k) index[static_cast<size_t>(k) + 1] = index[static_cast<size_t>(k)];
    index[static_cast<size_t>(r)] = q;
    if (progress) progress();
  }
}

void MarkDuplicates(int32_t n, const std::function<const std::string&(int32_t)>& nameOf,
                    const std::vector<int32_t>& index, const std::function<void(int32_t, int32_t)>& setDup,
                    const std::function<void()>& progress) {
  int32_t i = 1;
  while (i <= n) {
    int32_t j = i;
    while (j < n && cp1252::EqualsNoCase(nameOf(index[static_cast<size_t>(i)]), nameOf(index[static_cast<size_t>(j) + 1])))
      ++j;
    if (j > i)
      for (int32_t k = i; k <= j; ++k) setDup(index[static_cast<size_t>(k)], j - i);
    for (int32_t k = i; k <= j; ++k)
      if (progress) progress();
    i = j + 1;
  }
}

void SortComponentNames(VBProjectRec& project, const std::vector<ProjectFileRec>& files) {
  int32_t fileCount = std::min<int32_t>(project.FileCount, static_cast<int32_t>(files.size()) - 1);
  project.Counts[pc::Components] = project.VBVersion < 4 ? project.FormCount : project.CodeFileCount;
  ComponentNameTable.assign(1, ComponentNameRec{});
  for (int32_t i = 1; i <= fileCount; ++i) {
    const ProjectFileRec& f = files[static_cast<size_t>(i)];
    if (f.Kind == fk::Form || (project.VBVersion >= 4 && f.Kind < fk::Control)) {
      ComponentNameRec c;
      c.Name = f.ObjectName;
      c.Kind = f.Kind;
      ComponentNameTable.push_back(std::move(c));
    }
  }
  int32_t n = static_cast<int32_t>(ComponentNameTable.size()) - 1;
  IndexSort(n, [](int32_t i) -> const std::string& { return ComponentNameTable[static_cast<size_t>(i)].Name; },
            SortedComponents);
}

namespace {

template <class Rec>
void SortTable(std::vector<Rec>& table, int32_t count, std::vector<int32_t>& sorted, const char* label,
               bool markDuplicates, int32_t& done, int32_t total, int32_t step) {
  StatusFile(label);
  StatusAction("Sorting Name Tables");
  int32_t n = std::clamp<int32_t>(count, 0, static_cast<int32_t>(table.size()) - 1);
  auto nameOf = [&](int32_t i) -> const std::string& { return table[static_cast<size_t>(i)].Name; };
  auto progress = [&] {
    ++done;
    if (DisplayUpdating != 0 && total > 0 && done % step == 0) StatusComplete(PercentText(double(done) / total));
  };
  IndexSort(n, nameOf, sorted, progress);
  if constexpr (requires(Rec r) { r.DupCount; }) {
    if (markDuplicates) {
      StatusAction("Finding Matched Names");
      MarkDuplicates(
          n, nameOf, sorted, [&](int32_t i, int32_t dup) { table[static_cast<size_t>(i)].DupCount = dup; }, progress);
    }
  }
  if (DisplayUpdating != 0 && total > 0) StatusComplete(PercentText(double(done) / total));
}

}  // namespace

void SortNameTables(VBProjectRec& project) {
  const auto& c = project.Counts;
  int64_t total64 = int64_t{c[pc::Controls]} + 2 * (int64_t{c[pc::Procs]} + c[pc::Variables] + c[pc::Constants] +
                                                      c[pc::Declares] + c[pc::Types] + c[pc::Enums]);
  int32_t total = static_cast<int32_t>(std::min<int64_t>(total64, INT32_MAX));
  int32_t step = DisplayUpdating != 0 ? ProgressStep(total) : 1;
  int32_t done = 0;
  SortTable(ControlTable, c[pc::Controls], SortedControls, "Controls", false, done, total, step);
  SortTable(ProcTable, c[pc::Procs], SortedProcs, "Procedures", true, done, total, step);
  SortTable(VariableTable, c[pc::Variables], SortedVariables, "Variables", true, done, total, step);
  SortTable(ConstantTable, c[pc::Constants], SortedConstants, "Constants", true, done, total, step);
  SortTable(DeclareTable, c[pc::Declares], SortedDeclares, "Declares", true, done, total, step);
  SortTable(TypeTable, c[pc::Types], SortedTypes, "Types", true, done, total, step);
  SortTable(EnumTable, c[pc::Enums], SortedEnums, "Enums", true, done, total, step);
  NamesSorted = true;
  StatusFile("");
}

}  // namespace kelm
