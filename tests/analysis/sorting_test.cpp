// Sorting of names and name tables, with duplicates counted.
#include <gtest/gtest.h>

#include <random>

#include "analysis/sorting.h"
#include "analysis/tables.h"
#include "platform/cp1252.h"

namespace kelm {
namespace {

std::vector<int32_t> Sort(const std::vector<std::string>& names) {
  std::vector<int32_t> index;
  IndexSort(static_cast<int32_t>(names.size()),
            [&](int32_t i) -> const std::string& { return names[static_cast<size_t>(i) - 1]; }, index);
  return std::vector<int32_t>(index.begin() + 1, index.end());
}

TEST(SortingTest, EqualNamesGoAfterTheFirstOneMet) {
  EXPECT_EQ(Sort({"Init", "Init", "Init"}), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ(Sort({"b", "A", "a", "C"}), (std::vector<int32_t>{2, 3, 1, 4}));
  EXPECT_TRUE(Sort({}).empty());
}

TEST(SortingTest, UniqueNamesComeOutAscending) {
  std::mt19937 rng(7);
  std::vector<std::string> names;
  for (int i = 0; i < 500; ++i) {
    std::string n;
    for (int k = 0; k < 1 + static_cast<int>(rng() % 6); ++k) n += "abXY_9\xE9\xC9"[rng() % 8];
    n += std::to_string(i);
    names.push_back(n);
  }
  std::vector<int32_t> order = Sort(names);
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_LT(cp1252::CompareNoCase(names[static_cast<size_t>(order[i - 1]) - 1], names[static_cast<size_t>(order[i]) - 1]), 0);
}

TEST(SortingTest, NameTablesAreSortedAndDuplicatesCounted) {
  VBProjectRec project;
  ClearAnalysisTables();
  ProcTable.assign(5, ProcRec{});
  const char* names[] = {"", "Init", "main", "INIT", "init"};
  for (int i = 1; i <= 4; ++i) ProcTable[static_cast<size_t>(i)].Name = names[i];
  project.Counts[pc::Procs] = 4;
  ConstantTable.assign(1, ConstRec{});
  SortNameTables(project);
  EXPECT_TRUE(NamesSorted);
  EXPECT_EQ(SortedProcs, (std::vector<int32_t>{0, 1, 3, 4, 2}));
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ProcTable[static_cast<size_t>(i == 2 ? 4 : i)].DupCount, 2);
  EXPECT_EQ(ProcTable[2].DupCount, 0);
  EXPECT_EQ(SortedConstants.size(), 1u);
}

TEST(SortingTest, VersionThreeNamesOnlyItsForms) {
  VBProjectRec project;
  std::vector<ProjectFileRec> files(4);
  files[1].Kind = fk::Form;
  files[1].ObjectName = "Main";
  files[2].Kind = fk::Module;
  files[2].ObjectName = "(M.BAS)";
  files[3].Kind = fk::Control;
  project.FileCount = 3;
  project.FormCount = 1;
  project.CodeFileCount = 2;
  project.VBVersion = 3;
  SortComponentNames(project, files);
  EXPECT_EQ(project.Counts[pc::Components], 1);
  ASSERT_EQ(ComponentNameTable.size(), 2u);
  EXPECT_EQ(ComponentNameTable[1].Name, "Main");
  project.VBVersion = 4;
  SortComponentNames(project, files);
  EXPECT_EQ(project.Counts[pc::Components], 2);
  EXPECT_EQ(ComponentNameTable.size(), 3u);
  EXPECT_EQ(SortedComponents, (std::vector<int32_t>{0, 2, 1}));
}

}  // namespace
}  // namespace kelm
