#include "core/lexers.h"

#include <array>
#include <cstring>

#include <string_view>
#include <vector>

#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm {
namespace {

bool IsLexDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLatinLetter(unsigned char c) { return c >= 192; }
bool IsAlnum(unsigned char c) { return IsLexDigit(c) || IsAsciiLetter(c) || IsLatinLetter(c); }

unsigned char LexAt(const std::string& s, int32_t pos1) { return static_cast<unsigned char>(s[static_cast<size_t>(pos1 - 1)]); }

bool IsRem(const std::string& word) { return word.size() == 3 && cp1252::EqualsNoCase(word, "rem"); }

// Position of the closing quote of a literal opened at open (1-based), 0 when unterminated.
int32_t LiteralEnd(const std::string& text, int32_t open, int32_t len) {
  int32_t k = open + 1;
  while (k <= len) {
    if (LexAt(text, k) == '"') {
      if (k + 1 <= len && LexAt(text, k + 1) == '"') {
        k += 2;
        continue;
      }
      return k;
    }
    ++k;
  }
  return 0;
}

int32_t QuotesBefore(const std::string& text, int32_t pos1) {
  int32_t n = 0;
  for (int32_t i = 1; i < pos1 && i <= static_cast<int32_t>(text.size()); ++i)
    if (LexAt(text, i) == '"') ++n;
  return n;
}

}  // namespace

bool IsWordStart(unsigned char c) { return IsAlnum(c) || c == '&' || c == '.'; }
bool IsWordCont(unsigned char c) { return IsAlnum(c) || c == '_' || c == '.' || c == '!'; }
namespace {

// The characters that begin and continue a code token, looked up by byte.
struct CodeCharTable {
  bool start[256]{};
  bool cont[256]{};
  constexpr CodeCharTable() {
    for (int i = 0; i < 256; ++i) {
      const unsigned char c = static_cast<unsigned char>(i);
      const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192;
      start[i] = c == '.' || c == '!' || c == '&' || alnum;
      cont[i] = c == '_' || c == '[' || alnum;
    }
  }
};
constexpr CodeCharTable kCodeChars;

inline bool CodeStartChar(unsigned char c) { return kCodeChars.start[c]; }
inline bool CodeContChar(unsigned char c) { return kCodeChars.cont[c]; }

}  // namespace

bool IsCodeStart(unsigned char c) { return CodeStartChar(c); }
bool IsCodeCont(unsigned char c) { return CodeContChar(c); }

std::string GetToken(int32_t& position, const std::string& text, const std::string& delimiters) {
  const int32_t len = static_cast<int32_t>(text.size());
  if (len == 0 || position > len) {
    position = 0;
    return {};
  }
  if (position <= 0) position = 1;
  // The delimiters by their lower-case form (a delimiter matches without regard to case).
  static const std::array<unsigned char, 256> fold = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<size_t>(c)] = cp1252::ToLower(static_cast<unsigned char>(c));
    return table;
  }();
  std::array<bool, 256> folded{};
  for (unsigned char d : delimiters) folded[fold[d]] = true;
  auto isDelim = [&](unsigned char c) { return folded[fold[c]]; };
  int32_t start = 0;
  for (int32_t i = position; i <= len; ++i) {
    if (isDelim(LexAt(text, i))) {
      if (start) {
        position = i;
        return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(i - start));
      }
    } else if (!start) {
      start = i;
    }
  }
  position = 0;
  return start ? text.substr(static_cast<size_t>(start - 1)) : std::string();
}

std::string GetNextIdentifier(ScanState& state, const std::string& text) {
  int32_t len = static_cast<int32_t>(text.size());
  while (len > 0 && LexAt(text, len) == ' ') --len;
  int32_t& pos = state.position;
  if (len == 0 || pos > len) {
    pos = 0;
    return {};
  }
  if (pos <= 0) pos = 1;
  int32_t i = pos;
  while (i <= len) {
    unsigned char c = LexAt(text, i);
    if (IsWordStart(c)) {
      int32_t start = i, j = i + 1;
      while (j <= len) {
        unsigned char cj = LexAt(text, j);
        if (cj == '!') {
          if (j + 1 <= len && IsWordCont(LexAt(text, j + 1))) {
            ++j;
            continue;
          }
          break;
        }
        if (!IsWordCont(cj)) break;
        ++j;
      }
      std::string word = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(j - start));
      int32_t next;
      if (j > len)
        next = 0;
      else if (LexAt(text, j) == '\'')
        next = j;
      else
        next = j + 1 > len ? 0 : j + 1;
      if (word == "&") {
        if (next == 0) break;
        i = next;
        continue;
      }
      if (IsRem(word)) {
        pos = 0;
        return {};
      }
      pos = next;
      return word;
    }
    if (c == '"') {
      int32_t close = LiteralEnd(text, i, len);
      if (close) {
        pos = close >= len ? 0 : close + 1;
        return text.substr(static_cast<size_t>(i - 1), static_cast<size_t>(close - i + 1));
      }
      ++i;
      continue;
    }
    if (c == '\'') break;
    ++i;
  }
  pos = 0;
  return {};
}

