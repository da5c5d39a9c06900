// The source scanner: the driver, the logical-line reader and the statement
// states, the form and designer descriptions, the declaration statements and
// the procedure headers.
#include "analysis/scanner.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "analysis/condcomp.h"
#include "analysis/lookups.h"
#include "analysis/ole_refs.h"
#include "analysis/sorting.h"
#include "analysis/source_notes.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/files.h"
#include "core/lexers.h"
#include "core/settings.h"
#include "core/shell.h"
#include "core/source_files.h"
#include "core/status.h"
#include "core/utility.h"
#include "platform/cp1252.h"
#include "platform/message_text.h"
#include "platform/paths.h"
#include "platform/system.h"
#include "platform/vbrt.h"

namespace kelm {

// ---------------------------------------------------------------------------
// Type routines.

std::string StripTypeSuffix(const std::string& name) {
  if (!name.empty() && std::string_view("%&@!#$").find(name.back()) != std::string_view::npos)
    return name.substr(0, name.size() - 1);
  return name;
}

namespace {

bool IsDateDigit(char c) { return c >= '0' && c <= '9'; }

// A word of a date literal: a month's name or its first three letters or more, AM, PM, A or P.
bool IsDateWord(std::string_view word) {
  static constexpr std::string_view kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                                                 "july",    "august",   "september", "october", "november", "december"};
  if (cp1252::EqualsNoCase(word, "AM") || cp1252::EqualsNoCase(word, "PM") || cp1252::EqualsNoCase(word, "A") ||
      cp1252::EqualsNoCase(word, "P"))
    return true;
  if (word.size() < 3) return false;
  for (std::string_view month : kMonths)
    if (word.size() <= month.size() && cp1252::EqualsNoCase(word, month.substr(0, word.size()))) return true;
  return false;
}

// The content of a "#...#" pair reads as a date or a time.
bool IsDateLiteralText(std::string_view text) {
  bool digit = false, separator = false, month = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsDateDigit(c)) {
      digit = true;
      ++i;
    } else if (cp1252::IsAlpha(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < text.size() && cp1252::IsAlpha(static_cast<unsigned char>(text[end]))) ++end;
      if (!IsDateWord(text.substr(i, end - i))) return false;
      month = month || end - i >= 3;
      i = end;
    } else if (c == '/' || c == '-' || c == ':' || c == '.') {
      // Between two parts of a date or a time.
      if (i == 0 || i + 1 >= text.size() || text[i - 1] == ' ' || text[i + 1] == ' ') return false;
      separator = separator || c != '.';
      ++i;
    } else if (c == ' ' || c == ',') {
      ++i;
    } else {
      return false;
    }
  }
  return digit && (separator || month);
}

}  // namespace

size_t DateLiteralClose(std::string_view text, size_t open) {
  if (open >= text.size() || text[open] != '#') return std::string_view::npos;
  if (open > 0) {
    const unsigned char before = static_cast<unsigned char>(text[open - 1]);
    if (cp1252::IsAlpha(before) || IsDateDigit(static_cast<char>(before)) || before == '_' || before == '.' ||
        before == ')' || before == ']')
      return std::string_view::npos;
  }
  const size_t close = text.find_first_of("#\"", open + 1);
  if (close == std::string_view::npos || text[close] != '#') return std::string_view::npos;
  return IsDateLiteralText(text.substr(open + 1, close - open - 1)) ? close : std::string_view::npos;
}

bool IsInDateLiteral(int32_t position, const std::string& text) {
  if (text.find('#') == std::string::npos || position < 2) return false;
  const size_t at = static_cast<size_t>(position) - 1;
  bool literal = false;
  for (size_t i = 0; i < text.size() && i < at; ++i) {
    if (text[i] == '"') literal = !literal;
    if (literal || text[i] != '#') continue;
    const size_t close = DateLiteralClose(text, i);
    if (close == std::string_view::npos) continue;
    if (at < close) return true;
    i = close;
  }
  return false;
}

namespace {

constexpr std::string_view kSuffixes = "%&@!#$";

int32_t SuffixType(const std::string& word) {
  if (word.empty()) return 0;
  size_t p = kSuffixes.find(word.back());
  return p == std::string_view::npos ? 0 : static_cast<int32_t>(p) + 1;
}

std::vector<std::string> TypeWords(const std::string& text) {
  static constexpr std::string_view kTypeWordDelimiters = "\t =+*/-\\.():;,";
  static const std::array<bool, 256> delimiter = [] {
    std::array<bool, 256> table{};
    for (char c : kTypeWordDelimiters) table[static_cast<unsigned char>(c)] = true;
    return table;
  }();
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !delimiter[static_cast<unsigned char>(text[i])]) continue;
    if (i > start) words.emplace_back(text, start, i - start);
    start = i + 1;
  }
  return words;
}

int32_t TypeWordCode(const std::string& w, bool followed) {
  struct Entry {
    const char* name;
    int32_t code;
  };
  static const Entry kTypes[] = {{"Boolean", 10}, {"Byte", 11},     {"Integer", 1},  {"Long", 2},     {"Currency", 3},
                                 {"Single", 4},   {"Double", 5},    {"Date", 7},     {"String", 6},   {"Object", 9},
                                 {"Variant", 8},  {"Collection", 12}, {"Nothing", 15}, {"Form", 16},  {"Control", 17},
                                 {"Project", 18}, {"Property", 19}, {"Any", 23}};
  for (const Entry& e : kTypes)
    if (cp1252::EqualsNoCase(w, e.name)) return e.code == 6 && followed ? -1 : e.code;
  return 0;
}

// A return type written as an array ("As String()") drops its "()", so that the
// As clause is read instead of the type map.
std::string WithoutArrayReturn(const std::string& text) {
  std::string t = vb::RTrim(text);
  if (t.size() < 2 || t.compare(t.size() - 2, 2, "()") != 0) return text;
  std::string before = vb::RTrim(t.substr(0, t.size() - 2));
  std::vector<std::string> words = TypeWords(before);
  // "... As Type()" or "... As New Type()"; the type word must follow the parameter list.
  size_t close = before.rfind(')');
  size_t as = cp1252::FindNoCase(before, " As ", close == std::string::npos ? 0 : close);
  if (words.size() >= 2 && as != std::string::npos) return before;
  return text;
}

}  // namespace

int32_t GetDeclaredDataType(int mode, const std::string& text, const std::string& typeMap, std::string& typeText,
                            int16_t& newFlag, int32_t component, int16_t& source) {
  if (mode == 2 && text.find('"') != std::string::npos) {
    source = 3;
    return 6;
  }
  std::string work = mode == 3 ? WithoutArrayReturn(text) : text;
  std::vector<std::string> words = TypeWords(work);
  if (words.empty()) return 0;
  if (int32_t s = SuffixType(words[0]); s != 0) {
    source = 1;
    return s;
  }
  std::string trimmed = vb::RTrim(work);
  if (trimmed.empty() || trimmed.back() != ')' || mode == 1) {
    for (size_t i = words.size() >= 2 ? words.size() - 2 : 0; i >= 1; --i) {
      if (!cp1252::EqualsNoCase(words[i], "As")) continue;
      size_t w = i + 1;
      if (w < words.size() && cp1252::EqualsNoCase(words[w], "New")) {
        newFlag = -1;
        ++w;
      }
      int32_t result = 0;
      if (w < words.size()) {
        result = TypeWordCode(words[w], w + 1 < words.size());
        if (result == 0) {
          if (typeText.empty()) typeText = words[w];
          result = NamesSorted ? ClassifyTypeName(words[w], component) : 13;
        }
      }
      if (result != 0) {
        source = 2;
        return result;
      }
      break;
    }
  }
  if (mode == 1 || mode == 3) {
    if (typeMap.size() < kDefTypeMapLen) return 0;
    unsigned char c = static_cast<unsigned char>(words[0][0]);
    size_t k = 0;
    if (c >= 128) k = 27;
    else if (c >= 'A' && c <= 'Z') k = static_cast<size_t>(c - 64);
    else if (c >= 'a' && c <= 'z') k = static_cast<size_t>(c - 96);
    if (k == 0) return 0;  // a name that starts with no letter has no default type
    source = 0;
    return static_cast<unsigned char>(typeMap[k - 1]);
  }
  int32_t highest = 0;
  for (const std::string& w : words) highest = std::max(highest, SuffixType(w));
  source = 3;
  return highest;
}

int32_t ClassifyTypeName(const std::string& name, int32_t component) {
  if (int32_t i = IsType(name, component)) return 10000 + i;
  if (int32_t i = IsEnum(name, component)) return 20000 + i;
  if (int32_t i = IsComponentName(name)) return 30000 + i;
  return 40000 + IsOnTable(ExternalTypeTable, ExternalTypeCount, name);
}

// ---------------------------------------------------------------------------
// The scanner.

