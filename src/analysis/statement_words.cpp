/*
 * Splits a line into words and punctuation, leaving out string literals and everything after a
 * comment quote. It then cuts the items into statements at separating colons and at Then or Else,
 * and marks in each statement the positions of the words that file statements use.
 * StatementKeywords drives StatementItems and then KeywordsOfStatement. IsStatementKeywordAt
 * reruns that whole pass for each question, while IsStatementWord is a cheap case-folded filter
 * over the same word set. IsJumpTargetAt walks backward from a position to the word before it.
 */
#include "analysis/statement_words.h"

#include <algorithm>
#include <string>

#include "platform/cp1252.h"

namespace kelm {

namespace {

// A word or a punctuation character of a line (string literals left out).
struct StatementItem {
  // Byte offsets into the text; end is one past the item's last character.
  size_t start = 0, end = 0;
  std::string_view word;  // as written; empty for punctuation
  // The punctuation character, 0 for a word.
  char symbol = 0;
};

bool StatementWordStart(unsigned char c) { return cp1252::IsAlpha(c) || c == '_'; }
bool StatementWordChar(unsigned char c) { return StatementWordStart(c) || (c >= '0' && c <= '9'); }

// The items of text into items (emptied first).
void StatementItems(std::string_view text, std::vector<StatementItem>& items) {
  items.clear();
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // An unclosed literal runs to the end of the text, so nothing after it becomes an item; a
    // doubled quote closes and reopens the literal, which leaves no item between the halves.
    if (c == '"') {
      const size_t close = text.find('"', i + 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
      continue;
    }
    if (c == '\'') break;  // a comment
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    StatementItem item;
    item.start = i;
    // A digit starts a word too, so the 1 of "#1" becomes a word item after the '#' symbol.
    if (StatementWordStart(c) || (c >= '0' && c <= '9')) {
      size_t j = i;
      while (j < text.size() && StatementWordChar(static_cast<unsigned char>(text[j]))) ++j;
      item.word = text.substr(i, j - i);
      i = j;
    } else {
      item.symbol = static_cast<char>(c);
      ++i;
    }
    item.end = i;
    items.push_back(item);
  }
}

bool OneOfWords(std::string_view word, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (cp1252::EqualsNoCase(word, w)) return true;
  return false;
}

// Marks the keywords of the statement items[first, end).
void KeywordsOfStatement(const std::vector<StatementItem>& items, size_t first, size_t end, std::vector<size_t>& starts) {
  // A statement that begins with punctuation, such as '.' or '#', has no keywords.
  if (first >= end || items[first].word.empty()) return;
  const std::string_view verb = items[first].word;
  auto symbolAt = [&](size_t k) { return k < end ? items[k].symbol : '\0'; };
  auto wordAt = [&](size_t k) { return k < end ? items[k].word : std::string_view(); };
  auto is = [&verb](std::string_view w) { return cp1252::EqualsNoCase(verb, w); };
  auto laterWord = [&](std::initializer_list<std::string_view> words) {
    for (size_t k = first + 1; k < end; ++k)
      if (!items[k].word.empty() && OneOfWords(items[k].word, words) && symbolAt(k - 1) != '.') return true;
    return false;
  };
  if (is("open")) {
    // Without a later For or As, Open is not taken as the statement, and none of its words are
    // marked.
    if (!laterWord({"for", "as"})) return;
    starts.push_back(items[first].start);
    for (size_t k = first + 1; k < end; ++k) {
      const std::string_view w = items[k].word;
      // Skips members and words followed by '('. In "Open f For Input As #1 Len = Len(s)" the
      // first Len is marked and the second is not.
      if (w.empty() || symbolAt(k - 1) == '.' || symbolAt(k + 1) == '(') continue;
      if (OneOfWords(w, {"for", "append", "binary", "input", "output", "random", "access", "read", "write", "shared",
                    "lock", "as", "len"}))
        starts.push_back(items[k].start);
    }
  } else if (is("name")) {
    const char next = symbolAt(first + 1);
    // Name followed by '=', '(' or '.' is an assignment, a call or a member access; without a
    // later As it is not the rename statement.
    if (next == '=' || next == '(' || next == '.' || !laterWord({"as"})) return;
    starts.push_back(items[first].start);
  } else if (is("close") || is("reset")) {
    const char next = symbolAt(first + 1);
    if (next == '=' || next == '(' || next == '.') return;
    starts.push_back(items[first].start);
  } else if (OneOfWords(verb, {"print", "write", "input", "get", "put", "seek", "lock", "unlock", "width"})) {
    // These words are marked only with '#' right after them: "Print #1, x" is marked, "Print x" is
    // not.
    if (symbolAt(first + 1) == '#') starts.push_back(items[first].start);
  } else if (is("line")) {
    // Line Input # marks both words; Line followed by anything else marks nothing.
    if (cp1252::EqualsNoCase(wordAt(first + 1), "input") && symbolAt(first + 2) == '#') {
      starts.push_back(items[first].start);
      starts.push_back(items[first + 1].start);
    }
  }
}

}  // namespace

void StatementKeywords(std::string_view text, std::vector<size_t>& starts) {
  // thread_local keeps the vector's capacity between calls without sharing it between threads;
  // StatementItems empties it each call.
  thread_local std::vector<StatementItem> items;  // kept from call to call
  StatementItems(text, items);
  size_t first = 0;
  // k runs one past the last item so that the final statement is handled when last is true.
  for (size_t k = 0; k <= items.size(); ++k) {
    const bool last = k == items.size();
    // A ':' followed by '=' is the := of a named argument, not a separator.
    const bool separator = !last && items[k].symbol == ':' && !(k + 1 < items.size() && items[k + 1].symbol == '=');
    const bool clause =
        !last && (cp1252::EqualsNoCase(items[k].word, "then") || cp1252::EqualsNoCase(items[k].word, "else"));
    if (!last && !separator && !clause) continue;
    // A Then or Else item closes the statement before it and is itself skipped, so in "If x Then
    // Close #1" the words "Close #1" are checked as a statement that starts with Close.
    KeywordsOfStatement(items, first, k, starts);
    first = k + 1;
  }
}

bool IsStatementWord(std::string_view word) {
  const size_t n = word.size();
  // Only words of 2 to 6 ASCII letters can match; any other character, letters above code 127
  // included, rejects the word, so the 6-byte buffer is never overrun.
  if (n < 2 || n > 6) return false;
  char folded[6];
  for (size_t i = 0; i < n; ++i) {
    const char c = word[i];
    if (c >= 'A' && c <= 'Z') folded[i] = static_cast<char>(c - 'A' + 'a');
    else if (c >= 'a' && c <= 'z') folded[i] = c;
    else return false;
  }
  const std::string_view w(folded, n);
  // The words listed by length must stay the same set that KeywordsOfStatement marks, or this
  // filter would hide keywords from its callers.
  switch (n) {
    case 2: return w == "as";
    case 3: return w == "for" || w == "len" || w == "get" || w == "put";
    case 4: return w == "open" || w == "read" || w == "lock" || w == "name" || w == "seek" || w == "line";
    case 5: return w == "input" || w == "write" || w == "close" || w == "reset" || w == "print" || w == "width";
    default:
      return w == "append" || w == "binary" || w == "output" || w == "random" || w == "access" || w == "shared" ||
             w == "unlock";
  }
}

bool IsStatementKeywordAt(std::string_view text, size_t at) {
  // Each call scans and splits the whole text again.
  std::vector<size_t> starts;
  StatementKeywords(text, starts);
  for (size_t s : starts)
    if (s == at) return true;
  return false;
}

bool IsJumpTargetAt(std::string_view text, size_t at) {
  // Back over blanks, then over ", name" pieces of a list, to the word before.
  size_t i = std::min(at, text.size());
  bool list = false;
  for (;;) {
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
    size_t start = i;
    while (start > 0 && StatementWordChar(static_cast<unsigned char>(text[start - 1]))) --start;
    const std::string_view word = text.substr(start, i - start);
    if (cp1252::EqualsNoCase(word, "GoTo") || cp1252::EqualsNoCase(word, "GoSub")) return true;
    // Resume counts only directly before the name: in "Resume a, b" the b is not a target, while
    // in "On n GoTo 10, 20" the 20 is.
    if (!list && cp1252::EqualsNoCase(word, "Resume")) return true;
    // The word before a "," of a list of targets.
    if (!word.empty() || i == 0 || text[i - 1] != ',') return false;
    i = i - 1;
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
    size_t target = i;
    while (target > 0 && StatementWordChar(static_cast<unsigned char>(text[target - 1]))) --target;
    // A comma with no name before it, as in ", , 20", ends the walk with false.
    if (target == i) return false;
    i = target;
    list = true;
  }
}


}  // namespace kelm
