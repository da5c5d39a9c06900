// The analysis vocabulary: built names, interned tables and the reserved-words list.
#include <gtest/gtest.h>

#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "core/shell.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "testing.h"

namespace kelm {
namespace {

using platform::mb::kNo;
using platform::mb::kYes;

class VocabularyTest : public testing::ProgramFixture {};

TEST_F(VocabularyTest, BuiltNamesJoinTheirParts) {
  InitAnalysisTables();
  EXPECT_EQ(DefTypeWords[1], "DefInt");
  EXPECT_EQ(DefTypeWords[11], "DefByte");
  EXPECT_EQ(IdentifierKindNames[8], "Event Procedures");
  EXPECT_EQ(IdentifierKindNames[9], "Property Procedures");
  EXPECT_EQ(IdentifierKindNames[10], "General Procedures");
  EXPECT_EQ(LocalIdentifierKindNames[1], "Variables");
  EXPECT_EQ(ProcKindNames[2], "MethodSub");
  EXPECT_EQ(ProcKindNames[5], "MethodFunction");
  EXPECT_EQ(ProcKindNames[7], "PropertyGet");
  EXPECT_EQ(ScopeNames[2], "Local");
}

TEST_F(VocabularyTest, IsOnTableInternsWithoutRegardToCaseAndGrowsByTen) {
  NameTable table;
  int32_t count = 0;
  ResetNameTable(table, count);
  EXPECT_EQ(IsOnTable(table, count, "VB.Form"), 1);
  EXPECT_EQ(IsOnTable(table, count, "vb.form"), 1);
  EXPECT_EQ(table[1].Name, "VB.Form");  // the first spelling stays
  EXPECT_EQ(table[1].UseCount, 2);
  for (int i = 2; i <= 11; ++i) EXPECT_EQ(IsOnTable(table, count, "Name" + std::to_string(i)), i);
  EXPECT_EQ(count, 11);
  EXPECT_EQ(table.size(), 21u);  // 0..10, then 10 more
  // A count that does not fit the table is taken as the table's size.
  int32_t wild = 5000;
  EXPECT_EQ(IsOnTable(table, wild, "VB.FORM"), 1);
  NameTable empty;
  int32_t none = 3;
  EXPECT_EQ(IsOnTable(empty, none, "x"), 1);
}

TEST_F(VocabularyTest, ReservedWordsReadTheirObjectMarks) {
  programDir->Write("words.lst",
                    "Abs\r\n   \r\napp object\r\n object\r\n date\r\nErr  object\r\nfoo objective\r\nzorder");
  CurrentSettings().FilePaths[fpath::ReservedWords] = "words.lst";
  ASSERT_TRUE(GetPut_Reserved(0));
  EXPECT_EQ(CurrentSettings().FilePaths[fpath::ReservedWords], programDir->File("words.lst"));
  ASSERT_EQ(ReservedWordCount, 7);
  const std::vector<std::string> words = {"", "abs", "app", " object", " date", "err", "foo", "zorder"};
  const std::vector<int32_t> flags = {0, 0, -1, 0, 0, -1, -1, 0};
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(ReservedWordList[static_cast<size_t>(i)], words[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(ReservedWordObjectFlags[static_cast<size_t>(i)], flags[static_cast<size_t>(i)]) << i;
  }
}

TEST_F(VocabularyTest, ReservedWordLookupStopsBetweenNeighbours) {
  programDir->Write("w.lst", "beep\r\ncall\r\ndim\r\nmid\r\nzz\r\n");
  CurrentSettings().FilePaths[fpath::ReservedWords] = programDir->File("w.lst");
  ASSERT_TRUE(GetPut_Reserved(0));
  struct Case {
    const char* word;
    int32_t position;
  } cases[] = {{"beep", 1}, {"CALL", 2}, {"Dim", 3}, {"mid", 4}, {"zz", 5},
               {"a", 0},    {"zzz", 0},  {"cat", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsReservedWord(c.word), c.position) << c.word;
}

TEST_F(VocabularyTest, TheDeliveredListIsSortedAndKnowsTheObjects) {
  CurrentSettings().FilePaths[fpath::ReservedWords] = std::string(KELM_DATA_DIR) + "/ResWords.lst";
  ASSERT_TRUE(GetPut_Reserved(0));
  ASSERT_GT(ReservedWordCount, 300);
  for (int32_t i = 2; i <= ReservedWordCount; ++i)
    EXPECT_LT(cp1252::CompareNoCase(ReservedWordList[static_cast<size_t>(i - 1)], ReservedWordList[static_cast<size_t>(i)]), 0)
        << ReservedWordList[static_cast<size_t>(i)];
  for (const char* w : {"dim", "withevents", "mid$", "raiseevent", "addressof"}) EXPECT_GT(IsReservedWord(w), 0) << w;
  int32_t err = IsReservedWord("Err");
  ASSERT_GT(err, 0);
  EXPECT_EQ(ReservedWordObjectFlags[static_cast<size_t>(err)], -1);
  EXPECT_EQ(ReservedWordObjectFlags[static_cast<size_t>(IsReservedWord("dim"))], 0);
}

TEST_F(VocabularyTest, AMissingListIsAskedForAndNoEndsTheProgram) {
  std::string path = programDir->File("gone.lst");
  CurrentSettings().FilePaths[fpath::ReservedWords] = path;
  front.ExpectButton("VB Scrivane can't run without its reserved words list, which isn't located in \"" + path +
                         "\". Look elsewhere for it?",
                     kNo);
  EXPECT_FALSE(GetPut_Reserved(0));

  // An empty list is deleted; Yes asks for the file, and the chosen one is kept.
  programDir->Write("empty.lst", "");
  programDir->Write("other.lst", "abs\r\n");
  CurrentSettings().FilePaths[fpath::ReservedWords] = programDir->File("empty.lst");
  front.ExpectButton("Look elsewhere", kYes);
  front.Expect(platform::QuestionKind::FileDialog, "", platform::Answer{platform::mb::kOK, programDir->File("other.lst"), false, {}});
  EXPECT_TRUE(GetPut_Reserved(0));
  EXPECT_FALSE(platform::Stamp(programDir->File("empty.lst")).exists);
  EXPECT_EQ(CurrentSettings().FilePaths[fpath::ReservedWords], programDir->File("other.lst"));
  EXPECT_EQ(ReservedWordCount, 1);
}

TEST_F(VocabularyTest, WritingKeepsABackupBesideTheList) {
  programDir->Write("list.lst", "abs\r\napp object\r\n");
  CurrentSettings().FilePaths[fpath::ReservedWords] = programDir->File("list.lst");
  ASSERT_TRUE(GetPut_Reserved(0));
  ReservedWordList.push_back("zorder");
  ReservedWordObjectFlags.push_back(0);
  ++ReservedWordCount;
  ASSERT_TRUE(GetPut_Reserved(1));
  EXPECT_EQ(programDir->Read("list.lst"), "abs\r\napp object\r\nzorder\r\n");
  EXPECT_EQ(programDir->Read("list.BAK"), "abs\r\napp object\r\n");
}

}  // namespace
}  // namespace kelm