bool IsScopeKeyword(std::string_view t) {
  for (const char* k : {"Public", "Private", "Static", "Global", "Dim", "WithEvents", "Friend", "Implements", "Shared"})
    if (cp1252::EqualsNoCase(t, k)) return true;
  return false;
}

bool IsProcKeyword(std::string_view t) {
  return cp1252::EqualsNoCase(t, "Sub") || cp1252::EqualsNoCase(t, "Function") || cp1252::EqualsNoCase(t, "Property");
}

namespace {

constexpr const char* kReadProjectProc = "ReadProject";
// The longest PropertyPath a designer object keeps.
constexpr size_t kMaxPropertyPath = 1024;

// The attributes a file or procedure may state.
bool IsKnownAttribute(const std::string& name) {
  static const char* kNames[] = {"VB_Name",         "VB_Base",          "VB_Creatable",   "VB_Customizable",
                                 "VB_Description",  "VB_Exposed",       "VB_GlobalNameSpace", "VB_HelpID",
                                 "MultiUser",       "VB_PredeclaredId", "VB_TemplateDerived", "VB_MemberFlags",
                                 "VB_UserMemId",    "VB_VarHelpID",     "VB_VarMemberFlags", "VB_Ext_Key"};
  for (const char* n : kNames)
    if (cp1252::EqualsNoCase(name, n)) return true;
  return false;
}


// The text before the last "_" of a name ("" when it has none).
std::string EventPrefix(const std::string& name) {
  size_t p = name.rfind('_');
  return p == std::string::npos ? std::string() : name.substr(0, p);
}

// Position (0-based) of name as a whole word in text, from start on.
size_t FindWord(const std::string& text, const std::string& name, size_t start) {
  if (name.empty()) return std::string::npos;
  auto isWordChar = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return cp1252::IsAlpha(u) || (u >= '0' && u <= '9') || u == '_';
  };
  for (size_t p = text.find(name, start); p != std::string::npos; p = text.find(name, p + 1)) {
    bool before = p == 0 || !isWordChar(text[p - 1]);
    // A type suffix belongs to the name; anything else after a word character does not.
    if (before) return p;
  }
  return text.find(name, start);
}

// The text between the first "(" and the ")" that balances it, outside string literals.
std::string ParenthesisedText(const std::string& text) {
  size_t open = text.find('(');
  if (open == std::string::npos) return {};
  int depth = 0;
  bool literal = false;
  for (size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') literal = !literal;
    if (literal) continue;
    if (c == '(') ++depth;
    else if (c == ')' && --depth == 0) return text.substr(open + 1, i - open - 1);
  }
  return text.substr(open + 1);
}

// Items of a list, cut at the commas outside string literals (quotes) or
// outside parentheses (parens); the list text ends with a comma.
std::vector<std::string> SplitItems(const std::string& list, bool parens) {
  std::vector<std::string> items;
  bool literal = false;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    char c = list[i];
    if (c == '"') literal = !literal;
    else if (parens && !literal && c == '(') ++depth;
    else if (parens && !literal && c == ')') --depth;
    else if (c == ',' && (parens ? depth == 0 : !literal)) {
      items.push_back(list.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < list.size()) items.push_back(list.substr(start));
  return items;
}

}  // namespace

namespace {

// Calls each(name, item) for the items of a declaration list: the first item's
// name is given, later ones are the first token of their item.
template <class Each>
void ForEachItem(const std::string& list, bool parens, std::string name, Each each) {
  std::vector<std::string> items = SplitItems(list, parens);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      int32_t p = 1;
      name = GetToken(p, items[i], ", (");
      if (name.empty()) break;
    }
    each(name, items[i]);
  }
}

int32_t CountIndex(std::vector<int32_t>& row, int32_t n) {
  if (n < 0) n = 0;
  while (static_cast<size_t>(n) >= row.size()) row.resize(row.size() + 10);
  return n;
}

// Sets map[file][n] = value, growing the row by 10 at a time.
void SetMap(FileMap& map, int32_t file, int32_t n, int32_t value) {
  if (file < 1) return;
  if (static_cast<size_t>(file) >= map.size()) map.resize(static_cast<size_t>(file) + 1, std::vector<int32_t>(11, 0));
  auto& row = map[static_cast<size_t>(file)];
  row[static_cast<size_t>(CountIndex(row, n))] = value;
}

// Grows a scanner table by 10 entries when index passes its upper bound.
template <class T>
T& Slot(std::vector<T>& table, int32_t index) {
  if (static_cast<size_t>(index) >= table.capacity()) table.reserve(2 * (static_cast<size_t>(index) + 10));
  while (static_cast<size_t>(index) >= table.size()) table.resize(table.size() + 10);
  return table[static_cast<size_t>(index)];
}

// A logical statement as the line reader hands it over.
struct Statement {
  std::string text;        // comment removed, continuation lines joined
  int32_t line = 0;        // line number of its first physical line
  int32_t lineCount = 0;   // physical lines
  int32_t start = 0;       // 1-based file position of its first line
  bool midLine = false;    // begins after a colon of a line counted with the statement before
};

struct Alternative {
  int32_t condition = 0;
  std::string text;
  int32_t position = 0;
  int32_t lineCount = 0;
  int32_t firstLine = 0;
  int32_t nextLine = 0;
};

class Scanner {
 public:
  Scanner(VBProjectRec& project, std::vector<ProjectFileRec>& files) : project_(project), files_(files) {}
  void Run();

 private:
  // Reading.
  bool ReadPhysicalLine(std::string& line);
  std::string_view PhysicalLineAt(size_t& next);
  int32_t Position() const { return static_cast<int32_t>(std::min<size_t>(pos_, INT32_MAX - 1)) + 1; }
  void CountLine();
  bool ReadStatement(Statement& s);
  // Files.
  bool ScanFile(int32_t file);
  bool ReadSource(ProjectFileRec& f);
  void ReadFormDescription();
  void ReadDesignerDescription();
  void NoteOpenBlock();
  void ScanPage(const std::string& path);
  void AddDesignerObject(const std::string& tag, const std::string& path, int16_t classId);
  // Statements.
  bool Dispatch(Statement& s);
  void KeywordLoop(Statement& s);
  void ScopeKeyword(const std::string& token);
  void ConstStatement(const Statement& s, const std::string& n, size_t afterKeywords);
  void DeclareStatement(const Statement& s, const std::string& keyword, int32_t position);
  void TypeOrEnum(const Statement& s, const std::string& n, bool isEnum);
  void EventStatement(const Statement& s, const std::string& n);
  void Variables(const Statement& s);
  void DefType(const Statement& s, const std::string& keyword, int32_t position);
  void OptionStatement(const Statement& s, const std::string& n, int32_t position);
  void AttributeStatement(const Statement& s, const std::string& n, int32_t position);
  void Header(const Statement& s, const std::string& t, const std::string& n, int32_t position,
              const Alternative* alternative);
  void BodyStatement(Statement& s);
  void EndProcedure();
  void ResetStatementFlags();
  void ForgetCommentBlock() { blockOpen_ = false; blockLines_ = 0; blockStart_ = 0; }

  ProjectFileRec& File() { return files_[static_cast<size_t>(file_)]; }
  int16_t Component() const { return ToInteger(file_); }
  int32_t& Count(int i) { return project_.Counts[static_cast<size_t>(i)]; }
  void Progress();

  VBProjectRec& project_;
  std::vector<ProjectFileRec>& files_;
  int32_t step_ = 1;
  int32_t total_ = 0;  // physical lines read over all files
  bool stopped_ = false;

  // The file being read.
  int32_t file_ = 0;
  std::string bytes_;
  size_t pos_ = 0;
  // The end of the physical line that holds lineEndFrom_ .. lineEnd_ (found once
  // per line, also when a label split reads the rest of the line again).
  size_t lineEndFrom_ = std::string::npos, lineEnd_ = 0;
  int32_t lineNumber_ = 0;
  std::vector<int32_t> lineOffsets_;
  bool prevCommentContinues_ = false;
  bool midLine_ = false;  // the read position is after a colon that separated two statements
  bool inProc_ = false;
  int state_ = 1;
  int32_t condition_ = 0;
  bool blockOpen_ = false;
  int32_t blockStart_ = 0, blockLines_ = 0;
  int32_t bodyComments_ = 0, bodyBlanks_ = 0;
  // Per-file ordinals.
  int32_t controls_ = 0, objects_ = 0, consts_ = 0, vars_ = 0, types_ = 0, enums_ = 0, declares_ = 0, events_ = 0,
          procs_ = 0;
  std::string implementsNames_, withEventsNames_;
  // Statement flags.
  bool public_ = false, explicitPrivate_ = false, static_ = false, friend_ = false, withEvents_ = false,
       implements_ = false, scopeSeen_ = false;
  // The block or procedure being read.
  int32_t blockIndex_ = 0;
  int32_t proc_ = 0;
  int32_t nested_ = 0;
  int32_t headerBlockLines_ = 0;
  std::vector<Alternative> alternatives_;
  bool alternativeOpen_ = false;
  // The description lines (Begin, BeginProperty) open at the read position, and
  // the header of the procedure being read ("Sub Main"): what a file cut short
  // ends inside.
  struct OpenLine {
    bool property;  // BeginProperty, else Begin
    std::string text;
  };
  std::vector<OpenLine> openLines_;
  std::string procHeader_;
  void OpenDescriptionLine(bool property, const std::string& line);
  void CloseDescriptionLine(bool property);
};

