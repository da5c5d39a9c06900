// Conditional compilation: expression evaluation, #If chains and compatibility of conditions.
#include <gtest/gtest.h>

#include "analysis/condcomp.h"
#include "analysis/condition_logic.h"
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
    BeginConditions();
  }
  std::string Text(int32_t id) { return ConditionTable[static_cast<size_t>(id)].Name; }
  int32_t Line(std::string line) { return CondCompLine(line); }
  int32_t Id(const std::string& text) { return IsOnTable(ConditionTable, ConditionCount, text); }
};

TEST_F(CondCompTest, ChainsGiveTheirConditions) {
  EXPECT_EQ(Line("#If Win32 Then"), 2);
  EXPECT_EQ(Line("#Else"), 1);  // "Not Win32" is Win16
  EXPECT_EQ(Line("#End If"), 0);
  EXPECT_FALSE(ConditionChainOpen());

  // Each branch says what the branches before it exclude.
  int32_t a = Line("# If A Then");
  EXPECT_EQ(Text(a), "A");
  EXPECT_EQ(Text(Line("#ElseIf B Or C Then")), "Not A And (B Or C)");
  EXPECT_EQ(Text(Line("#Else")), "Not (A OR (B Or C))");
  EXPECT_EQ(Line("#End If"), 0);

  EXPECT_EQ(Line("#Else"), 0);  // no chain open
  EXPECT_EQ(Line("#ElseIf X Then"), 0);
  EXPECT_EQ(Text(Line("#If Flag")), "Flag");  // no Then: the whole condition
  EXPECT_EQ(Line(""), 0);                     // a new text: nothing open
  EXPECT_FALSE(ConditionChainOpen());

  int32_t before = ConditionCount;
  EXPECT_EQ(Line("#Const DEBUG=1"), 0);
  EXPECT_EQ(ConditionCount, before + 1);
  EXPECT_EQ(Text(ConditionCount), "DEBUG");
  EXPECT_EQ(Line("#Const"), 0);  // no name: nothing is registered
  EXPECT_EQ(ConditionCount, before + 1);

  std::string spaced = "#  End If";
  EXPECT_TRUE(IsCondCompEnd(spaced));
  EXPECT_FALSE(IsCondCompEnd("#Else"));
}

// A block nested in a branch stands under both conditions; a #Const line and
// the #End of the inner chain leave the outer branch's condition in force.
TEST_F(CondCompTest, NestedChainsAndTheConditionOfTheText) {
  const int32_t outer = Line("#If A Then");
  EXPECT_EQ(Text(Line("#If B = 1 Then")), "A And (B = 1)");
  EXPECT_EQ(Text(Line("#Else")), "A And (Not (B = 1))");
  EXPECT_EQ(Line("#Const TRACE = 1"), Id("A And (Not (B = 1))"));
  EXPECT_EQ(Line("#End If"), outer);
  EXPECT_EQ(Text(Line("#Else")), "Not A");
  EXPECT_EQ(Line("#End If"), 0);

  // A procedure's body under its own condition.
  const int32_t p = Id("P");
  BeginConditions(p);
  EXPECT_EQ(Text(Line("#If X Then")), "P And X");
  EXPECT_EQ(Line("#End If"), p);
  EXPECT_EQ(Line("#End If"), p);  // a stray #End keeps it
  EXPECT_EQ(Line("#Else"), 0);    // so does nothing else: no chain is open

  // #If lines never closed keep the texts short and are closed one by one.
  BeginConditions();
  for (int i = 0; i < 3000; ++i) Line("#If Cond" + std::to_string(i) + " Then");
  EXPECT_LE(Text(Line("#Else")).size(), 4200u);
  for (int i = 0; i < 2999; ++i) Line("#End If");
  EXPECT_TRUE(ConditionChainOpen());
  EXPECT_EQ(Line("#End If"), 0);
  EXPECT_FALSE(ConditionChainOpen());
}

