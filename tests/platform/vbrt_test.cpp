// The Visual Basic runtime helpers: Val, rounding, number and date formats, text functions, the 1252 table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/cp1252.h"
#include "platform/errors.h"
#include "platform/vbrt.h"

namespace kelm {
namespace {

TEST(Val, ReadsTheLeadingNumberAsVisualBasicDoes) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"50%", 50},     {"-4", -4},         {"  12 34 ", 1234}, {"1,000", 1},    {"yes", 0},
               {"", 0},         {"&H10", 16},       {"&HFFFF", -1},     {"&H10000", 65536}, {"&HFFFFFFFF", -1},
               {"&O17", 15},    {"3.5e2x", 350},    {"1e", 1},          {".5", 0.5},     {"-.25", -0.25},
               {"+7", 7},       {"--5", 0},         {"2D3", 2000},      {"\t\n9", 9},    {"&H", 0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(vb::Val(c.text), c.value) << c.text;
}

TEST(Rounding, CIntAndCLngRoundHalfToEvenAndOverflow) {
  EXPECT_EQ(vb::CInt(2.5), 2);
  EXPECT_EQ(vb::CInt(3.5), 4);
  EXPECT_EQ(vb::CInt(-2.5), -2);
  EXPECT_EQ(vb::CLng(0.5), 0);
  EXPECT_EQ(vb::CLng(1.5), 2);
  EXPECT_THROW(vb::CInt(32767.5), VBError);
  EXPECT_THROW(vb::CLng(3e9), VBError);
  EXPECT_EQ(vb::CIntSat(1e9), 32767);
  EXPECT_EQ(vb::CLngSat(std::nan("")), 0);
  EXPECT_DOUBLE_EQ(vb::RoundHalfAway(2.5), 3);
  EXPECT_DOUBLE_EQ(vb::RoundHalfAway(-2.5), -3);
  EXPECT_DOUBLE_EQ(vb::RoundHalfAway(2.675, 2), 2.68);
}

TEST(NumberText, CStrAndStr) {
  EXPECT_EQ(vb::CStr(0.0), "0");
  EXPECT_EQ(vb::CStr(1234.5), "1234.5");
  EXPECT_EQ(vb::CStr(-1.0), "-1");
  EXPECT_EQ(vb::CStr(1e15), "1E+15");
  EXPECT_EQ(vb::CStr(0.00001), "1E-05");
  EXPECT_EQ(vb::Str(4), " 4");
  EXPECT_EQ(vb::Str(-4), "-4");
  EXPECT_EQ(vb::Str(0.5), " .5");
}

TEST(Format, NumberPatternsUsedByTheProgram) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      {1234567, "#,0 ", "1,234,567 "},      {0, "#,0 ", "0 "},          {0, "#,#", ""},
      {1234, "#,#", "1,234"},               {0.5, "#0%", "50%"},        {0.123, "#0%", "12%"},
      {5, "0000", "0005"},                  {12345, "0000", "12345"},   {7, "0", "7"},
      {1234, " \\(#,# \\l\\i\\n\\e\\s\\)", " (1,234 lines)"},
      {2048, "#####,##0 \\K \\f\\r\\e\\e", "2,048 K free"},
      {512, "  \\U\\s\\i\\n\\g ###,##0 \\K", "  Using 512 K"},
      {3, "#", "3"},                        {0, "#", ""},               {-5, "0", "-5"},
      {-5, "0;(0)", "(5)"},                 {0, "0;(0);\"zero\"", "zero"}, {2.5, "0", "3"},
      {1.005, "0.00", "1.01"},              {5, "#.##", "5."},          {1234.5, "#,##0.00", "1,234.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(vb::FormatNumber(c.value, c.pattern), c.text) << c.pattern;
}

TEST(Format, DatePatterns) {
  double d = vb::DateSerial(2001, 6, 19) + vb::TimeSerial(15, 5, 9);
  EXPECT_EQ(vb::FormatDate(d, "ddd m/d/yy \\@ h:mm AM/PM"), "Tue 6/19/01 @ 3:05 PM");
  EXPECT_EQ(vb::FormatDate(d, "Medium Date"), "19-Jun-01");
  EXPECT_EQ(vb::FormatDate(d, "Medium Time"), "03:05 PM");
  EXPECT_EQ(vb::FormatDate(d, "Long Date"), "Tuesday, June 19, 2001");
  EXPECT_EQ(vb::FormatDate(d, "mm/dd/yyyy"), "06/19/2001");
  EXPECT_EQ(vb::FormatDate(d, "hh:nn:ss"), "15:05:09");
  EXPECT_EQ(vb::FormatDate(d, "h:mm:ss am/pm"), "3:05:09 pm");
  EXPECT_EQ(vb::FormatDate(vb::DateSerial(2001, 1, 2), "General Date"), "1/2/2001");
  EXPECT_EQ(vb::FormatDate(vb::DateSerial(2000, 1, 1) + vb::TimeSerial(0, 0, 0), "h AM/PM"), "12 AM");
}

TEST(Dates, SerialsMatchVisualBasic) {
  EXPECT_DOUBLE_EQ(vb::DateSerial(1899, 12, 30), 0);
  EXPECT_DOUBLE_EQ(vb::DateSerial(1900, 1, 1), 2);
  EXPECT_DOUBLE_EQ(vb::DateSerial(2001, 6, 19), 37061);
  EXPECT_DOUBLE_EQ(vb::DateSerial(2000, 13, 1), vb::DateSerial(2001, 1, 1));
  EXPECT_DOUBLE_EQ(vb::DateSerial(2001, 3, 0), vb::DateSerial(2001, 2, 28));
  auto p = vb::SplitDate(37061.75);
  EXPECT_EQ(p.year, 2001);
  EXPECT_EQ(p.month, 6);
  EXPECT_EQ(p.day, 19);
  EXPECT_EQ(p.hour, 18);
  EXPECT_EQ(p.weekday, 3);  // Tuesday
  EXPECT_EQ(vb::Weekday(vb::DateSerial(1899, 12, 31)), 1);
  // A date read from a damaged file shows as the nearest end of the calendar.
  EXPECT_EQ(vb::FormatDate(1e300, "m/d/yyyy h:mm"), "12/31/9999 23:59");
  EXPECT_EQ(vb::FormatDate(-1e300, "m/d/yyyy"), "1/1/100");
  EXPECT_EQ(vb::FormatDate(std::numeric_limits<double>::infinity(), "yyyy y"), "9999 365");
  EXPECT_EQ(vb::FormatDate(std::numeric_limits<double>::quiet_NaN(), "General Date"), "12/30/1899");
  EXPECT_EQ(vb::SplitDate(-std::numeric_limits<double>::infinity()).year, 100);
}

TEST(Text, InStrLikeTrimAndFriends) {
  EXPECT_EQ(vb::InStrText(1, "Hello World", "WORLD"), 7);
  EXPECT_EQ(vb::InStrText(8, "Hello World", "world"), 0);
  EXPECT_EQ(vb::InStrText(1, "\xC9t\xE9", "\xE9T\xC9"), 1);  // accented letters fold
  EXPECT_EQ(vb::InStr(1, "Hello World", "WORLD"), 0);
  EXPECT_EQ(vb::InStrText(3, "abc", ""), 3);
  EXPECT_EQ(vb::InStrRevText("a\\b\\c", "\\"), 4);
  EXPECT_TRUE(vb::LikeText("FileName.BAS", "*.bas"));
  EXPECT_TRUE(vb::LikeText("x1", "[A-Z]#"));
  EXPECT_FALSE(vb::LikeText("x1", "[!a-z]#"));
  EXPECT_TRUE(vb::LikeText("a?", "a[?]"));
  EXPECT_FALSE(vb::LikeText("abc", "a?"));
  // Stars take as much or as little as the rest needs, also many of them over a long text.
  EXPECT_TRUE(vb::LikeText("abXcdXef", "*X*X*"));
  EXPECT_FALSE(vb::LikeText("abXcdef", "*X*X*"));
  EXPECT_TRUE(vb::LikeText("aab", "*a*b"));
  EXPECT_TRUE(vb::LikeText("", "**"));
  EXPECT_FALSE(vb::LikeText("x", "*[a"));
  EXPECT_FALSE(vb::LikeText(std::string(100000, 'a'), "*a*a*a*a*a*a*a*a*b"));
  EXPECT_TRUE(vb::LikeText(std::string(100000, 'a') + "b", "*a*a*a*a*a*a*a*a*b"));
  EXPECT_EQ(vb::Trim("\t a b \t"), "\t a b \t");
  EXPECT_EQ(vb::Trim("  a b  "), "a b");
  EXPECT_EQ(vb::Mid("abcdef", 3, 2), "cd");
  EXPECT_EQ(vb::Mid("abc", 9), "");
  EXPECT_EQ(vb::Right("abc", 5), "abc");
}

TEST(Cp1252, RoundTripsThroughQStringAndFoldsCase) {
  std::string all;
  for (int i = 1; i < 256; ++i)
    if (i != 0x81 && i != 0x8D && i != 0x8F && i != 0x90 && i != 0x9D) all.push_back(static_cast<char>(i));
  EXPECT_EQ(cp1252::FromQString(cp1252::ToQString(all)), all);
  EXPECT_EQ(cp1252::ToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(cp1252::FromUtf8("\xC3\xA9"), "\xE9");
  EXPECT_EQ(cp1252::UpperCase("stra\xDF" "e \xE9\x9A\xFF"), "STRA\xDF" "E \xC9\x8A\x9F");
  EXPECT_EQ(cp1252::LowerCase("\xD7\xC0"), "\xD7\xE0");  // the multiplication sign is no letter
  EXPECT_TRUE(cp1252::EqualsNoCase("\xC9tat", "\xE9TAT"));
  EXPECT_LT(cp1252::CompareNoCase("abc", "ABD"), 0);
  EXPECT_LT(cp1252::CompareNoCase("ab", "AB_"), 0);
  EXPECT_EQ(cp1252::FindNoCase("xxHELLO", "hello"), 2u);
}

}  // namespace
}  // namespace kelm