void Scanner::Progress() {
  int32_t all = project_.Counts[pc::Lines];
  if (step_ > 0 && total_ % step_ == 0 && all > 0) {
    double fraction = static_cast<double>(total_) / all;
    if (DisplayUpdating != 0) StatusComplete(PercentText(fraction));
    StatusOverall(PercentText(fraction * 0.2));
  }
}

void Scanner::CountLine() {
  ++lineNumber_;
  ++total_;
  Progress();
}

bool Scanner::ReadPhysicalLine(std::string& line) {
  if (pos_ >= bytes_.size()) return false;
  size_t e = FindLineBreak(bytes_, pos_);
  if (e == std::string::npos) {
    line.assign(bytes_, pos_, std::string::npos);
    pos_ = bytes_.size();
  } else {
    line.assign(bytes_, pos_, e - pos_);
    pos_ = e + ((bytes_[e] == '\r' && e + 1 < bytes_.size() && bytes_[e + 1] == '\n') ? 2 : 1);
  }
  return true;
}

// The physical line at the read position, without its line break; next is the
// position after the line break.
std::string_view Scanner::PhysicalLineAt(size_t& next) {
  if (lineEndFrom_ > pos_ || pos_ > lineEnd_) {
    lineEndFrom_ = pos_;
    lineEnd_ = std::min(FindLineBreak(bytes_, pos_), bytes_.size());
  }
  size_t e = lineEnd_;
  next = e >= bytes_.size() ? bytes_.size()
                            : e + ((bytes_[e] == '\r' && e + 1 < bytes_.size() && bytes_[e + 1] == '\n') ? 2 : 1);
  return std::string_view(bytes_).substr(pos_, e - pos_);
}

