// The lexers: tokens, identifiers, code tokens, comments and their helpers.
#include <gtest/gtest.h>

#include "core/lexers.h"

namespace kelm {
namespace {

std::vector<std::pair<std::string, int32_t>> Identifiers(const std::string& line) {
  std::vector<std::pair<std::string, int32_t>> out;
  ScanState s;
  for (int guard = 0; guard < 1000; ++guard) {
    std::string w = GetNextIdentifier(s, line);
    out.emplace_back(w, s.position);
    if (s.position == 0) break;
  }
  return out;
}

struct Token {
  std::string text;
  int32_t start, following;
  bool operator==(const Token&) const = default;
};

std::vector<Token> CodeTokens(const std::string& line) {
  std::vector<Token> out;
  int32_t pos = 1;
  for (int guard = 0; guard < 1000 && pos != 0; ++guard) {
    int32_t start = 0, following = 0;
    std::string t = GetNextCodeToken(pos, start, following, line);
    if (t.empty()) break;
    out.push_back({t, start, following});
  }
  return out;
}

TEST(GetToken, WordsBetweenDelimiters) {
  int32_t pos = 1;
  std::string line = "  first\tsecond ";
  EXPECT_EQ(GetToken(pos, line, " \t"), "first");
  EXPECT_EQ(pos, 8);
  EXPECT_EQ(GetToken(pos, line, " \t"), "second");
  EXPECT_EQ(pos, 15);
  EXPECT_EQ(GetToken(pos, line, " \t"), "");
  EXPECT_EQ(pos, 0);
  pos = 0;
  EXPECT_EQ(GetToken(pos, "end", " "), "end");
  EXPECT_EQ(pos, 0);
  pos = 1;
  EXPECT_EQ(GetToken(pos, "aXbxc", "x"), "a");  // delimiters ignore case
  // Positions are 32-bit: a word beyond 32,767 is found.
  std::string longLine(40000, ' ');
  longLine += "far";
  pos = 1;
  EXPECT_EQ(GetToken(pos, longLine, " "), "far");
}

TEST(GetNextIdentifier, WordsLiteralsAndComments) {
  using V = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(Identifiers("Dim x As Integer"), (V{{"Dim", 5}, {"x", 7}, {"As", 10}, {"Integer", 0}}));
  EXPECT_EQ(Identifiers("' comment"), (V{{"", 0}}));
  EXPECT_EQ(Identifiers("s = \"a \"\"q\"\" b\" ' c"), (V{{"s", 3}, {"\"a \"\"q\"\" b\"", 16}, {"", 0}}));
  EXPECT_EQ(Identifiers("x = 1 Rem note"), (V{{"x", 3}, {"1", 7}, {"", 0}}));
  EXPECT_EQ(Identifiers("rs!Name x! y"), (V{{"rs!Name", 9}, {"x", 11}, {"y", 0}}));
  EXPECT_EQ(Identifiers("a & b"), (V{{"a", 3}, {"b", 0}}));
  EXPECT_EQ(Identifiers("v = &H10"), (V{{"v", 3}, {"&H10", 0}}));
  EXPECT_EQ(Identifiers("x'c"), (V{{"x", 2}, {"", 0}}));
  EXPECT_EQ(Identifiers("\"open"), (V{{"open", 0}}));
  EXPECT_EQ(Identifiers("\xC9t\xE9 \xD7y"), (V{{"\xC9t\xE9", 5}, {"\xD7y", 0}}));
  EXPECT_EQ(Identifiers("\xBFq"), (V{{"q", 0}}));  // 191 is no letter
}

TEST(GetNextCodeToken, TokensAndFollowingCharacters) {
  using T = std::vector<Token>;
  EXPECT_EQ(CodeTokens("Call Foo(a.b, 10.5)"),
            (T{{"Call", 1, 0}, {"Foo", 6, 40}, {"(", 9, 0}, {"a", 10, 46}, {".b", 11, 0}, {"10.5", 15, 0}, {")", 19, 0}}));
  EXPECT_EQ(CodeTokens("x = rs!Name: y = \"abc\".Length"),
            (T{{"x", 1, 0}, {"rs", 5, 46}, {"!Name", 7, 0}, {"y", 14, 0}, {"\"abc\"", 18, 46}, {".Length", 23, 0}}));
  EXPECT_EQ(CodeTokens("a & b ! c"), (T{{"a", 1, 0}, {"b", 5, 0}, {"c", 9, 0}}));
  EXPECT_EQ(CodeTokens("Foo("), (T{{"Foo", 1, 0}, {"(", 4, 0}}));
  EXPECT_EQ(CodeTokens("x = 1 ' note"), (T{{"x", 1, 0}, {"1", 5, 0}}));
  EXPECT_EQ(CodeTokens("x rem note"), (T{{"x", 1, 0}}));
  EXPECT_EQ(CodeTokens(" \t "), T{});
  EXPECT_EQ(CodeTokens("a[b] 3.x"), (T{{"a[b", 1, 0}, {"3.x", 6, 0}}));
}

TEST(StripComment, CutsOutsideLiterals) {
  EXPECT_EQ(StripComment("x = 1 ' note"), "x = 1 ");
  EXPECT_EQ(StripComment("s = \"it's\" ' note"), "s = \"it's\" ");
  EXPECT_EQ(StripComment(" Rem whole line"), "");
  EXPECT_EQ(StripComment("'all"), "");
  EXPECT_EQ(StripComment("x = 1 rem note"), "x = 1");
  EXPECT_EQ(StripComment("s = \" rem \" rem real"), "s = \" rem \"");
  EXPECT_EQ(StripComment("no comment"), "no comment");
  EXPECT_EQ(StripComment("Remark = 1"), "Remark = 1");
}

TEST(LexerHelpers, QuotesParensSplitAndTabs) {
  EXPECT_TRUE(IsInsideQuotes(4, "a \"bc\" d"));
  EXPECT_FALSE(IsInsideQuotes(8, "a \"bc\" d"));
  EXPECT_TRUE(IsInsideParens(5, "f(a, b)"));
  EXPECT_FALSE(IsInsideParens(8, "f(a, b) c"));
  EXPECT_FALSE(IsInsideParens(9, "x = \"(\" y"));
  EXPECT_FALSE(IsInsideParens(3, "abc"));
  std::vector<std::string> words;
  EXPECT_EQ(SplitIntoTokens("Caption = \"Main Form\"", words), 2);
  EXPECT_EQ(words, (std::vector<std::string>{"", "Caption", "\"Main Form\""}));
  EXPECT_EQ(SplitIntoTokens("' only a comment", words), 0);
  EXPECT_EQ(words.size(), 1u);
  EXPECT_EQ(ExpandTabs("a\tb", 3), "a   b");
}

TEST(FindLineBreak, FirstCrOrLf) {
  constexpr size_t npos = std::string_view::npos;
  struct Case {
    const char* text;
    size_t from, expected;
  } cases[] = {
      {"ab\r\ncd", 0, 2}, {"ab\ncd\r\n", 0, 2}, {"ab\ncd\r\n", 3, 5}, {"a\rb\nc", 0, 1},
      {"abc", 0, npos},     {"\n", 0, 0},          {"ab\n", 3, npos},     {"", 0, npos},
  };
  for (const Case& c : cases) EXPECT_EQ(FindLineBreak(c.text, c.from), c.expected) << c.text << " from " << c.from;
}

}  // namespace
}  // namespace kelm