std::string GetNextCodeToken(int32_t& position, int32_t& tokenStart, int32_t& following, const std::string& text) {
  following = 0;
  const int32_t full = static_cast<int32_t>(text.size());
  if (full == 0 || position > full) {
    position = 0;
    return {};
  }
  if (position <= 0) position = 1;
  int32_t len = full;
  while (len > 0 && (LexAt(text, len) == ' ' || LexAt(text, len) == '\t')) --len;
  int32_t i = position;
  while (i <= len) {
    unsigned char c = LexAt(text, i);
    if (CodeStartChar(c)) {
      int32_t start = i, j = i + 1;
      bool digit = IsLexDigit(c);
      if (digit && j <= len && LexAt(text, j) == '.') ++j;
      while (j <= len) {
        unsigned char cj = LexAt(text, j);
        if (CodeContChar(cj)) {
          ++j;
        } else if (digit && cj == '.' && j < len && CodeContChar(LexAt(text, j - 1))) {
          ++j;
        } else {
          break;
        }
      }
      std::string token = text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(j - start));
      if (token == "&" || token == "!") {
        i = j;
        continue;
      }
      if (IsRem(token)) {
        position = 0;
        return {};
      }
      if (j < len) {
        unsigned char f = LexAt(text, j);
        if (f == '(')
          following = 40;
        else if (f == '.')
          following = 46;
        else if (f == '!' && j + 1 <= len && (LexAt(text, j + 1) == '[' || CodeStartChar(LexAt(text, j + 1))))
          following = 46;
      }
      tokenStart = start;
      position = j > len ? 0 : j;
      return token;
    }
    if (c == '"') {
      int32_t close = LiteralEnd(text, i, len);
      if (close) {
        tokenStart = i;
        if (close >= len) {
          position = 0;
        } else {
          position = close + 1;
          unsigned char f = LexAt(text, close + 1);
          following = f == '(' ? 40 : f == '.' ? 46 : 0;
        }
        return text.substr(static_cast<size_t>(i - 1), static_cast<size_t>(close - i + 1));
      }
      ++i;
      continue;
    }
    if (c == '\'') {
      position = 0;
      return {};
    }
    if (c == '(' || c == ')') {
      tokenStart = i;
      position = i + 1 > len ? 0 : i + 1;
      return std::string(1, static_cast<char>(c));
    }
    ++i;
  }
  position = 0;
  return {};
}

std::string StripComment(const std::string& line) {
  size_t p = line.find('\'');
  size_t r = cp1252::FindNoCase(line, " rem ");
  if (p == std::string::npos && r == std::string::npos) return line;
  if (p == 0 || r == 0) return {};
  std::vector<int32_t> quotes(line.size() + 1, 0);  // quotes[i]: double quotes in line[0, i)
  for (size_t i = 0; i < line.size(); ++i) quotes[i + 1] = quotes[i] + (line[i] == '"' ? 1 : 0);
  size_t cutAt = line.size();
  for (size_t q = p; q != std::string::npos; q = line.find('\'', q + 1))
    if (quotes[q] % 2 == 0) {
      cutAt = q;
      break;
    }
  if (r != std::string::npos) {
    std::string_view cut(line.data(), cutAt);
    size_t c = cp1252::FindNoCase(cut, " rem ");
    while (c != std::string::npos) {
      if (quotes[c] % 2 == 0) {
        cutAt = c;
        break;
      }
      size_t a = cut.find('\'', c + 1);
      c = a != std::string::npos ? a : cp1252::FindNoCase(cut, " rem ", c + 1);
    }
  }
  return line.substr(0, cutAt);
}

bool IsInsideQuotes(int32_t position, const std::string& text) { return QuotesBefore(text, position) % 2 == 1; }

bool IsInsideParens(int32_t position, const std::string& text) {
  size_t limit = position > 1 ? std::min<size_t>(static_cast<size_t>(position - 1), text.size()) : 0;
  if (text.substr(0, limit).find('(') == std::string::npos) return false;
  bool inLiteral = false;
  int32_t depth = 0;
  for (size_t i = 0; i < limit; ++i) {
    char c = text[i];
    if (c == '"') inLiteral = !inLiteral;
    else if (!inLiteral && c == '(') ++depth;
    else if (!inLiteral && c == ')') --depth;
  }
  return depth != 0;
}

int32_t SplitIntoTokens(const std::string& text, std::vector<std::string>& words) {
  words.assign(1, std::string());
  ScanState s;
  s.position = 1;
  while (s.position != 0) {
    std::string w = GetNextIdentifier(s, text);
    if (!w.empty()) words.push_back(std::move(w));
  }
  return static_cast<int32_t>(words.size() - 1);
}

std::string ExpandTabs(const std::string& text, int32_t n) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t')
      out.append(static_cast<size_t>(std::max(0, n)), ' ');
    else
      out.push_back(c);
  }
  return out;
}

size_t FindLineBreak(std::string_view text, size_t from) {
  if (from >= text.size()) return std::string_view::npos;
  // Two vectorised searches: the next LF, then a CR before it.
  const char* begin = text.data() + from;
  const size_t length = text.size() - from;
  const void* lf = std::memchr(begin, '\n', length);
  const size_t until = lf ? static_cast<size_t>(static_cast<const char*>(lf) - begin) : length;
  const void* cr = std::memchr(begin, '\r', until);
  if (cr) return from + static_cast<size_t>(static_cast<const char*>(cr) - begin);
  return lf ? from + until : std::string_view::npos;
}

}  // namespace kelm
