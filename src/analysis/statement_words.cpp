#include "analysis/statement_words.h"

#include <algorithm>
#include <string>

#include "platform/cp1252.h"

namespace kelm {

namespace {

// A word or a punctuation character of a line (string literals left out).
struct StatementItem {
  size_t start = 0, end = 0;
  std::string word;  // folded to lower case; empty for punctuation
  char symbol = 0;
};

bool StatementWordStart(unsigned char c) { return cp1252::IsAlpha(c) || c == '_'; }
bool StatementWordChar(unsigned char c) { return StatementWordStart(c) || (c >= '0' && c <= '9'); }

std::vector<StatementItem> StatementItems(std::string_view text) {
  std::vector<StatementItem> items;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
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
    if (StatementWordStart(c) || (c >= '0' && c <= '9')) {
      size_t j = i;
      while (j < text.size() && StatementWordChar(static_cast<unsigned char>(text[j]))) ++j;
      item.word = cp1252::LowerCase(text.substr(i, j - i));
      i = j;
    } else {
      item.symbol = static_cast<char>(c);
      ++i;
    }
    item.end = i;
    items.push_back(std::move(item));
  }
  return items;
}

bool OneOfWords(const std::string& word, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

// Marks the keywords of the statement items[first, end).
void KeywordsOfStatement(const std::vector<StatementItem>& items, size_t first, size_t end, std::vector<size_t>& starts) {
  if (first >= end || items[first].word.empty()) return;
  const std::string& verb = items[first].word;
  auto symbolAt = [&](size_t k) { return k < end ? items[k].symbol : '\0'; };
  auto wordAt = [&](size_t k) -> const std::string& {
    static const std::string none;
    return k < end ? items[k].word : none;
  };
  auto laterWord = [&](std::initializer_list<const char*> words) {
    for (size_t k = first + 1; k < end; ++k)
      if (!items[k].word.empty() && OneOfWords(items[k].word, words) && symbolAt(k - 1) != '.') return true;
    return false;
  };
  if (verb == "open") {
    if (!laterWord({"for", "as"})) return;
    starts.push_back(items[first].start);
    for (size_t k = first + 1; k < end; ++k) {
      const std::string& w = items[k].word;
      if (w.empty() || symbolAt(k - 1) == '.' || symbolAt(k + 1) == '(') continue;
      if (OneOfWords(w, {"for", "append", "binary", "input", "output", "random", "access", "read", "write", "shared",
                    "lock", "as", "len"}))
        starts.push_back(items[k].start);
    }
  } else if (verb == "name") {
    const char next = symbolAt(first + 1);
    if (next == '=' || next == '(' || next == '.' || !laterWord({"as"})) return;
    starts.push_back(items[first].start);
  } else if (verb == "close" || verb == "reset") {
    const char next = symbolAt(first + 1);
    if (next == '=' || next == '(' || next == '.') return;
    starts.push_back(items[first].start);
  } else if (OneOfWords(verb, {"print", "write", "input", "get", "put", "seek", "lock", "unlock", "width"})) {
    if (symbolAt(first + 1) == '#') starts.push_back(items[first].start);
  } else if (verb == "line") {
    if (wordAt(first + 1) == "input" && symbolAt(first + 2) == '#') {
      starts.push_back(items[first].start);
      starts.push_back(items[first + 1].start);
    }
  }
}

}  // namespace

void StatementKeywords(std::string_view text, std::vector<size_t>& starts) {
  const std::vector<StatementItem> items = StatementItems(text);
  size_t first = 0;
  for (size_t k = 0; k <= items.size(); ++k) {
    const bool last = k == items.size();
    const bool separator = !last && items[k].symbol == ':' && !(k + 1 < items.size() && items[k + 1].symbol == '=');
    const bool clause = !last && (items[k].word == "then" || items[k].word == "else");
    if (!last && !separator && !clause) continue;
    KeywordsOfStatement(items, first, k, starts);
    first = k + 1;
  }
}

bool IsStatementWord(std::string_view word) {
  if (word.size() < 2 || word.size() > 6) return false;
  for (const char* w : {"open", "for", "append", "binary", "input", "output", "random", "access", "read", "write",
                        "shared", "lock", "as", "len", "name", "close", "reset", "print", "get", "put", "seek",
                        "unlock", "width", "line"})
    if (cp1252::EqualsNoCase(word, w)) return true;
  return false;
}

bool IsStatementKeywordAt(std::string_view text, size_t at) {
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
    if (!list && cp1252::EqualsNoCase(word, "Resume")) return true;
    // The word before a "," of a list of targets.
    if (!word.empty() || i == 0 || text[i - 1] != ',') return false;
    i = i - 1;
    while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
    size_t target = i;
    while (target > 0 && StatementWordChar(static_cast<unsigned char>(text[target - 1]))) --target;
    if (target == i) return false;
    i = target;
    list = true;
  }
}

bool IsNamedArgumentAt(std::string_view text, size_t end) {
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  return end + 1 < text.size() && text[end] == ':' && text[end + 1] == '=';
}

}  // namespace kelm
