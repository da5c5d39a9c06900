// Copying the live analysis tables into the ProjectState and back.
#include "analysis/project_state.h"

#include <gtest/gtest.h>

#include "analysis/project_state_file.h"
#include "analysis/tables.h"
#include "analysis_testing.h"
#include "core/shell.h"
#include "project_state_sample.h"

namespace kelm {
namespace {

class ProjectStateTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::FreshAnalysis(); }
  void TearDown() override { ClearAnalysisTables(); }
};

TEST_F(ProjectStateTest, TablesTravelToTheStateAndBackWithTheirBounds) {
  const ProjectState filled = testing::FilledProjectState();
  ProjectState kept = filled;
  TransferProjectStateFromType(kept.Project, kept.Files, kept, 0);
  EXPECT_EQ(ConditionTable[0].Name, "None");
  EXPECT_EQ(CurProjectName, "Demo");
  EXPECT_EQ(ProjectFileKinds, (std::vector<int32_t>{0, 1, 2}));
  ProjectState copy;
  copy.UserFieldValueIndex = filled.UserFieldValueIndex;
  copy.FileComments = filled.FileComments;
  copy.ProcComments = filled.ProcComments;
  copy.DateCreated = filled.DateCreated;
  copy.DateSaved = filled.DateSaved;
  copy.DateAnalysed = filled.DateAnalysed;
  TransferProjectStateToType(filled.Project, filled.Files, copy, 1);
  EXPECT_EQ(EncodeProjectState(copy), EncodeProjectState(filled));
}

TEST_F(ProjectStateTest, AProjectWithoutEnumsKeepsNoSortedEnumMembers) {
  ProjectState state = testing::FilledProjectState();  // a state kept from an analysis with enums
  TransferProjectStateFromType(state.Project, state.Files, state, 0);
  EnumTable.assign(1, UdtRec{});
  EnumMemberTable.clear();
  SortedEnums.clear();
  TransferProjectStateToType(state.Project, state.Files, state, 0);
  EXPECT_TRUE(state.SortedEnumMembers.empty());
}

TEST_F(ProjectStateTest, TheLanguageDatabaseIsFoundAgainInALoadedCatalogue) {
  ProjectState state = testing::FilledProjectState();  // "VBVBA" is entry 2
  VBVBAIndex = 7;
  TransferProjectStateFromType(state.Project, state.Files, state, 0);
  EXPECT_EQ(VBVBAIndex, 2);
  state.ODFCatalog[2].TypeLib = "other";
  TransferProjectStateFromType(state.Project, state.Files, state, 0);
  EXPECT_EQ(VBVBAIndex, 0);
}

}  // namespace
}  // namespace kelm
