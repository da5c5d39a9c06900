// The RTF checker finds the faults it is meant to find.
#include "generate_testing.h"

namespace kelm {
namespace {

const std::string kHeader =
    "{\\rtf1\\ansi\\deff1{\\fonttbl\r\n{\\f1\\froman\\fcharset0\\fprq2 Times;}\r\n}{\\colortbl ;\r\n"
    "\\red255\\green0\\blue0;\r\n}{\\stylesheet\r\n{\\s1\\ql\\f1 Normal;}\r\n{\\*\\cs2\\ql\\f1 Char;}\r\n}\r\n";

std::string Topic(const std::string& ctx, const std::string& body) {
  return "{\\up #}{\\footnote # " + ctx + "}\r\n{\\plain " + body + "\\par }\r\n";
}

TEST(RtfCheckerTest, FindsFaults) {
  struct Case {
    std::string body;
    bool help;
    const char* problem;  // a part of the first problem; "" for none
  };
  const Case cases[] = {
      {"\\pard\\s1\\cf1\\f1{\\cs2 text}\\par }", false, ""},
      {"text\\par ", false, "not closed"},
      {"text} more", false, "after the final brace"},
      {"\\f7 text}", false, "\\f7 is not in the font table"},
      {"\\cf2 text}", false, "\\cf2 beyond the colour table"},
      {"\\s9 text}", false, "\\s9 is not in the stylesheet"},
      {"caf\xC3\xA9}", false, "UTF-8"},
      {"caf\xE9}", false, ""},
      {"\\trowd\\cellx100\\cellx200\\intbl{a\\cell }\\row}", false, "2 cell definitions and 1 cells"},
      {"\\trowd\\cellx200\\cellx100\\intbl{a\\cell }{b\\cell }\\row}", false, "not increasing"},
      {Topic("A", "one") + "\\page " + Topic("B", "two") + "}", true, ""},
      {Topic("A", "one") + "\\page " + Topic("A", "two") + "}", true, "used twice"},
      {Topic("A", "one") + "\\page {\\plain two\\par }}", true, "without a # footnote"},
      {Topic("A b", "one") + "}", true, "bad character"},
  };
  for (const Case& c : cases) {
    testing::RtfReport r = testing::CheckRtf(kHeader + c.body, c.help);
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(r.problems.empty()) << c.body << ": " << testing::Join(r.problems);
    } else {
      ASSERT_FALSE(r.problems.empty()) << c.body;
      EXPECT_NE(r.problems.front().find(c.problem), std::string::npos) << c.body << ": " << r.problems.front();
    }
  }
  testing::RtfReport a = testing::CheckRtf(kHeader + Topic("A", "{\\uldb x}{\\v B}") + "}", true);
  testing::RtfReport b = testing::CheckRtf(kHeader + Topic("B", "{\\uldb y}{\\v Gone}") + "}", true);
  EXPECT_EQ(testing::Join(testing::CheckJumps({a, b})), "jump to a missing context string: Gone");
  EXPECT_EQ(a.plainText.find("B"), std::string::npos);  // hidden text is not visible
}

}  // namespace
}  // namespace kelm
