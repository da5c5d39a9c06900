// Line tables: line ends, code extents, comments carried over " _", text and file indexing alike.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "analysis/calls.h"
#include "platform/channels.h"
#include "testing.h"

namespace kelm {
namespace {

using Row = std::tuple<int32_t, int32_t, int32_t, int32_t>;  // start, length, code start, code length

std::vector<Row> Rows(const LineTable& lines) {
  std::vector<Row> rows;
  for (size_t i = 1; i < lines.Rows.size(); ++i) {
    const LineIndexRow& r = lines.Rows[i];
    rows.emplace_back(r.Start, r.Length, r.CodeStart, r.CodeLength);
  }
  return rows;
}

// The file indexer over text written to a file, from position from (1-based) to the end.
std::vector<Row> FromFile(const std::string& text, LineTable& lines, int32_t from, int32_t& position) {
  testing::TempDir dir;
  dir.Write("body.bas", text);
  int f = platform::FreeFile();
  platform::OpenChannel(f, dir.File("body.bas"), platform::FileMode::Binary, platform::FileAccess::Read);
  position = from;
  IndexLinesFromFile(f, position, static_cast<int32_t>(text.size()) + 1, lines);
  platform::CloseChannel(f);
  return Rows(lines);
}

struct Case {
  const char* what;
  std::string text;
  std::vector<Row> rows;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"three lines with a final CR LF", "a\r\nbb\r\nc\r\n", {{1, 1, 1, 1}, {4, 2, 4, 2}, {8, 1, 8, 1}}},
      {"no final line end", "a\r\nbb", {{1, 1, 1, 1}, {4, 2, 4, 2}}},
      {"lone LF, lone CR and an empty line", "a\nb\rc\r\n\r\nd", {{1, 1, 1, 1}, {3, 1, 3, 1}, {5, 1, 5, 1},
                                                                    {8, 0, 8, 0}, {10, 1, 10, 1}}},
      {"code, a blank and a comment", "x = 1 'note", {{1, 11, 1, 5}}},
      {"leading and trailing blanks and tabs", "\t If a Then \t", {{1, 13, 3, 9}}},
      {"a blank line", "   \r\nx", {{1, 3, 4, 0}, {6, 1, 6, 1}}},
      {"Rem lines and a name that begins with Rem", "Rem a\r\n  REM b\r\nRemark = 1",
       {{1, 5, 1, 0}, {8, 7, 10, 0}, {17, 10, 17, 10}}},
      {"Rem after code", "x = 1 rem note", {{1, 14, 1, 5}}},
      {"the first apostrophe inside quotes keeps the line", "s = \"it's\" ' c", {{1, 14, 1, 14}}},
      {"an apostrophe decides before Rem", "s = \"'\" Rem c", {{1, 13, 1, 13}}},
      {"a comment line ending with \" _\" goes on", "' a _\r\n  b\r\nc", {{1, 5, 1, 0}, {8, 3, 10, 0}, {13, 1, 13, 1}}},
      {"a comment after code goes on too", "x 'a _  \r\ny", {{1, 8, 1, 1}, {11, 1, 11, 0}}},
      {"a continued code line is no comment", "x = _\r\n1", {{1, 5, 1, 5}, {8, 1, 8, 1}}},
      {"a blank line ends a continued comment", "'a _\r\n\r\nb", {{1, 4, 1, 0}, {7, 0, 7, 0}, {9, 1, 9, 1}}},
      {"empty text", "", {}},
  };
  return cases;
}

TEST(IndexLinesTest, TextAndFileGiveTheSameRows) {
  for (const Case& c : Cases()) {
    LineTable inText;
    EXPECT_EQ(IndexLinesInText(c.text, inText, 0), static_cast<int32_t>(c.rows.size())) << c.what;
    EXPECT_EQ(Rows(inText), c.rows) << c.what;
    LineTable inFile;
    int32_t position = 0;
    EXPECT_EQ(FromFile(c.text, inFile, 1, position), c.rows) << c.what;
    EXPECT_EQ(position, static_cast<int32_t>(c.text.size()) + 1) << c.what;
  }
}

// The held part of a text indexed in memory and the rest from the file give the
// rows (and the comment carried across) of the whole text.
TEST(IndexLinesTest, TextThenFileContinuesTheTable) {
  for (const Case& c : Cases()) {
    for (size_t cut = c.text.find('\n'); cut != std::string::npos; cut = c.text.find('\n', cut + 1)) {
      LineTable lines;
      int32_t held = static_cast<int32_t>(cut) + 1;
      IndexLinesInText(c.text, lines, static_cast<int32_t>(c.text.size()) - held);
      int32_t position = 0;
      EXPECT_EQ(FromFile(c.text, lines, held + 1, position), c.rows) << c.what << " cut after " << held;
    }
  }
}

TEST(IndexLinesTest, TrailingCharactersAreLeftOut) {
  LineTable lines;
  EXPECT_EQ(IndexLinesInText("a\r\nb\r\ncc", lines, 2), 2);
  EXPECT_EQ(IndexLinesInText("a\r\nb\r\ncc", lines, 3), 2);
  EXPECT_EQ(IndexLinesInText("a\r\nb\r\ncc", lines, 5), 1);
  EXPECT_EQ(IndexLinesInText("a\r\nb", lines, 99), 0);
}

// A file read stops at the end position (or the file's end) and advances past what it read.
TEST(IndexLinesTest, FileReadStopsAtItsEnd) {
  testing::TempDir dir;
  dir.Write("m.bas", "ab\r\ncd\r\nef");
  int f = platform::FreeFile();
  platform::OpenChannel(f, dir.File("m.bas"), platform::FileMode::Binary, platform::FileAccess::Read);
  LineTable lines;
  int32_t position = 1;
  EXPECT_EQ(IndexLinesFromFile(f, position, 6, lines), 2);  // "ab" and the "c" before the end
  EXPECT_EQ(Rows(lines), (std::vector<Row>{{1, 2, 1, 2}, {5, 1, 5, 1}}));
  EXPECT_EQ(position, 6);
  position = 9;
  EXPECT_EQ(IndexLinesFromFile(f, position, 100, lines), 1);  // the file ends first
  EXPECT_EQ(position, 11);
  EXPECT_EQ(IndexLinesFromFile(f, position, 100, lines), 0);
  EXPECT_EQ(position, 11);
  position = 5;
  EXPECT_EQ(IndexLinesFromFile(f, position, 5, lines), 0);
  EXPECT_EQ(position, 5);
  platform::CloseChannel(f);
}

// Lines longer than any buffer, with every kind of line end: one row each, the
// position always past the end.
TEST(IndexLinesTest, LinesOfAnyLength) {
  const std::string big(1 << 20, 'x');
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string text = "  " + big + " ' c" + end + "y = 1" + end;
    std::vector<Row> rows = {{1, static_cast<int32_t>(big.size()) + 6, 3, static_cast<int32_t>(big.size())},
                             {static_cast<int32_t>(big.size() + 7 + std::strlen(end)), 5,
                              static_cast<int32_t>(big.size() + 7 + std::strlen(end)), 5}};
    LineTable lines;
    IndexLinesInText(text, lines, 0);
    EXPECT_EQ(Rows(lines), rows);
    int32_t position = 0;
    LineTable fromFile;
    EXPECT_EQ(FromFile(text, fromFile, 1, position), rows);
    EXPECT_EQ(position, static_cast<int32_t>(text.size()) + 1);
  }
}

}  // namespace
}  // namespace kelm
