// Code lines of listings: keyword groups, words inside string literals and
// comments left plain, braces and backslashes escaped.
#include "generate/code_listing.h"

#include "analysis/vocabulary.h"
#include "generate/genstate.h"
#include "generate/rtf_format.h"
#include "generate_testing.h"

namespace kelm {
namespace {

// A small reserved-words list of its own, the run's list given back afterwards.
class CodeListingTest : public testing::GenerateFixture {
 protected:
  void SetUp() override {
    GenerateFixture::SetUp();
    savedWords = ReservedWordList;
    savedCount = ReservedWordCount;
    ReservedWordList = {"", "As", "Chr", "Dim", "Else", "If", "Integer", "New", "Then"};
    ReservedWordCount = static_cast<int32_t>(ReservedWordList.size()) - 1;
  }
  void TearDown() override {
    ReservedWordList = savedWords;
    ReservedWordCount = savedCount;
    GenerateFixture::TearDown();
  }
  std::vector<std::string> savedWords;
  int32_t savedCount = 0;
};

TEST_F(CodeListingTest, KeywordGroups) {
  BuildFontAndColorTables(true);
  const Style* style = StyleAt(ModeDefault(mdef::KeywordStyle));
  ASSERT_NE(style, nullptr);
  const std::string kw = "{" + RTF_StyleString(style->Number, sflag::CharReset);
  ASSERT_GT(kw.size(), 1u);
  struct Case {
    std::string line, expected;
  };
  const Case cases[] = {
      {"Dim x As New Integer", kw + "Dim} x " + kw + "As New Integer}"},
      {"s = \"If Then Else\"", "s = \"If Then Else\""},
      {"x = 1 ' If Then", "x = 1 ' If Then"},
      {"x = 1 Rem If", "x = 1 Rem If"},
      {"If a{b} Then", kw + "If} a\\{b\\} " + kw + "Then}"},
      {"p = \"C:\\dir\" & Chr(92)", "p = \"C:\\\\dir\" & " + kw + "Chr}(92)"},
      {"   ", "   "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(RenderedCode(c.line), c.expected) << c.line;
}

}  // namespace
}  // namespace kelm