namespace {

// The position of the first colon of line (trimmed) that separates two
// statements: outside string literals and date literals, before the comment,
// not the colon of a named argument (":="), and with text after it (a line
// label "Lbl:" alone is one statement). npos when there is none. The comment is
// found as StripComment finds it; only the text up to that colon is looked at
// unless it holds a Rem, so a line of many statements is read in linear time.
size_t SeparatorColon(std::string_view line) {
  if (line.find(':') == std::string_view::npos) return std::string_view::npos;
  auto blanks = [](std::string_view text) {
    std::string t(text);
    std::replace(t.begin(), t.end(), '\t', ' ');
    return t;
  };
  bool literal = false;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    char c = line[i];
    if (c == '"') literal = !literal;
    if (literal) continue;
    if (c == '#') {
      const size_t close = DateLiteralClose(line, i);
      if (close != std::string_view::npos) i = close;
    } else if (c == '\'') {
      return std::string_view::npos;
    } else if (c == ':' && line[i + 1] != '=') {
      std::string head = blanks(line.substr(0, i));
      if (StripComment(head).size() == head.size()) return i;
      return StripComment(blanks(line)).size() > i ? i : std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool Scanner::ReadStatement(Statement& s) {
  for (;;) {
    s = Statement{};
    s.start = Position();
    bool continues = false;
    bool splitLine = false;
    int32_t n = 0;
    while (true) {
      size_t slot = static_cast<size_t>(std::max(lineNumber_, 0)) + 1;
      if (slot >= lineOffsets_.size()) lineOffsets_.resize(slot + 100, 0);
      if (!midLine_) lineOffsets_[slot] = Position();
      int32_t lineStart = Position();
      if (pos_ >= bytes_.size()) break;
      size_t next = 0;
      std::string_view raw = PhysicalLineAt(next);
      const bool midLine = midLine_;
      if (n == 0) s.midLine = midLine;
      ++n;
      // t: the line with tabs as blanks, trimmed. It is a comment line when it
      // starts with an apostrophe (its code part is empty).
      size_t lead = raw.find_first_not_of(" \t");
      bool blank = lead == std::string_view::npos;
      std::string_view trimmed = blank ? std::string_view() : raw.substr(lead, raw.find_last_not_of(" \t") - lead + 1);
      bool comment = !blank && trimmed[0] == '\'';
      if (prevCommentContinues_) comment = true;
      bool split = false;
      std::string t;
      if (!blank && !comment) {
        // Statements joined by colons are read one by one, with the line number
        // of their line; inside a procedure body too, where an End statement
        // after a colon closes the procedure on its header's line.
        size_t colon = SeparatorColon(trimmed);
        if (colon != std::string_view::npos) {
          std::string head(trimmed.substr(0, colon));
          std::replace(head.begin(), head.end(), '\t', ' ');
          t = vb::Trim(head);
          pos_ = static_cast<size_t>(lineStart - 1) + lead + colon + 1;
          split = true;
        }
      }
      if (!split) {
        t.assign(trimmed);
        std::replace(t.begin(), t.end(), '\t', ' ');
        pos_ = next;
      }
      midLine_ = split;
      CountLine();
      prevCommentContinues_ = comment && t.size() >= 2 && t.compare(t.size() - 2, 2, " _") == 0;
      if (blank && !comment) {
        if (inProc_) ++bodyBlanks_;
        else ForgetCommentBlock();
      } else {
        if (s.text.empty() && !continues) {
          s.text = t;
        } else {
          if (s.text.size() >= 2) s.text.resize(s.text.size() - 2);
          s.text += " " + t;
        }
        continues = !split && t.size() >= 2 && t.compare(t.size() - 2, 2, " _") == 0;
        // The rest of a line after a colon is no line of its own: a comment
        // there counts no comment line.
        if (comment && !midLine) {
          if (!inProc_) {
            if (!blockOpen_) {
              blockOpen_ = true;
              blockStart_ = lineStart;
              blockLines_ = 1;
            } else {
              ++blockLines_;
            }
          }
          ++bodyComments_;
        }
      }
      if (!continues) {
        splitLine = split;
        break;
      }
    }
    s.lineCount = n;
    s.line = lineNumber_ - n + 1;
    if (splitLine) {
      // The rest of the line is read again with the same line number.
      --lineNumber_;
      --total_;
    }
    s.text = vb::Trim(StripComment(s.text));
    if (!s.text.empty()) return true;
    if (pos_ >= bytes_.size()) return false;
  }
}

void Scanner::ResetStatementFlags() {
  public_ = project_.VBVersion > 3 || File().Kind == fk::Module;
  explicitPrivate_ = static_ = friend_ = withEvents_ = implements_ = scopeSeen_ = false;
}

void Scanner::Run() {
  StatusAction("Extracting Controls & Procedures");
  step_ = DisplayUpdating != 0 ? ProgressStep(project_.Counts[pc::Lines]) : 1;
  for (int i : {pc::ControlClasses, pc::DLLNames, pc::DesignerClasses, pc::DesignerObjectClasses}) Count(i) = 0;
  int32_t dummy = 0;
  ResetNameTable(ControlClassTable, dummy);
  ResetNameTable(DLLNameTable, dummy);
  ResetNameTable(DesignerClassTable, dummy);
  ResetNameTable(DesignerObjectClassTable, dummy);
  ResetNameTable(ExternalTypeTable, ExternalTypeCount);
  CollectionTable.assign(1, CollectionRec{});
  NumCollections = 0;
  Count(pc::Procs) = 0;
  NamesSorted = false;
  RelatedPageFiles.clear();
  int32_t codeFiles = std::clamp<int32_t>(project_.CodeFileCount, 0, static_cast<int32_t>(files_.size()) - 1);
  int32_t formLike = std::clamp<int32_t>(project_.FormLikeCount, 0, codeFiles);
  for (FileMap* m : {&ProcMap, &VariableMap, &ConstantMap, &DeclareMap, &TypeMap, &EnumMap, &EventMap,
                     &DesignerObjectMap, &ImplementsLineMap})
    m->assign(static_cast<size_t>(codeFiles) + 1, std::vector<int32_t>(11, 0));
  FormControlMap.assign(static_cast<size_t>(formLike) + 1, std::vector<int32_t>(11, 0));
  ControlTable.assign(11, ControlRec{});
  ProcTable.assign(11, ProcRec{});
  VariableTable.assign(11, VarRec{});
  ConstantTable.assign(11, ConstRec{});
  DeclareTable.assign(11, DeclareRec{});
  TypeTable.assign(11, UdtRec{});
  EnumTable.assign(11, UdtRec{});
  EventTable.assign(11, EventRec{});
  DesignerObjectTable.assign(11, DesignerObjectRec{});

  for (int32_t f = 1; f <= codeFiles && !stopped_; ++f) {
    if (CurrentSettings().General[gen::Interaction] != 0) platform::KeepAlive();
    if (CancelFlag) break;
    if (!ScanFile(f)) break;
  }
  if (CancelFlag) return;  // the scan ends where it was stopped

  auto cut = [](auto& table, int32_t count) { table.resize(static_cast<size_t>(std::max(count, 0)) + 1); };
  cut(ControlTable, Count(pc::Controls));
  cut(ProcTable, Count(pc::Procs));
  cut(VariableTable, Count(pc::Variables));
  cut(ConstantTable, Count(pc::Constants));
  cut(DeclareTable, Count(pc::Declares));
  cut(TypeTable, Count(pc::Types));
  cut(EnumTable, Count(pc::Enums));
  cut(EventTable, Count(pc::Events));
  cut(DesignerObjectTable, Count(pc::DesignerObjects));
  SortComponentNames(project_, files_);
  SortNameTables(project_);
  if (DisplayUpdating != 0) StatusComplete("100%");
  StatusOverall(PercentText(0.2));
}

namespace {

// Empties what the scan fills in a file's record, so that a scan run again
// without a new read of the project (after a cancelled one) fills it as the
// first did. The component name, the startup mark and what the project reader
// set stay.
void ClearScannedFields(ProjectFileRec& f) {
  for (int k = pc::ControlInstances; k <= pc::Events; ++k) f.Counts[static_cast<size_t>(k)] = 0;
  f.Referenced = 0;
  f.FirstEventIndex = f.EventCount = 0;
  f.HeaderEndOffset = f.HeaderEndLine = 0;
  f.ProcSectionOffset = 0;
  f.OptionExplicit = f.OptionCompare = f.OptionBase = f.OptionPrivate = 0;
  f.OptionExplicitLine = f.OptionCompareLine = f.OptionBaseLine = f.OptionPrivateLine = 0;
  f.PublicSeen = 0;
  f.DefTypeMap = DefaultDefTypeMap();
  f.DefLines.clear();
  f.FileAttributes = FileAttributesRec{};
  f.ImplementsCount = 0;
}

}  // namespace

bool Scanner::ScanFile(int32_t file) {
  file_ = file;
  ProjectFileRec& f = File();
  StatusFile(platform::PathInMessage(f.File.NameExt) +
             vb::FormatNumber(static_cast<double>(f.File.Lines) + 1, " \\(#,# \\l\\i\\n\\e\\s\\)"));
  bytes_.clear();
  pos_ = 0;
  lineEndFrom_ = std::string::npos;
  lineNumber_ = 0;
  lineOffsets_.assign(static_cast<size_t>(std::max(f.File.Lines, 0)) + 101, 0);
  prevCommentContinues_ = false;
  midLine_ = false;
  inProc_ = false;
  state_ = 1;
  condition_ = 0;
  BeginConditions();
  ForgetCommentBlock();
  controls_ = objects_ = consts_ = vars_ = types_ = enums_ = declares_ = events_ = procs_ = 0;
  implementsNames_.clear();
  withEventsNames_.clear();
  alternatives_.clear();
  alternativeOpen_ = false;
  nested_ = 0;
  ClearScannedFields(f);
  openLines_.clear();
  procHeader_.clear();
  if (!ReadSource(f)) return !CancelFlag;  // Ignore, or a file that is no source: go on with the next file
  try {
    if (f.IsFormLike != 0) ReadFormDescription();
    else if (f.Kind == fk::Designer) ReadDesignerDescription();
  } catch (const std::exception& e) {
    if (ErrHandler(ToVBError(e), "", kReadProjectProc) == kErrAbort) {
      CancelFlag = true;
      return false;
    }
  }
  if (f.Kind == fk::Module && project_.VBVersion <= 3)
    File().ObjectName = "(" + platform::PathText(File().File.NameExt) + ")";

  Statement s;
  while (!stopped_) {
    if (!ReadStatement(s)) break;
    if (!Dispatch(s)) {
      stopped_ = true;
      break;
    }
  }
  if (!stopped_) NoteOpenBlock();
  ProjectFileRec& done = File();
  done.Counts[pc::DesignerObjects] = objects_;
  done.Counts[pc::Constants] = consts_;
  done.Counts[pc::Variables] = vars_;
  done.Counts[pc::Types] = types_;
  done.Counts[pc::Enums] = enums_;
  done.Counts[pc::Declares] = declares_;
  done.Counts[pc::Procs] = procs_;
  done.Counts[pc::Events] = events_;
  bytes_.clear();
  bytes_.shrink_to_fit();
  return !stopped_;
}

// Reads the file's text into bytes_ (converted when it has a byte-order mark).
// false when it is not to be scanned: it could not be read (Ignore; Abort also
// sets CancelFlag), or it holds binary data (noted).
bool Scanner::ReadSource(ProjectFileRec& f) {
  SourceText source;
  while (!ReadSourceFile(f.File.FullPath, source)) {
    int answer = ErrHandler(VBError(err::kFileNotFound, ErrorDescription(err::kFileNotFound)), "", kReadProjectProc);
    if (answer == kErrRetry) continue;
    if (answer == kErrAbort) CancelFlag = true;
    return false;
  }
  if (HoldsBinaryData(source.bytes)) {
    NoteSourceFile(BinaryDataNote(f.File.NameExt));
    return false;
  }
  if (const std::string note = ConversionNote(f.File.NameExt, source); !note.empty()) NoteSourceFile(note);
  bytes_ = std::move(source.bytes);
  return true;
}

// At the end of a file: a description, procedure, Type or Enum still open is
// noted, and a procedure left open ends with the file.
void Scanner::NoteOpenBlock() {
  std::string block;
  if (!openLines_.empty()) {
    block = openLines_.back().text;
  } else if (state_ == 4) {
    block = procHeader_;
    EndProcedure();
  } else if (state_ == 2 || state_ == 3) {
    const UdtRec& u = (state_ == 2 ? TypeTable : EnumTable)[static_cast<size_t>(blockIndex_)];
    block = (state_ == 2 ? "Type " : "Enum ") + u.Name;
    state_ = 1;
  }
  if (!block.empty()) NoteSourceFile(CutShortNote(File().File.NameExt, block));
}

// Runs one statement under the error routine; false when the scan must end.
bool Scanner::Dispatch(Statement& s) {
  for (;;) {
    Statement copy = s;
    try {
      switch (state_) {
        case 1: {
          platform::KeepAlive();
          if (CancelFlag) return false;
          ResetStatementFlags();
          if (copy.text[0] == '#') condition_ = ToInteger(CondCompLine(copy.text));
          else KeywordLoop(copy);
          break;
        }
        case 2:
        case 3: {
          UdtRec& u = state_ == 2 ? TypeTable[static_cast<size_t>(blockIndex_)] : EnumTable[static_cast<size_t>(blockIndex_)];
          if (cp1252::FindNoCase(copy.text, state_ == 2 ? "End Type" : "End Enum") != std::string::npos) {
            u.EndLine = copy.line;
            ForgetCommentBlock();
            state_ = 1;
          } else {
            u.MemberText += copy.text + "|";
          }
          break;
        }
        default: BodyStatement(copy); break;
      }
      // A statement that leaves the public flag set (a header or block start
      // too, whose flags hold until the next statement between declarations).
      if (public_) File().PublicSeen = -1;
      return true;
    } catch (const std::exception& e) {
      int answer = ErrHandler(ToVBError(e), s.text, kReadProjectProc);
      if (answer == kErrRetry) continue;
      if (answer == kErrIgnore) return true;
      CancelFlag = true;
      return false;
    }
  }
}

void Scanner::ScopeKeyword(const std::string& token) {
  if (cp1252::EqualsNoCase(token, "Public") || cp1252::EqualsNoCase(token, "Global")) {
    public_ = true;
  } else if (cp1252::EqualsNoCase(token, "Private") || cp1252::EqualsNoCase(token, "Dim")) {
    public_ = false;
    explicitPrivate_ = true;
  } else if (cp1252::EqualsNoCase(token, "Static")) {
    static_ = true;
  } else if (cp1252::EqualsNoCase(token, "Friend")) {
    friend_ = true;
  } else if (cp1252::EqualsNoCase(token, "WithEvents")) {
    withEvents_ = true;
  } else if (cp1252::EqualsNoCase(token, "Implements")) {
    implements_ = true;
  }
  scopeSeen_ = true;
}

void Scanner::KeywordLoop(Statement& s) {
  int32_t position = 1;
  std::string token = GetToken(position, s.text, "( ");
  int32_t keywordsEnd = 0;  // 1-based position after the scope keywords
  while (IsScopeKeyword(token)) {
    ScopeKeyword(token);
    keywordsEnd = position;
    if (position == 0) {
      token.clear();
      break;
    }
    token = GetToken(position, s.text, "( ");
  }
  if (implements_) {
    ProjectFileRec& f = File();
    ++f.ImplementsCount;
    SetMap(ImplementsLineMap, file_, f.ImplementsCount, s.line);
    implementsNames_ += " " + token + " ";
    ForgetCommentBlock();
    return;
  }
  if (withEvents_) withEventsNames_ += " " + token + " ";
  const std::string t = token;
  std::string n = position == 0 ? std::string() : GetToken(position, s.text, ", (");
  size_t afterKeywords = keywordsEnd > 0 ? static_cast<size_t>(keywordsEnd) - 1 : 0;
  if (IsProcKeyword(t)) {
    Header(s, t, n, position, nullptr);
    return;
  }
  static const char* kDefWords[] = {"DefBool", "DefByte", "DefInt", "DefLng", "DefCur", "DefSng",
                                    "DefDbl",  "DefDate", "DefStr", "DefObj", "DefVar"};
  for (const char* w : kDefWords)
    if (cp1252::EqualsNoCase(t, w)) {
      int32_t after = 1;
      GetToken(after, s.text, " ");  // the keyword itself
      DefType(s, t, after);
      return;
    }
  if (cp1252::EqualsNoCase(t, "Attribute")) AttributeStatement(s, n, position);
  else if (cp1252::EqualsNoCase(t, "Const")) ConstStatement(s, n, afterKeywords);
  else if (cp1252::EqualsNoCase(t, "Declare")) DeclareStatement(s, n, position);
  else if (cp1252::EqualsNoCase(t, "Type")) TypeOrEnum(s, n, false);
  else if (cp1252::EqualsNoCase(t, "Option")) OptionStatement(s, n, position);
  else if (cp1252::EqualsNoCase(t, "Enum")) TypeOrEnum(s, n, true);
  else if (cp1252::EqualsNoCase(t, "Event")) EventStatement(s, n);
  else if (scopeSeen_) Variables(s);
}

void Scanner::ConstStatement(const Statement& s, const std::string& first, size_t afterKeywords) {
  if (!scopeSeen_) public_ = false;
  bool isPublic = public_ && File().Kind >= fk::Module;
  size_t at = FindWord(s.text, first, afterKeywords);
  if (at == std::string::npos || first.empty()) return;
  ForEachItem(s.text.substr(at) + ",", false, first, [&](const std::string& n, const std::string& item) {
    int32_t index = ++Count(pc::Constants);
    SetMap(ConstantMap, file_, ++consts_, index);
    ConstRec& c = Slot(ConstantTable, index);
    c = ConstRec{};
    c.Component = Component();
    c.Name = StripTypeSuffix(n);
    c.Public = isPublic ? -1 : 0;
    size_t eq = item.find('=');
    c.Value = eq == std::string::npos ? std::string() : vb::Trim(item.substr(eq + 1));
    c.CondBlock = ToInteger(condition_);
    c.Line = s.line;
    c.LineCount = s.lineCount;
  });
  ForgetCommentBlock();
}

void Scanner::DeclareStatement(const Statement& s, const std::string& keyword, int32_t position) {
  // "Declare PtrSafe Function" (VBA7, often in #If Win64 branches of VB6 code).
  std::string n = keyword;
  if (cp1252::EqualsNoCase(n, "PtrSafe") && position != 0) n = GetToken(position, s.text, ", (");
  int32_t index = ++Count(pc::Declares);
  SetMap(DeclareMap, file_, ++declares_, index);
  DeclareRec& d = Slot(DeclareTable, index);
  d = DeclareRec{};
  d.Component = Component();
  d.Kind = cp1252::EqualsNoCase(n, "Sub") ? 3 : cp1252::EqualsNoCase(n, "Function") ? 4 : 0;
  std::string name = position == 0 ? std::string() : GetToken(position, s.text, "( ");
  d.Name = StripTypeSuffix(name);
  if (d.Kind == 4) {
    size_t at = FindWord(s.text, name, 0);
    std::string fromName = at == std::string::npos ? std::string() : s.text.substr(at);
    int16_t newFlag = 0;
    d.ReturnType =
        GetDeclaredDataType(3, fromName, File().DefTypeMap, d.ReturnTypeText, newFlag, file_, d.ReturnTypeSource);
  }
  d.Public = public_ && File().Kind >= fk::Module ? -1 : 0;
  d.CondBlock = ToInteger(condition_);
  d.Line = s.line;
  d.LineCount = ToInteger(s.lineCount);
  // The quoted text after the word (a parenthesis may follow the closing quote
  // directly), or else its next token.
  auto tokenAfter = [&](const char* word) -> std::string {
    size_t p = cp1252::FindNoCase(s.text, word);
    if (p == std::string::npos) return {};
    size_t from = s.text.find_first_not_of(" \t", p + std::string_view(word).size());
    if (from != std::string::npos && s.text[from] == '"') {
      size_t close = s.text.find('"', from + 1);
      return s.text.substr(from + 1, close == std::string::npos ? std::string::npos : close - from - 1);
    }
    int32_t pos = static_cast<int32_t>(p + std::string_view(word).size()) + 1;
    return StripQuotes(GetToken(pos, s.text, " "));
  };
  std::string lib = tokenAfter(" Lib ");
  if (cp1252::FindNoCase(s.text, " Lib ") != std::string::npos)
    d.DllId = IsOnTable(DLLNameTable, Count(pc::DLLNames), lib);
  if (cp1252::FindNoCase(s.text, " Alias ") != std::string::npos) d.Alias = tokenAfter(" Alias ");
  d.ParamText = vb::Trim(ParenthesisedText(s.text));
  ForgetCommentBlock();
}

void Scanner::TypeOrEnum(const Statement& s, const std::string& n, bool isEnum) {
  int32_t index;
  UdtRec* u;
  if (isEnum) {
    index = ++Count(pc::Enums);
    SetMap(EnumMap, file_, ++enums_, index);
    u = &Slot(EnumTable, index);
  } else {
    index = ++Count(pc::Types);
    SetMap(TypeMap, file_, ++types_, index);
    u = &Slot(TypeTable, index);
  }
  *u = UdtRec{};
  u->Component = Component();
  u->Name = n;
  if (isEnum) u->Public = explicitPrivate_ ? 0 : -1;
  else u->Public = public_ && File().Kind >= fk::Module ? -1 : 0;
  u->CondBlock = ToInteger(condition_);
  u->Line = s.line;
  u->LineCount = s.lineCount;
  blockIndex_ = index;
  state_ = isEnum ? 3 : 2;
  ForgetCommentBlock();
}

void Scanner::EventStatement(const Statement& s, const std::string& n) {
  int32_t index = ++Count(pc::Events);
  SetMap(EventMap, file_, ++events_, index);
  ProjectFileRec& f = File();
  if (f.FirstEventIndex == 0) f.FirstEventIndex = index;
  ++f.EventCount;
  EventRec& e = Slot(EventTable, index);
  e = EventRec{};
  e.Component = Component();
  e.Name = n;
  e.Public = explicitPrivate_ ? 0 : -1;
  e.CondBlock = ToInteger(condition_);
  e.Line = s.line;
  e.LineCount = s.lineCount;
  e.ParamText = ParenthesisedText(s.text);
  ForgetCommentBlock();
}

void Scanner::Variables(const Statement& s) {
  int32_t position = 1;
  std::string name = GetToken(position, s.text, ", (");
  int32_t keywordsEnd = 1;
  while (IsScopeKeyword(name) && position != 0) {
    keywordsEnd = position;
    name = GetToken(position, s.text, ", (");
  }
  if (name.empty() || IsScopeKeyword(name)) return;
  size_t at = FindWord(s.text, name, static_cast<size_t>(keywordsEnd - 1));
  if (at == std::string::npos) return;
  const ProjectFileRec& f = File();
  ForEachItem(s.text.substr(at) + ",", true, name, [&](const std::string& itemName, const std::string& item) {
    int32_t index = ++Count(pc::Variables);
    SetMap(VariableMap, file_, ++vars_, index);
    VarRec& v = Slot(VariableTable, index);
    v = VarRec{};
    v.Component = Component();
    v.Name = StripTypeSuffix(itemName);
    v.Type = GetDeclaredDataType(1, item, f.DefTypeMap, v.TypeText, v.NewFlag, file_, v.TypeSource);
    v.Public = public_ ? -1 : 0;
    v.WithEvents = withEvents_ ? -1 : 0;
    v.Static = static_ ? -1 : 0;
    v.Line = s.line;
    v.LineCount = s.lineCount;
    v.CondBlock = ToInteger(condition_);
    if (item.find("()") != std::string::npos) v.ArrayKind = 2;
    else if (item.find('(') != std::string::npos) v.ArrayKind = 1;
    if (v.ArrayKind != 0 || v.Type == -1) v.TypeText = vb::Trim(item);
    if (v.Type == 12) {
      CollectionRec c;
      c.Name = v.Name;
      c.Component = v.Component;
      c.VariableIndex = index;
      CollectionTable.push_back(std::move(c));
      ++NumCollections;
    }
  });
  ForgetCommentBlock();
}

void Scanner::DefType(const Statement& s, const std::string& keyword, int32_t position) {
  static const std::pair<const char*, char> kCodes[] = {{"DefBool", 10}, {"DefByte", 11}, {"DefInt", 1}, {"DefLng", 2},
                                                        {"DefCur", 3},   {"DefSng", 4},   {"DefDbl", 5}, {"DefDate", 7},
                                                        {"DefStr", 6},   {"DefObj", 9},   {"DefVar", 8}};
  char code = 8;
  for (const auto& [word, c] : kCodes)
    if (cp1252::EqualsNoCase(keyword, word)) code = c;
  ProjectFileRec& f = File();
  if (f.DefTypeMap.size() != kDefTypeMapLen) f.DefTypeMap = DefaultDefTypeMap();
  std::string rest = position == 0 ? std::string() : cp1252::UpperCase(s.text.substr(static_cast<size_t>(position) - 1));
  auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
  for (int32_t p = 1; p != 0;) {
    std::string token = GetToken(p, rest, ", ");
    if (token.empty()) break;
    if (token.size() == 1 && isLetter(token[0])) {
      f.DefTypeMap[static_cast<size_t>(token[0] - 'A')] = code;
    } else if (token.size() == 3 && token[1] == '-' && isLetter(token[0]) && isLetter(token[2])) {
      for (char l = token[0]; l <= token[2]; ++l) f.DefTypeMap[static_cast<size_t>(l - 'A')] = code;
      if (token == "A-Z") f.DefTypeMap[26] = code;
    }
  }
  f.DefLines += std::to_string(s.line) + ",";
  ForgetCommentBlock();
}

void Scanner::OptionStatement(const Statement& s, const std::string& n, int32_t position) {
  std::string value = position == 0 ? std::string() : GetToken(position, s.text, " ");
  ProjectFileRec& f = File();
  if (cp1252::EqualsNoCase(n, "Base")) {
    f.OptionBase = vb::CLngSat(vb::Val(value));
    f.OptionBaseLine = s.line;
  } else if (cp1252::EqualsNoCase(n, "Explicit")) {
    f.OptionExplicit = -1;
    f.OptionExplicitLine = s.line;
  } else if (cp1252::EqualsNoCase(n, "Compare")) {
    if (!cp1252::EqualsNoCase(value, "Binary")) f.OptionCompare = 1;
    f.OptionCompareLine = s.line;
  } else if (cp1252::EqualsNoCase(n, "Private")) {
    f.OptionPrivate = -1;
    f.OptionPrivateLine = s.line;
  }
  ForgetCommentBlock();
}

// The value of an attribute: a quoted text whole, else the next word.
std::string AttributeValue(const std::string& text, int32_t position) {
  if (position == 0) return {};
  size_t p = static_cast<size_t>(position) - 1;
  p = text.find_first_not_of("= ", p);
  if (p == std::string::npos) return {};
  if (text[p] == '"') {
    size_t close = text.find('"', p + 1);
    return close == std::string::npos ? text.substr(p + 1) : text.substr(p + 1, close - p - 1);
  }
  int32_t pos = static_cast<int32_t>(p) + 1;
  return StripQuotes(GetToken(pos, text, "= "));
}

bool FlagValue(const std::string& v) { return cp1252::EqualsNoCase(v, "True") || v == "-1"; }

void Scanner::AttributeStatement(const Statement& s, const std::string& n, int32_t position) {
  std::string value = AttributeValue(s.text, position);
  FileAttributesRec& a = File().FileAttributes;
  auto is = [&](const char* name) { return cp1252::EqualsNoCase(n, name); };
  if (is("VB_Name")) {
    a.Name = value;
    if (File().ObjectName.empty()) File().ObjectName = value;
  } else if (is("VB_Base")) a.Base = value;
  else if (is("VB_Creatable")) a.Creatable = FlagValue(value) ? -1 : 0;
  else if (is("VB_Customizable")) a.Customizable = FlagValue(value) ? -1 : 0;
  else if (is("VB_Description")) a.Description = value;
  else if (is("VB_Exposed")) a.Exposed = FlagValue(value) ? -1 : 0;
  else if (is("VB_GlobalNameSpace")) a.GlobalNameSpace = FlagValue(value) ? -1 : 0;
  else if (is("VB_HelpID")) a.HelpID = vb::CLngSat(vb::Val(value));
  else if (is("MultiUser")) a.MultiUser = FlagValue(value) ? -1 : 0;
  else if (is("VB_PredeclaredId")) a.PredeclaredId = FlagValue(value) ? -1 : 0;
  else if (is("VB_TemplateDerived")) a.TemplateDerived = FlagValue(value) ? -1 : 0;
  if (IsKnownAttribute(n)) {
    File().HeaderEndOffset = Position();
    File().HeaderEndLine = lineNumber_;
  }
  ForgetCommentBlock();
}

// ---------------------------------------------------------------------------
// Form and designer descriptions.

void Scanner::ReadFormDescription() {
  StatusAction("Extracting Controls");
  ProjectFileRec& f = File();
  int32_t depth = 0;
  std::unordered_map<std::string, int32_t> byName;
  std::string line;
  std::vector<std::string> tokens;
  while (ReadPhysicalLine(line)) {
    CountLine();
    if (SplitIntoTokens(line, tokens) == 0) continue;
    const std::string& t1 = tokens[1];
    std::string t2 = tokens.size() > 2 ? tokens[2] : std::string();
    std::string t3 = tokens.size() > 3 ? tokens[3] : std::string();
    if (cp1252::EqualsNoCase(t1, "Begin")) {
      OpenDescriptionLine(false, line);
      if (controls_ == 0 && depth == 0) {
        if (f.ObjectName.empty()) f.ObjectName = t3;
        // The class without its library ("VB.MDIForm" from VB4 on, "MDIForm" before).
        if (cp1252::EqualsNoCase(std::string_view(t2).substr(t2.rfind('.') + 1), "MDIForm")) f.Referenced = 1;
        if (!f.ObjectName.empty() && cp1252::EqualsNoCase(f.ObjectName, project_.Startup)) {
          project_.StartupFile = file_;
          f.IsStartup = -1;
        }
        ++depth;
        continue;
      }
      ++depth;
      ++Count(pc::ControlInstances);
      ++f.Counts[pc::ControlInstances];
      // This form's controls by name (each name once, so the most recent match is the only one).
      auto known = byName.find(cp1252::LowerCase(t3));
      if (known != byName.end()) {
        ++ControlTable[static_cast<size_t>(known->second)].ElementCount;
        continue;
      }
      ++controls_;
      int32_t index = ++Count(pc::Controls);
      SetMap(FormControlMap, file_, controls_, index);
      byName.emplace(cp1252::LowerCase(t3), index);
      ControlRec& c = Slot(ControlTable, index);
      c = ControlRec{};
      c.Component = Component();
      c.Name = t3;
      c.ClassId = ToInteger(IsOnTable(ControlClassTable, Count(pc::ControlClasses), t2));
      c.IndexInForm = ToInteger(controls_);
      c.ElementCount = 1;
      if (DisplayUpdating == 2) StatusRoutine(t3);
    } else if (cp1252::EqualsNoCase(t1, "BeginProperty")) {
      OpenDescriptionLine(true, line);
    } else if (cp1252::EqualsNoCase(t1, "EndProperty")) {
      CloseDescriptionLine(true);
    } else if (cp1252::EqualsNoCase(t1, "End") && depth > 0) {
      CloseDescriptionLine(false);
      if (--depth == 0) break;
    }
  }
  f.Counts[pc::Controls] = controls_;
  f.HeaderEndOffset = Position();
  f.HeaderEndLine = lineNumber_;
  StatusAction("Extracting Declarations");
}

// The description's open lines: a Begin or BeginProperty line opens one; an End
// closes the innermost Begin (and any BeginProperty left open inside it), an
// EndProperty the innermost BeginProperty.
void Scanner::OpenDescriptionLine(bool property, const std::string& line) {
  constexpr size_t kShown = 80;
  std::string text = line;
  std::replace(text.begin(), text.end(), '\t', ' ');
  text = vb::Trim(text);
  if (text.size() > kShown) text = text.substr(0, kShown) + "...";
  openLines_.push_back({property, std::move(text)});
}

void Scanner::CloseDescriptionLine(bool property) {
  if (property) {
    if (!openLines_.empty() && openLines_.back().property) openLines_.pop_back();
    return;
  }
  while (!openLines_.empty()) {
    const bool begin = !openLines_.back().property;
    openLines_.pop_back();
    if (begin) return;
  }
}

void Scanner::AddDesignerObject(const std::string& tag, const std::string& path, int16_t classId) {
  ++objects_;
  ++File().Counts[pc::DesignerObjects];
  int32_t index = ++Count(pc::DesignerObjects);
  SetMap(DesignerObjectMap, file_, objects_, index);
  DesignerObjectRec& o = Slot(DesignerObjectTable, index);
  o = DesignerObjectRec{};
  o.Component = Component();
  o.Tag = tag;
  o.PropertyPath = path;
  o.ClassId = classId;
  o.IndexInFile = ToInteger(objects_);
  o.ElementCount = 1;
}

namespace {

// The default value of "CLSID\{...}" for the braced text of a line; nothing when unknown.
bool ClassOfLine(const std::string& line, std::string& value) {
  size_t open = line.find('{');
  if (open == std::string::npos) return false;
  size_t close = line.find('}', open);
  if (close == std::string::npos) return false;
  return RegQueryValueString("CLSID\\" + line.substr(open, close - open + 1), value);
}

}  // namespace

void Scanner::ScanPage(const std::string& path) {
  constexpr size_t kPageLimit = 20480;
  std::string page;
  int f = 0;
  if (!MyOpen(path, 4, 1, f)) return;
  page.resize(kPageLimit);
  try {
    page.resize(platform::GetBytes(f, page.data(), kPageLimit));
  } catch (...) {
    page.clear();
  }
  platform::CloseChannel(f);
  size_t from = 0;
  std::vector<std::string> tokens;
  // An attribute named id: not the end of a longer name such as classid.
  auto isNameChar = [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return cp1252::IsAlpha(u) || (u >= '0' && u <= '9') || u == '_' || u == '-' || u == ':' || u == '.';
  };
  while (from < page.size()) {
    size_t at = cp1252::FindNoCase(page, "id=", from);
    while (at != std::string::npos && at > 0 && isNameChar(page[at - 1])) at = cp1252::FindNoCase(page, "id=", at + 1);
    if (at == std::string::npos) break;
    size_t gt = page.find('>', at);
    bool last = gt == std::string::npos;
    std::string element = last ? page.substr(at) : page.substr(at, gt - at + 1);
    int32_t n = SplitIntoTokens(element, tokens);
    std::string id, type;
    for (int32_t i = 1; i < n; ++i) {
      std::string lower = cp1252::LowerCase(tokens[static_cast<size_t>(i)]);
      // Values are written with or without quotes.
      if (lower == "id" && id.empty()) id = StripQuotes(tokens[static_cast<size_t>(i) + 1]);
      else if (lower == "type" && type.empty()) type = StripQuotes(tokens[static_cast<size_t>(i) + 1]);
    }
    if (!id.empty()) {
      int16_t classId = type.empty() ? 0 : ToInteger(IsOnTable(DesignerObjectClassTable, Count(pc::DesignerObjectClasses), type));
      AddDesignerObject(id, id, classId);
      if (DisplayUpdating > 1) StatusRoutine(id);
    }
    if (last) break;
    from = gt + 1;
  }
}

void Scanner::ReadDesignerDescription() {
  StatusAction("Extracting Designer Properties");
  ProjectFileRec& f = File();
  const std::string folder = RemoveBackslash(f.File.Directory);
  int32_t depth = 0;
  // The names of the open BeginProperty lines joined with ".", and the path's
  // length before each of them.
  std::string path;
  std::vector<size_t> stack;
  std::string line;
  std::vector<std::string> tokens;
  while (ReadPhysicalLine(line)) {
    CountLine();
    int32_t n = SplitIntoTokens(line, tokens);
    if (n == 0) continue;
    const std::string& t1 = tokens[1];
    std::string t2 = n >= 2 ? tokens[2] : std::string();
    if (cp1252::EqualsNoCase(t1, "Begin")) {
      OpenDescriptionLine(false, line);
      if (objects_ == 0 && depth == 0) {
        File().ObjectName = tokens[static_cast<size_t>(n)];
        std::string value;
        if (ClassOfLine(line, value))
          File().FileAttributes.ClassId = IsOnTable(DesignerClassTable, Count(pc::DesignerClasses), value);
        File().Referenced = 1;
      }
      ++depth;
    } else if (cp1252::EqualsNoCase(t1, "BeginProperty")) {
      OpenDescriptionLine(true, line);
      size_t before = path.size();
      if (!stack.empty()) path += ".";
      path += t2;
      stack.push_back(before);
      std::string value;
      int16_t classId =
          ClassOfLine(line, value) ? ToInteger(IsOnTable(DesignerObjectClassTable, Count(pc::DesignerObjectClasses), value)) : 0;
      // A description whose BeginProperty lines are never closed (cut off or
      // garbage) would make each path longer than the last: a path keeps at
      // most its first kMaxPropertyPath characters.
      AddDesignerObject(t2, path.substr(0, kMaxPropertyPath), classId);
      if (DisplayUpdating == 2) StatusRoutine(t2);
    } else if (cp1252::EqualsNoCase(t1, "EndProperty")) {
      CloseDescriptionLine(true);
      if (!stack.empty()) {
        path.resize(stack.back());
        stack.pop_back();
      }
    } else if (cp1252::EqualsNoCase(t1, "Name")) {
      if (objects_ > 0) DesignerObjectTable[static_cast<size_t>(Count(pc::DesignerObjects))].Name = StripQuotes(t2);
    } else if (cp1252::EqualsNoCase(t1, "SourceFile")) {
      std::string page = platform::ResolveVBPath(StripQuotes(t2), folder);
      if (!FileExists(page)) page = AddBackslash(folder) + f.File.BaseName + ".htm";
      if (FileExists(page)) {
        RelatedPageFiles.push_back(page);
        ScanPage(page);
      }
    } else if (cp1252::EqualsNoCase(t1, "Template")) {
      std::string name = StripQuotes(t2);
      std::string path = platform::ResolveVBPath(name, folder);
      if (!name.empty() && FileExists(path)) RelatedPageFiles.push_back(path);
    } else if (cp1252::EqualsNoCase(t1, "End") && depth > 0) {
      CloseDescriptionLine(false);
      if (--depth == 0) break;
    }
  }
  File().Counts[pc::DesignerObjects] = objects_;
  File().HeaderEndOffset = Position();
  File().HeaderEndLine = lineNumber_;
  StatusAction("Extracting Declarations");
}

// ---------------------------------------------------------------------------
// Procedure headers.

void Scanner::Header(const Statement& s, const std::string& t, const std::string& nIn, int32_t position,
                     const Alternative* alternative) {
  ProjectFileRec& f = File();
  if (!alternative) {
    inProc_ = true;
    procHeader_ = t + (cp1252::EqualsNoCase(t, "Property") ? " " + nIn : std::string()) + " ";
    if (procs_ == 0) StatusAction("Extracting Procedures");
    alternatives_.clear();
    alternativeOpen_ = false;
    nested_ = 0;
  }
  int32_t index = ++Count(pc::Procs);
  SetMap(ProcMap, file_, ++procs_, index);
  if (!alternative) {
    bodyComments_ = 0;
    bodyBlanks_ = 0;
  }
  ProcRec& p = Slot(ProcTable, index);
  p = ProcRec{};
  p.Component = Component();
  std::string rawName = nIn;
  if (cp1252::EqualsNoCase(t, "Property")) {
    p.Kind = cp1252::EqualsNoCase(nIn, "Set")   ? pk::PropertySet
             : cp1252::EqualsNoCase(nIn, "Get") ? pk::PropertyGet
             : cp1252::EqualsNoCase(nIn, "Let") ? pk::PropertyLet
                                                  : 0;
    rawName = position == 0 ? std::string() : GetToken(position, s.text, "( ");
  }
  p.Name = StripTypeSuffix(rawName);
  if (!alternative) procHeader_ += rawName;
  p.IndexInFile = procs_;
  p.Public = public_ ? -1 : 0;
  p.Friend = friend_ ? -1 : 0;
  p.Static = static_ ? -1 : 0;
  p.CondBlock = ToInteger(alternative ? alternative->condition : condition_);
  p.StartOffset = alternative ? alternative->position : (blockOpen_ ? blockStart_ : s.start);
  p.HeaderLines = s.lineCount;
  if (procs_ == 1) f.ProcSectionOffset = p.StartOffset;

  const std::string prefix = EventPrefix(p.Name);
  if (cp1252::EqualsNoCase(t, "Sub")) {
    p.Kind = pk::Sub;
    if (f.Kind == fk::Designer) {
      p.Kind = pk::Event;
    } else if (f.IsFormLike != 0) {
      if (p.Public != 0) p.Kind = pk::MethodSub;
      bool event = false;
      for (const char* obj : {"Form", "MDIForm", "UserControl", "PropertyPage", "UserDocument"})
        if (cp1252::EqualsNoCase(prefix, obj)) event = true;
      if (!event && !prefix.empty() && static_cast<size_t>(file_) < FormControlMap.size()) {
        const auto& row = FormControlMap[static_cast<size_t>(file_)];
        for (int32_t j = 1; j <= f.Counts[pc::Controls] && static_cast<size_t>(j) < row.size(); ++j) {
          int32_t ci = row[static_cast<size_t>(j)];
          if (ci > 0 && static_cast<size_t>(ci) < ControlTable.size() &&
              cp1252::EqualsNoCase(ControlTable[static_cast<size_t>(ci)].Name, prefix)) {
            ControlRec& c = ControlTable[static_cast<size_t>(ci)];
            if (c.EventProcCount < INT16_MAX) ++c.EventProcCount;
            event = true;
            break;
          }
        }
      }
      if (event) p.Kind = pk::Event;
    } else if (f.Kind == fk::Module) {
      if (cp1252::EqualsNoCase(p.Name, "Main") && project_.StartupFile == 0) {
        p.Kind = pk::Event;
        p.Referenced = -1;
        f.Referenced = 1;
      }
    } else if (f.Kind == fk::Class) {
      if (p.Public != 0) p.Kind = pk::MethodSub;
      if (cp1252::EqualsNoCase(prefix, "Class")) p.Kind = pk::Event;
    }
  } else if (cp1252::EqualsNoCase(t, "Function")) {
    p.Kind = p.Public != 0 && f.Kind <= fk::Class ? pk::MethodFunction : pk::Function;
  }

  // Entry points.
  if (p.Kind != pk::Event && (!implementsNames_.empty() || !withEventsNames_.empty()) && !prefix.empty()) {
    std::string word = " " + prefix + " ";
    if (cp1252::FindNoCase(implementsNames_, word) != std::string::npos ||
        cp1252::FindNoCase(withEventsNames_, word) != std::string::npos)
      p.Referenced = -1;
  }
  if (p.Kind != pk::Event && f.Kind == fk::Designer && p.Referenced == 0) {
    for (int32_t j = 1; j <= objects_ && p.Referenced == 0; ++j) {
      int32_t oi = static_cast<size_t>(file_) < DesignerObjectMap.size() &&
                           static_cast<size_t>(j) < DesignerObjectMap[static_cast<size_t>(file_)].size()
                       ? DesignerObjectMap[static_cast<size_t>(file_)][static_cast<size_t>(j)]
                       : 0;
      if (oi <= 0 || static_cast<size_t>(oi) >= DesignerObjectTable.size()) continue;
      const DesignerObjectRec& o = DesignerObjectTable[static_cast<size_t>(oi)];
      const std::string& objName = o.Name.empty() ? o.Tag : o.Name;
      if (!objName.empty() && p.Name.size() >= objName.size() &&
          cp1252::EqualsNoCase(std::string_view(p.Name).substr(0, objName.size()), objName))
        p.Referenced = -1;
    }
  }
  if (p.Referenced == 0) {
    bool server = CurrentSettings().RunState[4] != 0;
    bool exposedOrForm = f.FileAttributes.Exposed != 0 || f.Kind == fk::Form;
    if (p.Kind == pk::Event) p.Referenced = -1;
    else if (p.Kind == pk::MethodSub || p.Kind == pk::MethodFunction) p.Referenced = server && exposedOrForm ? -1 : 0;
    else if (p.Kind >= pk::PropertySet && p.Kind <= pk::PropertyLet)
      p.Referenced = server && p.Public != 0 && exposedOrForm ? -1 : 0;
  }

  // The declaration text starts at the name that follows the keyword, never at
  // a parameter of the same name further on (Property Let item(i As Long, item As Variant)).
  const size_t nameEnd = position == 0 ? s.text.size() : static_cast<size_t>(position) - 1;
  if (!rawName.empty() && nameEnd >= rawName.size() && nameEnd <= s.text.size() &&
      s.text.compare(nameEnd - rawName.size(), rawName.size(), rawName) == 0)
    p.DeclText = s.text.substr(nameEnd - rawName.size());
  else if (size_t w = FindWord(s.text, rawName, 0); w != std::string::npos && !rawName.empty())
    p.DeclText = s.text.substr(w);
  if (DisplayUpdating > 1) StatusRoutine(p.Name);
  if (alternative) {
    p.HeaderLines = alternative->lineCount;
    size_t next = static_cast<size_t>(std::max(alternative->nextLine, 0));
    p.BodyOffset = next < lineOffsets_.size() ? lineOffsets_[next] : 0;
    int32_t here = Position();
    p.Length = here - p.StartOffset;
    p.BodyLength = here - p.BodyOffset;
    p.LineCount = lineNumber_ - alternative->firstLine + 1;
    p.BodyLines = lineNumber_ - alternative->nextLine + 1;
    return;
  }
  headerBlockLines_ = blockOpen_ ? blockLines_ : 0;
  p.LineCount = p.HeaderLines + headerBlockLines_;
  p.BodyOffset = Position();
  proc_ = index;
  state_ = 4;
}

void Scanner::BodyStatement(Statement& s) {
  ProcRec& p = ProcTable[static_cast<size_t>(proc_)];
  if (s.text[0] == '#' && (condition_ != 0 || nested_ > 0)) {
    std::string probe = s.text;
    int32_t position = 1;
    std::string d = GetToken(position, probe, "( ");
    if (d == "#") d += GetToken(position, probe, "( ");
    if (cp1252::EqualsNoCase(d, "#If")) {
      ++nested_;
    } else if ((cp1252::EqualsNoCase(d, "#Else") || cp1252::EqualsNoCase(d, "#ElseIf")) && nested_ == 0) {
      Alternative a;
      a.condition = CondCompLine(s.text);
      alternatives_.push_back(a);
      alternativeOpen_ = true;
    } else if (cp1252::EqualsNoCase(d, "#End")) {
      if (nested_ == 0) {
        condition_ = CondCompLine(s.text);
        alternativeOpen_ = false;
      } else {
        --nested_;
      }
    }
  } else if (alternativeOpen_ && condition_ != 0) {
    int32_t position = 1;
    std::string token = GetToken(position, s.text, "( ");
    while (IsScopeKeyword(token) && position != 0) token = GetToken(position, s.text, "( ");
    if (IsProcKeyword(token) && !alternatives_.empty() && alternatives_.back().text.empty()) {
      Alternative& a = alternatives_.back();
      a.text = s.text;
      a.position = s.start;
      a.lineCount = s.lineCount;
      a.firstLine = s.line;
      a.nextLine = s.line + s.lineCount;
    }
  }
  p.LineCount += s.midLine ? s.lineCount - 1 : s.lineCount;
  int32_t position = 1;
  std::string first = GetToken(position, s.text, "( ");
  if (cp1252::EqualsNoCase(first, "End") && position != 0) {
    std::string second = GetToken(position, s.text, "( ");
    if (IsProcKeyword(second)) {
      EndProcedure();
      return;
    }
  }
  if (cp1252::EqualsNoCase(first, "Attribute") && position != 0) {
    std::string name = GetToken(position, s.text, "= ");
    size_t dot = name.find('.');
    if (dot != std::string::npos && IsKnownAttribute(name.substr(dot + 1))) {
      std::string attribute = name.substr(dot + 1);
      std::string value = AttributeValue(s.text, position);
      if (cp1252::EqualsNoCase(attribute, "VB_MemberFlags")) p.MemberFlags = vb::CLngSat(vb::Val(value));
      else if (cp1252::EqualsNoCase(attribute, "VB_UserMemId")) p.UserMemId = vb::CLngSat(vb::Val(value));
      p.Referenced = -1;
    }
  }
}

void Scanner::EndProcedure() {
  ProcRec& p = ProcTable[static_cast<size_t>(proc_)];
  int32_t here = Position();
  p.Length = here - p.StartOffset;
  p.BodyLength = here - p.BodyOffset;
  p.LineCount += bodyComments_ + bodyBlanks_;
  p.BodyLines = p.LineCount - headerBlockLines_ - p.HeaderLines + 1;
  ForgetCommentBlock();
  std::vector<Alternative> alternatives = std::move(alternatives_);
  alternatives_.clear();
  for (const Alternative& a : alternatives) {
    if (a.text.empty()) continue;
    Statement s;
    s.text = a.text;
    s.line = a.firstLine;
    s.lineCount = a.lineCount;
    s.start = a.position;
    ResetStatementFlags();
    int32_t position = 1;
    std::string token = GetToken(position, s.text, "( ");
    while (IsScopeKeyword(token) && position != 0) {
      ScopeKeyword(token);
      token = GetToken(position, s.text, "( ");
    }
    std::string n = position == 0 ? std::string() : GetToken(position, s.text, ", (");
    Header(s, token, n, position, &a);
  }
  alternativeOpen_ = false;
  inProc_ = false;
  state_ = 1;
}

}  // namespace

void ReadProject(VBProjectRec& project, std::vector<ProjectFileRec>& files) {
  Scanner scanner(project, files);
  scanner.Run();
}

}  // namespace kelm
