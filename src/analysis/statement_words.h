// The words of a line of code that the language's own statements use and that
// are therefore never names of the project: the words of an Open statement
// (Open f For Append Access Read Lock Write As #1 Len = n), Name ... As,
// Close and Reset, the file statements followed by "#" (Print #, Write #,
// Input #, Line Input #, Get #, Put #, Seek #, Lock #, Unlock #, Width #).
// A statement starts at the start of the text, after a ":" that separates
// statements and after the Then or Else of a one-line If. Nothing here fails.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace kelm {

// True for a word that some statement uses so (any letter case): only these
// can be such words.
bool IsStatementWord(std::string_view word);

// Appends to starts the position (0-based) of each such word of text, in order.
void StatementKeywords(std::string_view text, std::vector<size_t>& starts);

// True when the word that starts at position at of text is such a word.
bool IsStatementKeywordAt(std::string_view text, size_t at);

// True when the name that starts at position at of text is the target of a
// jump (GoTo, GoSub, Resume, or one of the list of On ... GoTo / GoSub): a
// label or line number of the procedure, never a procedure.
bool IsJumpTargetAt(std::string_view text, size_t at);

// True when a ":" that separates statements follows the name that ends before
// position end of text (blanks allowed before and after it, no "=" after it):
// at the start of a line such a name is a label of the procedure.
inline bool IsLabelColonAt(std::string_view text, size_t end) {
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  if (end >= text.size() || text[end] != ':') return false;
  ++end;
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  return end >= text.size() || text[end] != '=';
}

// True when the name that ends before position end of text is a named
// argument: ":=" follows it (blanks allowed between).
inline bool IsNamedArgumentAt(std::string_view text, size_t end) {
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  return end + 1 < text.size() && text[end] == ':' && text[end + 1] == '=';
}

}  // namespace kelm
