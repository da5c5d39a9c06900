// The words of the language's own statements (Open, Name ... As, the file
// statements with "#") that are never names, and named arguments.
#include <gtest/gtest.h>

#include "analysis/statement_words.h"

namespace kelm {
namespace {

// The keywords of a line, each as written, joined by blanks.
std::string Keywords(const std::string& line) {
  std::vector<size_t> starts;
  StatementKeywords(line, starts);
  std::string out;
  for (size_t s : starts) {
    size_t end = s;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
    out += (out.empty() ? "" : " ") + line.substr(s, end - s);
    EXPECT_TRUE(IsStatementKeywordAt(line, s)) << line;
  }
  return out;
}

TEST(StatementWordsTest, TheWordsOfTheLanguagesStatements) {
  struct Case {
    const char* line;
    const char* keywords;
  } cases[] = {
      {"Open f For Append As #1", "Open For Append As"},
      {"Open sPath For Input Access Read Lock Write As #2 Len = Len(r)", "Open For Input Access Read Lock Write As Len"},
      {"Open f As 3", "Open As"},
      {"Open", ""},  // a procedure of the name called without arguments
      {"Open(f)", ""},
      {"x.Open f For Input", ""},
      {"Name f As f & \".bak\"", "Name"},
      {"Name = \"x\"", ""},
      {"Name", ""},
      {"Print #1, Left(s, 2); Input", "Print"},
      {"Print s", ""},
      {"Line Input #1, t", "Line Input"},
      {"Line (0, 0)-(1, 1), , BF", ""},
      {"Input #1, a, b", "Input"},
      {"s = Input(5, #1)", ""},
      {"Get #2, , n: Put #2, , n", "Get Put"},
      {"Close #1", "Close"},
      {"Close", "Close"},
      {"Reset", "Reset"},
      {"Close = 1", ""},
      {"Seek #1, 5: Lock #1: Unlock #1: Width #1, 80: Write #1, a", "Seek Lock Unlock Width Write"},
      {"If Dir$(f) = \"\" Then Open f For Output As #1 Else Close #1", "Open For Output As Close"},
      {"Foo a:=1, Open", ""},
      {"s = \"Open f For Append As #1\"", ""},
      {"' Open f For Append As #1", ""},
      {"x = 1 ' Print #1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Keywords(c.line), c.keywords) << c.line;
  for (const char* w : {"open", "APPEND", "Len", "line", "Width", "reset"}) EXPECT_TRUE(IsStatementWord(w)) << w;
  for (const char* w : {"Opened", "Left", "Replace", "EOF", "", "o"}) EXPECT_FALSE(IsStatementWord(w)) << w;
}

TEST(StatementWordsTest, JumpTargets) {
  struct Case {
    const char* line;
    const char* name;
    bool target;
  } cases[] = {
      {"On Error GoTo Failed", "Failed", true}, {"GoSub Again", "Again", true},   {"Resume Retry", "Retry", true},
      {"On n GoTo A, B ,C", "C", true},         {"On n GoSub A, B", "B", true},   {"Foo A, B", "B", false},
      {"x = Failed", "Failed", false},           {"Failed", "Failed", false},      {"Resume A, B", "B", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsJumpTargetAt(c.line, std::string_view(c.line).rfind(c.name)), c.target) << c.line;
}

TEST(StatementWordsTest, NamedArguments) {
  const std::string line = "DoWork flag:=True, other :=  2, x = 1";
  EXPECT_TRUE(IsNamedArgumentAt(line, 11));   // flag
  EXPECT_TRUE(IsNamedArgumentAt(line, 24));   // other
  EXPECT_FALSE(IsNamedArgumentAt(line, 6));   // DoWork
  EXPECT_FALSE(IsNamedArgumentAt(line, 33));  // x
  EXPECT_FALSE(IsNamedArgumentAt("a:", 1));
  EXPECT_FALSE(IsNamedArgumentAt("a", 5));
}

}  // namespace
}  // namespace kelm
