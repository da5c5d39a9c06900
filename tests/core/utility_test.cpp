// Text helpers: data type names, elapsed times, conversions, inserted text and window titles of forms.
#include <gtest/gtest.h>

#include "core/shell.h"
#include "core/utility.h"
#include "platform/cp1252.h"
#include "platform/system.h"
#include "platform/vbrt.h"
#include "testing.h"

namespace kelm {
namespace {

// The name callbacks are set on the global DataTypeNames and cleared at the end so that later
// tests see none. The expectations show codes of 10001 and up picking a family by band: 10002
// passes index 2 to udtName ("tPoint(UDT)"), 20001 uses enumName, 30001 joins componentName with
// componentKind in brackets, and 40001 gives externalName alone.
TEST(DataTypeNames, CodesAndNamedTypes) {
  DataTypeNames.udtName = [](int32_t i) { return i == 2 ? std::string("tPoint") : std::string("t?"); };
  DataTypeNames.enumName = [](int32_t) { return std::string("eColor"); };
  DataTypeNames.componentName = [](int32_t i) { return i == 1 ? std::string("frmMain") : std::string(); };
  DataTypeNames.componentKind = [](int32_t i) { return i == 1 ? std::string("Form") : std::string(); };
  DataTypeNames.externalName = [](int32_t) { return std::string("Recordset"); };
  EXPECT_EQ(DataTypeName(-1), "Fixed Length String");
  EXPECT_EQ(DataTypeName(0), "Unknown");
  EXPECT_EQ(DataTypeName(13), "Unresolved UDT");
  EXPECT_EQ(DataTypeName(17), "Control");
  EXPECT_EQ(DataTypeName(23), "Any");
  EXPECT_EQ(DataTypeName(10002), "tPoint(UDT)");
  EXPECT_EQ(DataTypeName(20001), "eColor(Enum)");
  EXPECT_EQ(DataTypeName(30001), "frmMain(Form)");
  // Index 99 makes both component callbacks return empty, so only the brackets remain.
  EXPECT_EQ(DataTypeName(30099), "()");
  EXPECT_EQ(DataTypeName(40001), "Recordset");
  DataTypeNames = {};
}

TEST(ElapsedTime, LongAndShortForms) {
  auto at = [](double secondsSinceMidnight) {
    // The test clock returns a fixed day number plus the fraction of a day, so only the seconds
    // since midnight change between calls.
    platform::SetClockForTests([=] { return 37061 + secondsSinceMidnight / 86400.0; });
  };
  // 3725 seconds after a start of 1000 is 1 hour, 2 minutes and 5 seconds.
  StartTime = 1000;
  at(1000 + 3725);
  EXPECT_EQ(ElapsedTimeString(true), "Elapsed Time = 1 hour, 2 minutes, 5 seconds");
  EXPECT_EQ(ElapsedTimeString(false), "1:02:05 Elapsed");
  at(1000 + 3600);
  // An exact hour gives only the hour part in the long form, trailing separator included.
  EXPECT_EQ(ElapsedTimeString(true), "Elapsed Time = 1 hour, ");
  at(1000 + 59);
  // Under an hour the short form is minutes and seconds, so 59 seconds shows as "00:59".
  EXPECT_EQ(ElapsedTimeString(false), "00:59 Elapsed");
  StartTime = 86400 - 5;  // started just before midnight
  // Ten seconds past midnight wraps over the day: 10 + 86400 - 86395 = 15 seconds.
  at(10);
  EXPECT_EQ(ElapsedTimeString(true), "Elapsed Time = 15 seconds");
  platform::SetClockForTests(nullptr);
}

TEST(TextHelpers, ConversionsAndCodes) {
  std::string text = "line one\r\n\tindented\r\n";
  // Each CR LF pair becomes "|" and the tab a single byte. Mode 1 undoes mode 0, as the round trip
  // below checks.
  EXPECT_EQ(EncodeLineBreaks(text, 0), "line one|\xBBindented|");
  EXPECT_EQ(EncodeLineBreaks(EncodeLineBreaks(text, 0), 1), text);
  EXPECT_EQ(StripQuotes("\"abc\""), "abc");
  // A lone trailing quote is removed too.
  EXPECT_EQ(StripQuotes("abc\""), "abc");
  // A "/" switch leaves the space before it, but the "-" switch case loses that space as well.
  EXPECT_EQ(StripCommandLineSwitches("file.kmd /NOS"), "file.kmd ");
  EXPECT_EQ(StripCommandLineSwitches("file.kmd -x"), "file.kmd");
  EXPECT_EQ(ExtractBraced("Object={831FDD16-0C5C}#2.0#0; x.ocx"), "{831FDD16-0C5C}");
  EXPECT_EQ(ExtractBraced("none"), "none");
  EXPECT_EQ(VBVersionFromOption(1), 3);
  EXPECT_EQ(VBVersionFromOption(3), 4);
  EXPECT_EQ(VBVersionFromOption(5), 6);
  // Option values other than these map to 0.
  EXPECT_EQ(VBVersionFromOption(9), 0);
  // The two-byte form puts the high byte first (256 gives 1 then 0) and round-trips 0 to 65535. A
  // one-character input gives 0.
  for (int32_t n : {0, 255, 256, 65535}) EXPECT_EQ(TwoCharsToInt(IntTo2Chars(n)), n);
  EXPECT_EQ(IntTo2Chars(256), std::string("\x01\x00", 2));
  EXPECT_EQ(TwoCharsToInt("x"), 0);
}

TEST(ProgressStep, FollowsTheDisplayLevel) {
  int resets = 0;
  bool cleared = false;
  StatusStepReset = [&](bool clear) {
    ++resets;
    cleared = clear;
  };
  DisplayUpdating = 2;
  // Level 2 gives about a tenth of the count, never less than 1 (7 gives 1). Level 1 gives a fifth
  // and level 0 the whole count. Only level 2 passes clear as true.
  EXPECT_EQ(ProgressStep(7), 1);
  EXPECT_EQ(ProgressStep(100), 10);
  EXPECT_TRUE(cleared);
  DisplayUpdating = 1;
  EXPECT_EQ(ProgressStep(100), 20);
  EXPECT_FALSE(cleared);
  DisplayUpdating = 0;
  EXPECT_EQ(ProgressStep(100), 100);
  EXPECT_EQ(ProgressStep(0), 1);
  // Only three of the five ProgressStep calls reach StatusStepReset.
  EXPECT_EQ(resets, 3);
  StatusStepReset = nullptr;
  DisplayUpdating = 2;
}

TEST(InsertText, ConditionLinesAndAliases) {
  // Text starting with "%IF" goes to the start of the caret's line: caret 14 lies on the line that
  // begins at offset 11.
  TextEdit box{"first line\nsecond", 14, 0};  // caret inside "second"
  TextEdit out = InsertText(box, "%IF NZ %Name%");
  EXPECT_EQ(out.text, "first line\n%IF NZ %Name%second");
  box = {"first line", 5, 0};
  EXPECT_EQ(InsertText(box, "%IF X").text, "%IF Xfirst line");
  box = {"ab", 1, 0};
  // Other text gets a space on each side unless one is already there or it is at an end of the
  // text.
  EXPECT_EQ(InsertText(box, "%Name%").text, "a %Name% b");
  box = {"ab ", 3, 0};
  EXPECT_EQ(InsertText(box, "%Name%").text, "ab %Name%");
  box = {"", 0, 0};
  EXPECT_EQ(InsertText(box, "%Name%").text, "%Name%");
  box = {"a XX b", 2, 2};
  TextEdit replaced = InsertText(box, "%N%");
  // The two selected characters are replaced. selStart 6 is 2 + 3 for "%N%" + 1 for the added
  // space.
  EXPECT_EQ(replaced.text, "a %N%  b");
  EXPECT_EQ(replaced.selStart, 6);
}

class WindowTitles : public testing::ProgramFixture {};

// Only a Caption in the form's own block counts. Captions inside BeginProperty or nested Begin
// blocks are skipped, so NoCaption.frm yields an empty title and the call returns 1.
TEST_F(WindowTitles, CaptionsOfTheFormsOwnBlock) {
  testing::TempDir dir;
  dir.Write("Main.frm",
            "VERSION 5.00\r\nBegin VB.Form frmMain\r\n   BeginProperty Font\r\n      Name = \"Arial\"\r\n"
            "   EndProperty\r\n   Caption = \"Main \xC9" "cran\"\r\n   Begin VB.CommandButton cmd\r\n"
            "      Caption = \"OK\"\r\n   End\r\nEnd\r\n");
  dir.Write("NoCaption.frm", "Begin VB.Form f\r\n   Begin VB.Label l\r\n      Caption = \"x\"\r\n   End\r\nEnd\r\n");
  std::vector<std::string> titles;
  // Empty file names keep their places as empty titles.
  EXPECT_EQ(GetProjectWindowTitles({"", dir.File("Main.frm"), "", dir.File("NoCaption.frm")}, titles), 1);
  EXPECT_EQ(titles, (std::vector<std::string>{"", "Main \xC9" "cran", "", ""}));
  // A form saved as UTF-8 with its byte-order mark gives its caption in 1252.
  dir.Write("Wide.frm", "\xEF\xBB\xBF" "Begin VB.Form w\r\n   Caption = \"\xC3\x89" "cran\"\r\nEnd\r\n");
  EXPECT_EQ(GetProjectWindowTitles({"", dir.File("Wide.frm")}, titles), 1);
  EXPECT_EQ(titles, (std::vector<std::string>{"", "\xC9" "cran"}));
}

}  // namespace
}  // namespace kelm
