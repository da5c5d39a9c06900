// Line tables of procedure text: each line's extent and the extent of its code
// (leading blanks and tabs stepped over, comments and trailing blanks taken
// off), from text in memory or from an open component file. Lines end with
// CR LF, a lone LF or a lone CR and may be of any length.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// One line of a line table. Positions are 1-based: in the text for
// IndexLinesInText, file positions for IndexLinesFromFile.
struct LineIndexRow {
  int32_t Start = 0;       // the line's first character
  int32_t Length = 0;      // without its line end
  int32_t CodeStart = 0;   // after leading blanks and tabs
  int32_t CodeLength = 0;  // 0 for a blank or comment line
};
// The rows of a procedure's lines and the comment state after the last one.
struct LineTable {
  std::vector<LineIndexRow> Rows;  // from 1; row 0 is never used
  bool CommentGoesOn = false;      // the last line is a comment that ends with " _"
};

// Indexes the lines of text that start before its last trailing characters
// (trailing 0: the whole text). lines is made afresh; returns the number of rows.
// A line is all comment when its code begins with an apostrophe or "Rem ", or
// when the comment of the line before ends with " _"; otherwise its code ends
// before its first apostrophe (when it has none, its first " Rem ") unless that
// lies inside a string literal. Never fails.
int32_t IndexLinesInText(const std::string& text, LineTable& lines, int32_t trailing);

// Appends to lines the rows of the open file fileNumber from position up to
// endPosition (exclusive), both 1-based, by the same rules, carrying the
// table's comment state. A line without an end before endPosition or the end
// of the file runs up to there. position is left after the last line read (it
// always advances while below endPosition and the file). Returns the number of
// rows added. A read failure raises the file layer's error.
int32_t IndexLinesFromFile(int fileNumber, int32_t& position, int32_t endPosition, LineTable& lines);

}  // namespace kelm
