// The evaluation passes beyond the golden dumps: circular definitions, long
// chains, cancel, status texts and items beyond what item codes can hold.
#include <gtest/gtest.h>

#include "analysis/passes.h"
#include "analysis/sorting.h"
#include "analysis_testing.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/status.h"
#include "dump.h"
#include "testing.h"

namespace kelm {
namespace {

class EvaluateTest : public testing::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    testing::FreshAnalysis();
    CurrentSettings().General[gen::NoStop] = 1;
  }
  std::string DebugLog() const { return programDir->File("debug.log"); }
  void DebugLogOn() {
    CurrentSettings().General[gen::DebugMode] = 1;
    CurrentSettings().FilePaths[fpath::DebugLog] = DebugLog();
  }
};

TEST_F(EvaluateTest, CircularDefinitionsEndWithANoteInTheDebugLog) {
  driver::Options options;
  options.project = testing::FixturePath("projects/eval/Eval.vbp");
  options.thorough = true;
  options.debugLog = DebugLog();
  ASSERT_TRUE(driver::Analyze(options));
  std::string log = testing::ReadFile(DebugLog());
  for (const char* note : {"Constants refer to each other in a circle: LOOP1 -> LOOP2 -> LOOP1\r\n",
                           "Constants refer to each other in a circle: SELF1 -> SELF1\r\n",
                           "Types refer to each other in a circle: TNode -> TLink -> TNode\r\n",
                           "Enum members refer to each other in a circle: Circle.ciFirst -> Circle.ciSecond -> "
                           "Circle.ciFirst\r\n"})
    EXPECT_NE(log.find(note), std::string::npos) << note << "\n" << log;
  // Nothing else in the fixture is circular: ckBlue = clRed + 1 refers to its own enum only.
  size_t notes = 0;
  for (size_t p = log.find("in a circle"); p != std::string::npos; p = log.find("in a circle", p + 1)) ++notes;
  EXPECT_EQ(notes, 4u) << log;
}

// A chain of constants, each defined by the next and the last by the first, is
// walked without recursion.
TEST_F(EvaluateTest, ALongCircleOfConstantsIsWalkedWithoutRecursion) {
  DebugLogOn();
  constexpr int32_t n = 60000;
  ConstantTable.assign(static_cast<size_t>(n) + 1, ConstRec{});
  for (int32_t i = 1; i <= n; ++i) {
    ConstRec& c = ConstantTable[static_cast<size_t>(i)];
    c.Name = "K" + std::to_string(i);
    c.Value = "K" + std::to_string(i % n + 1) + " + 1";
    c.Component = 1;
  }
  VBProjectRec project;
  project.Counts[pc::Constants] = n;
  SortNameTables(project);
  EvaluateConstants(project);
  EXPECT_EQ(StatusText(StatusField::Action), "Evaluating 60,000 Constants");
  for (int32_t i : {1, 2, n / 2, n}) EXPECT_EQ(ConstantTable[static_cast<size_t>(i)].UseCount, 1) << i;
  EXPECT_EQ(ConstantTable[1].RefBy, ItemCode(ik::Constant, n));
  std::string log = testing::ReadFile(DebugLog());
  EXPECT_NE(log.find("Constants refer to each other in a circle: K1 -> K2 -> K3 -> K4 -> K5 -> K6 -> K7 -> K8 -> ... "
                     "-> K1\r\n"),
            std::string::npos)
      << log;
}

TEST_F(EvaluateTest, CancelEndsAPassAtTheNextTwentiethEntry) {
  CurrentSettings().General[gen::Interaction] = 1;
  std::vector<ProjectFileRec> files(2);
  files[1].DefTypeMap = DefaultDefTypeMap();
  VariableTable.assign(31, VarRec{});
  for (size_t i = 1; i <= 30; ++i) {
    VariableTable[i].Name = "v" + std::to_string(i);
    VariableTable[i].TypeText = "v";
    VariableTable[i].Component = 1;
  }
  VBProjectRec project;
  project.Counts[pc::Variables] = 30;
  CancelFlag = true;
  EvaluateVariables(project, files);
  EXPECT_EQ(VariableTable[19].EvaluatedType, 8);  // settled from the type map
  EXPECT_EQ(VariableTable[20].EvaluatedType, 0);
  CancelFlag = false;
}

// Item codes hold indexes up to 65535: a use by an item beyond is counted, not listed.
TEST_F(EvaluateTest, ItemsBeyondWhatItemCodesHoldAreCountedNotListed) {
  std::vector<ProjectFileRec> files(2);
  EnumTable.assign(2, UdtRec{});
  EnumTable[1].Name = "Colors";
  constexpr int32_t n = 65536;
  VariableTable.assign(static_cast<size_t>(n) + 1, VarRec{});
  for (int32_t i : {1, n}) {
    VariableTable[static_cast<size_t>(i)].Type = 20001;
    VariableTable[static_cast<size_t>(i)].Component = 1;
  }
  VBProjectRec project;
  project.Counts[pc::Variables] = n;
  EvaluateVariables(project, files);
  EXPECT_FALSE(CancelFlag);
  EXPECT_EQ(EnumTable[1].UseCount, 2);
  EXPECT_EQ(EnumTable[1].RefBy, ItemCode(ik::Variable, 1));
  EXPECT_EQ(VariableTable[static_cast<size_t>(n)].RefTo, "");
  EXPECT_EQ(VariableTable[static_cast<size_t>(n)].EvaluatedType, 20001);
}

}  // namespace
}  // namespace kelm