TEST_F(CondCompTest, CompatibilityOfConditions) {
  struct Case {
    std::string a, b;
    int32_t result;
  } cases[] = {
      // One chain's branches, and blocks nested in them, exclude each other.
      {"Win16", "Win32", 0},
      {"A", "Not A And B", 0},
      {"Not A And B", "Not (A OR B)", 0},
      {"A And B", "A And (Not B)", 0},
      {"A And (Not B)", "Not A", 0},
      // Conditions that contradict each other.
      {"DEBUG", "Not DEBUG", 0},
      {"X = 1", "X = 2", 0},
      {"Ver = \"1.0\"", "Ver = \"2.0\"", 0},
      {"Win64 And VBA7", "Not VBA7", 0},
      {"X > 5", "X <= 5", 0},
      {"Foo(1) = 2", "Not (Foo(1) = 2)", 0},  // a part that cannot be read is one unknown
      {"A B C", "Not (A B C)", 0},
      {"Win32 And Q", "Win16 Or Not Q", 0},
      // Every other pair can be compiled together.
      {"Win16", "Win16", -1},
      {"DEBUG", "TRACE", -1},
      {"DEBUG", "Win32", -1},
      {"A Or B", "A", -1},
      {"A Or B", "C", -1},
      {"A And B", "A", -1},
      {"Not (A OR B)", "C", -1},
      {"Not A", "Not B", -1},
      {"USESHARED = 0", "DECOMP", -1},
      {"USESHARED = 0", "Not USESHARED", -1},
      {"Not VBA7", "Not Win64", -1},
      {"X > 5", "X < 7", -1},
      {"Ver = \"1.0\"", "Ver <> \"2.0\"", -1},
      {"A B C", "X", -1},  // nothing of it can be read: cannot tell
      {"Win16", "Not Win32", -1},
      {"False", "DEBUG", -1},  // code compiled under no values at all: a maintainer may switch it on
      {"0", "Not 0", -1},
      {"X = 1 And X = 2", "Y", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EquivCompilation(Id(c.a), Id(c.b)), c.result) << c.a << " / " << c.b;
    EXPECT_EQ(EquivCompilation(Id(c.b), Id(c.a)), c.result) << c.b << " / " << c.a;
  }
  EXPECT_EQ(EquivCompilation(0, Id("A")), -1);
  // Too many names to try every value: the pair can be compiled together.
  std::string big;
  for (int i = 0; i < 40; ++i) big += (i ? " Or N" : "N") + std::to_string(i);
  EXPECT_EQ(EquivCompilation(Id(big), Id("Not N39 And Not N0")), -1);
  // A text that changes under its index is read again.
  const int32_t x = Id("Q");
  EXPECT_EQ(EquivCompilation(x, Id("Not Q")), 0);
  ConditionTable[static_cast<size_t>(x)].Name = "R";
  EXPECT_EQ(EquivCompilation(x, Id("Not Q")), -1);
}

// Condition texts of any shape are read to an answer: deep nesting, long
// chains, stray operators and characters.
TEST(ConditionLogicTest, TextsOfBadShapeGiveAnAnswer) {
  const std::string deep = std::string(5000, '(') + "A" + std::string(5000, ')');
  std::string nots, chain = "A1";
  for (int i = 0; i < 5000; ++i) nots += "Not ";
  for (int i = 2; i < 3000; ++i) chain += " And A" + std::to_string(i);
  const std::string cases[] = {deep, nots + "A", "- - - - - - 1 = " + std::string(3000, '-') + "1", chain, "",
                               "(((", ")))", "A = = B", "#1/1/2000# < 3", "&H", "\"open", "[A] Or", "A Mod 0 = 1",
                               "1 \\ 0", "2 ^ 4000 > X", "\xE9t\xE9 And Not \xC9T\xC9"};
  for (const std::string& a : cases) {
    EXPECT_TRUE(CanHoldTogether(a, "B")) << a;
    CanHoldTogether(a, a);
    CanHoldTogether(a, "Not (" + a + ")");
  }
  EXPECT_FALSE(CanHoldTogether("\xE9t\xE9", "Not \xC9T\xC9"));  // names compare without regard to case
}

}  // namespace
}  // namespace kelm
