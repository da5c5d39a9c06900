// Conditional compilation: expression evaluation, #If chains and compatibility of conditions.
#include <gtest/gtest.h>

#include "analysis/condcomp.h"
#include "analysis/tables.h"

namespace kelm {
namespace {

TEST(EvaluateExpressionTest, OperatorsPrecedenceAndFailures) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"(1 OR 2) AND 4", 0},  {"(1 OR 2) AND 1", 1}, {"2 + 3 * 4", 14},       {"2 ^ 3", 8},
      {"7 \\ 2", 3},          {"7 MOD 2", 1},        {"-5 + 3", -2},          {"5", 0},
      {"word + 2", 2},        {"(-1) + 0", 0},       {"NOT 1", 0},            {"1 < 2", -1},
      {"2 <= 1", 0},          {"3 <> 4", -1},        {"1 = 1", -1},           {"6 XOR 3", 5},
      {"10 - 2 - 3", 5},      {"1 / 0", 0},          {"5 MOD 0", 0},          {"1 + NOT 2", 0},
      {"2 * -3", -6},         {"1E308 * 1E10", 0},   {"4000000000 AND 1", 0}, {"", 0},
      {"((1 + 2)) * 3", 9},   {"(1 + 2", 0},         {"1 + 2)", 0},
  };
  for (Case c : cases) EXPECT_DOUBLE_EQ(EvaluateExpression(c.text), c.value) << c.text;
  // More than 20 operations or 100 stack entries give 0.
  std::string many = "1";
  for (int i = 0; i < 25; ++i) many += " + 1";
  EXPECT_DOUBLE_EQ(EvaluateExpression(many), 0);
  std::string deep(120, '(');
  deep += "1 + 1" + std::string(120, ')');
  EXPECT_DOUBLE_EQ(EvaluateExpression(deep), 0);
}

class CondCompTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConditionTable.assign(11, NameTableEntry{});
    ConditionCount = 0;
    ConditionTable[0].Name = "None";
    IsOnTable(ConditionTable, ConditionCount, "Win16");
    IsOnTable(ConditionTable, ConditionCount, "Win32");
    BranchConditions.clear();
  }
  std::string Text(int32_t id) { return ConditionTable[static_cast<size_t>(id)].Name; }
  int32_t Line(std::string line) { return CondCompLine(line); }
};

TEST_F(CondCompTest, ChainsGiveTheirConditions) {
  EXPECT_EQ(Line("#If Win32 Then"), 2);
  EXPECT_EQ(Line("#Else"), 1);  // "Not Win32" is Win16
  EXPECT_EQ(Line("#End If"), 0);
  EXPECT_TRUE(BranchConditions.empty());

  int32_t a = Line("# If A Then");
  EXPECT_EQ(Text(a), "A");
  int32_t b = Line("#ElseIf B Or C Then");
  EXPECT_EQ(Text(b), "B Or C");
  EXPECT_EQ(Text(Line("#Else")), "Not (A OR (B Or C))");
  EXPECT_EQ(Line("#End If"), 0);

  EXPECT_EQ(Line("#Else"), 0);  // no chain open
  EXPECT_EQ(Line("#ElseIf X Then"), 0);
  EXPECT_EQ(Text(Line("#If Flag")), "Flag");  // no Then: the whole condition
  EXPECT_EQ(Line(""), 0);
  EXPECT_TRUE(BranchConditions.empty());

  int32_t before = ConditionCount;
  EXPECT_EQ(Line("#Const DEBUG=1"), 0);
  EXPECT_EQ(ConditionCount, before + 1);
  EXPECT_EQ(Text(ConditionCount), "DEBUG");
  EXPECT_EQ(Line("#Const"), 0);  // no name: nothing is registered
  EXPECT_EQ(ConditionCount, before + 1);
  // #If lines never closed keep the #Else texts short.
  for (int i = 0; i < 3000; ++i) Line("#If Cond" + std::to_string(i) + " Then");
  std::string open = Text(Line("#Else"));
  EXPECT_EQ(open.substr(0, 23), "Not (Cond0 OR Cond1 OR ");
  EXPECT_LE(open.size(), 4200u);
  EXPECT_EQ(Line("#End If"), 0);
  EXPECT_TRUE(BranchConditions.empty());

  std::string spaced = "#  End If";
  EXPECT_TRUE(IsCondCompEnd(spaced));
  EXPECT_FALSE(IsCondCompEnd("#Else"));
}

TEST_F(CondCompTest, CompatibilityOfConditions) {
  auto id = [&](const std::string& text) { return IsOnTable(ConditionTable, ConditionCount, text); };
  struct Case {
    std::string a, b;
    int32_t result;
  } cases[] = {
      {"Win16", "Win32", 0},      {"Win16", "Win16", -1},    {"DEBUG", "Not DEBUG", 0},
      {"DEBUG", "TRACE", -1},     {"A Or B", "A", -1},       {"A Or B", "C", 0},
      {"A And B", "A", 0},        {"Not (A OR B)", "C", 0},  {"Not A", "Not B", 0},
      {"A Or B Or C", "C", -1},   {"DEBUG", "Win32", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EquivCompilation(id(c.a), id(c.b)), c.result) << c.a << " / " << c.b;
    EXPECT_EQ(EquivCompilation(id(c.b), id(c.a)), c.result) << c.b << " / " << c.a;
  }
  EXPECT_EQ(EquivCompilation(0, id("A")), -1);
  // Too many names for the bits: the pair counts as exclusive.
  std::string big;
  for (int i = 0; i < 40; ++i) big += (i ? " Or N" : "N") + std::to_string(i);
  EXPECT_EQ(EquivCompilation(id(big), id("N39")), 0);
}

}  // namespace
}  // namespace kelm
