// The one-line text form: joining and splitting cells, numbers, escaped texts.
#include "template/textform.h"

#include "core/utility.h"
#include "platform/errors.h"
#include "testing.h"

namespace kelm {
namespace {

Cells C(std::initializer_list<std::string> cells) {
  Cells c{std::string()};
  c.insert(c.end(), cells.begin(), cells.end());
  return c;
}

std::vector<std::string> Split(const std::string& text) {
  Cells cells;
  int32_t n = ArrayString(text, cells);
  EXPECT_EQ(n + 1, static_cast<int32_t>(cells.size()));
  return std::vector<std::string>(cells.begin() + 1, cells.end());
}

TEST(TextFormTest, SplittingFollowsCommasAndNestedBraces) {
  struct Case {
    std::string line;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"a,,{b,c},{x}", {"a", "", "b,c", "x"}},
      {"5,{1,,{2,3},4},6", {"5", "1,,{2,3},4", "6"}},
      {"1,2,", {"1", "2", ""}},
      {"", {""}},
      {"a,{b,c", {"a", "b,c"}},    // an unbalanced brace swallows the rest
      {"{a}b,c", {"a", "", "c"}},  // the character after a closing brace is taken as its comma
      {"x{y},z", {"y", "z"}},      // a brace before the comma starts the cell
      {"{{x}}", {"{x}"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.cells) << c.line;
}

TEST(TextFormTest, JoiningWrapsCellsWithCommasOrBraces) {
  EXPECT_EQ(ArrayToString(C({"a", "", "b,c"})), "a,,{b,c}");
  EXPECT_EQ(ArrayToString(C({"1", "2", ""})), "1,2,");
  // Cells holding braces are wrapped too, so they read back as written.
  EXPECT_EQ(ArrayToString(C({"a", "{x}"})), "a,{{x}}");
  EXPECT_EQ(ArrayToString(C({})), "");
}

TEST(TextFormTest, EveryTextSurvivesARoundTrip) {
  const std::string texts[] = {"plain",  "with, comma", "{x}", "Code {mono}", "}{",     "{",
                               "a}b,{c", "\x1B<x>\x1B", "",    "{a,{b}}",     "\\line", "a|b\xBB"};
  for (const std::string& t : texts) {
    Cells cells = C({"1", TextCell(t), "2"});
    std::vector<std::string> back = Split(ArrayToString(cells));
    ASSERT_EQ(back.size(), 3u) << t;
    EXPECT_EQ(CellText(back[1]), t);
    EXPECT_EQ(back[2], "2");
  }
  // Texts without braces are stored as they are.
  EXPECT_EQ(TextCell("Name\\line (ClassName)"), "Name\\line (ClassName)");
  EXPECT_EQ(TextCell("Code {mono}"), "Code {mono}");
}

TEST(TextFormTest, NumbersUseTheHashFormat) {
  EXPECT_EQ(NumberCell(0), "");
  EXPECT_EQ(NumberCell(-1), "-1");
  EXPECT_EQ(NumberCell(16777215), "16777215");
  EXPECT_EQ(CellLong(""), 0);
  EXPECT_EQ(CellLong("12abc"), 12);
  EXPECT_EQ(CellLong(" 7"), 7);
  EXPECT_EQ(CellLong("2.5"), 2);
  EXPECT_EQ(CellLong("3.5"), 4);
  EXPECT_EQ(CellLong("&H10"), 16);
  EXPECT_EQ(CellLong("x"), 0);
  EXPECT_EQ(CellInt("-32768"), -32768);
  EXPECT_THROW(CellInt("40000"), VBError);
  EXPECT_THROW(CellLong("99999999999"), VBError);
}

TEST(TextFormTest, TopicTextsEscapeLineBreaksAndTabs) {
  EXPECT_EQ(EncodeLineBreaks("a\r\nb\t", 0), "a|b\xBB");
  EXPECT_EQ(EncodeLineBreaks("a|b\xBB", 1), "a\r\nb\t");
}

}  // namespace
}  // namespace kelm
