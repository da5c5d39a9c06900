#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/ini.h"
#include "testing.h"

namespace kelm {
namespace {

using testing::TempDir;

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override { ini::ForgetAll(); }
  TempDir dir;
  std::string file = dir.File("t.ini");
};

TEST_F(IniTest, ReadsCaseInsensitivelyFirstMatchWinsAndTrimsAndUnquotes) {
  dir.Write("t.ini",
            "; comment\r\n[Main]\r\nKey = value one \r\nkey=second\r\nQuoted=\"  padded  \"\r\nEmpty=\r\n"
            "[main]\r\nKey=from duplicate section\nLfOnly=yes\n");
  EXPECT_EQ(ini::Read(file, "MAIN", "KEY").value(), "value one");
  EXPECT_EQ(ini::Read(file, "main", "quoted").value(), "  padded  ");
  EXPECT_EQ(ini::Read(file, "Main", "Empty").value(), "");
  EXPECT_FALSE(ini::Read(file, "Main", "Missing").has_value());
  EXPECT_FALSE(ini::Read(file, "Nowhere", "Key").has_value());
  EXPECT_EQ(ini::ReadString(file, "Main", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini::ReadString(file, "Main", "Empty", "dflt"), "");
  // The second [main] is never reached: the first section of a name wins.
  EXPECT_FALSE(ini::Read(file, "Main", "LfOnly").has_value());
}

TEST_F(IniTest, WritesInPlaceAppendsAndCreatesWithCrLf) {
  dir.Write("t.ini", "junk line without equals\n[A]\nx=1\n\n[B]\ny=2\n");
  ASSERT_TRUE(ini::Write(file, "a", "X", "10"));
  ASSERT_TRUE(ini::Write(file, "A", "z", "3"));
  ASSERT_TRUE(ini::Write(file, "C", "w", "4"));
  EXPECT_EQ(dir.Read("t.ini"), "junk line without equals\r\n[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
  ASSERT_TRUE(ini::Write(dir.File("new.ini"), "S", "k", "v"));
  EXPECT_EQ(dir.Read("new.ini"), "[S]\r\nk=v\r\n");
}

TEST_F(IniTest, BlanksAroundSectionAndKeyNamesDoNotMatter) {
  ASSERT_TRUE(ini::Write(file, "S", " pad ", "1"));
  ASSERT_TRUE(ini::Write(file, " s", "PAD", "2"));
  ASSERT_TRUE(ini::Write(file, " T ", "k", "3"));
  EXPECT_EQ(ini::Read(file, "S ", "pad\t").value(), "2");
  EXPECT_EQ(ini::Read(file, "t", " k").value(), "3");
  EXPECT_EQ(ini::KeyNames(file, "S"), std::vector<std::string>{"PAD"});
  ASSERT_TRUE(ini::DeleteKey(file, "S", "pad "));
  ASSERT_TRUE(ini::DeleteSection(file, "T "));
  EXPECT_EQ(dir.Read("t.ini"), "[S]\r\n");
}

TEST_F(IniTest, ValuesRoundTripExactly) {
  const std::string values[] = {" lead", "trail ", "\"quoted\"", "\"", "a\"", "\ttab", "caf\xE9 \x80", "",
                                std::string(100000, 'x'), "semi;colon=equals"};
  for (size_t i = 0; i < std::size(values); ++i) {
    std::string key = "k" + std::to_string(i);
    ASSERT_TRUE(ini::Write(file, "S", key, values[i]));
  }
  ini::ForgetAll();
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(ini::Read(file, "S", "k" + std::to_string(i)).value(), values[i]) << i;
}

TEST_F(IniTest, DeletesKeysAndSectionsAndListsKeyNames) {
  dir.Write("t.ini", "[S]\r\nOne=1\r\n;note=x\r\nTwo=2\r\none=dup\r\nstray\r\n[T]\r\nx=1\r\n");
  EXPECT_EQ(ini::KeyNames(file, "s"), (std::vector<std::string>{"One", "Two"}));
  ASSERT_TRUE(ini::DeleteKey(file, "S", "ONE"));
  // The duplicate spelling now becomes visible, as the first match.
  EXPECT_EQ(ini::Read(file, "S", "one").value(), "dup");
  ASSERT_TRUE(ini::DeleteSection(file, "t"));
  EXPECT_EQ(ini::SectionNames(file), std::vector<std::string>{"S"});
  EXPECT_EQ(dir.Read("t.ini"), "[S]\r\n;note=x\r\nTwo=2\r\none=dup\r\nstray\r\n");
}

TEST_F(IniTest, SeesChangesMadeBehindItsBack) {
  dir.Write("t.ini", "[S]\r\nk=1\r\n");
  EXPECT_EQ(ini::Read(file, "S", "k").value(), "1");
  dir.Write("t.ini", "[S]\r\nk=22\r\n");  // another size: the cache notices
  EXPECT_EQ(ini::Read(file, "S", "k").value(), "22");
}

TEST_F(IniTest, BatchWritesOnceAtTheEnd) {
  {
    ini::Batch batch;
    for (int i = 0; i < 1000; ++i) ini::Write(file, "S", "k" + std::to_string(i), std::to_string(i));
    EXPECT_EQ(ini::Read(file, "S", "k999").value(), "999");
    EXPECT_TRUE(dir.Read("t.ini").empty());
  }
  ini::ForgetAll();
  EXPECT_EQ(ini::Read(file, "S", "k500").value(), "500");
}

TEST_F(IniTest, RefusesWhatCannotBeStoredAndReportsUnwritableFiles) {
  EXPECT_THROW(ini::Write(file, "S", "k", "two\r\nlines"), VBError);
  EXPECT_THROW(ini::Write(file, "S", "a=b", "v"), VBError);
  EXPECT_THROW(ini::Write(file, "S", "[x", "v"), VBError);
  EXPECT_THROW(ini::Write(file, "S", ";x", "v"), VBError);
  try {
    ini::Write(dir.File("missing/folder/t.ini"), "S", "k", "v");
    FAIL();
  } catch (const VBError& e) {
    EXPECT_EQ(e.Number(), 75);
  }
}

TEST_F(IniTest, GarbageAndHugeLinesReadWithoutHarm) {
  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage.push_back(static_cast<char>((i * 37) % 256));
  dir.Write("t.ini", garbage + "\n[S]\nk=" + std::string(100000, 'y') + "\n" + garbage);
  EXPECT_EQ(ini::Read(file, "S", "k").value().size(), 100000u);
  ASSERT_TRUE(ini::Write(file, "S", "new", "1"));
  ini::ForgetAll();
  EXPECT_EQ(ini::Read(file, "S", "new").value(), "1");
  EXPECT_EQ(ini::Read(file, "S", "k").value().size(), 100000u);
}

}  // namespace
}  // namespace kelm
