// The code lexers: words between delimiters, identifiers and literals of a code
// line, code tokens with the character that follows them, comment stripping.
// Positions are 1-based; a position of 0 handed back means the line is used up.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelm {

struct ScanState {
  int32_t position = 1;
};

// Next word between delimiter characters (compared without regard to case).
std::string GetToken(int32_t& position, const std::string& text, const std::string& delimiters);
// Next identifier or string literal of a code line; stops at a comment.
std::string GetNextIdentifier(ScanState& state, const std::string& text);
// Next code token; following is 40 when "(" follows it, 46 when "." or a member "!" follows, else 0.
std::string GetNextCodeToken(int32_t& position, int32_t& tokenStart, int32_t& following, const std::string& text);
// The line without its comment (apostrophe or Rem outside string literals), in
// time linear in the length of the line.
std::string StripComment(const std::string& line);

bool IsInsideQuotes(int32_t position, const std::string& text);
bool IsInsideParens(int32_t position, const std::string& text);
// Fills words (index 0 unused) with the identifiers of text; returns their number.
int32_t SplitIntoTokens(const std::string& text, std::vector<std::string>& words);
std::string ExpandTabs(const std::string& text, int32_t n);

// Character classes of the lexers.
// The position of the first CR or LF of text from from on; npos when there is none.
size_t FindLineBreak(std::string_view text, size_t from);
bool IsWordStart(unsigned char c);
bool IsWordCont(unsigned char c);
bool IsCodeStart(unsigned char c);
bool IsCodeCont(unsigned char c);

}  // namespace kelm
