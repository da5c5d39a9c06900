// Reading a condition of conditional compilation into a small expression tree,
// and the search for values of its constants that make two conditions true.
#include "analysis/condition_logic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/cp1252.h"

namespace kelm {

namespace condition_formula {

// Kinds of the nodes of a condition.
enum class FormulaOp : uint8_t {
  // Number and Variable are leaves; Not and Negate use only a; every other kind combines a and b.
  Number, Variable, Not, Negate, And, Or, Xor, Eqv, Imp, Equal, Unequal, Less, Greater, LessEqual, GreaterEqual,
  Add, Subtract, Multiply, Divide, IntDivide, Modulo, Power
};

// Nodes sit in one flat vector and a, b name other entries of it; a node is always added after its
// operands, and -1 marks an operand that is absent.
struct FormulaNode {
  FormulaOp op = FormulaOp::Number;
  int32_t a = -1, b = -1;  // operands (node indexes)
  double value = 0;        // a number's value
  int32_t variable = -1;   // a variable's index in the formula's names
};

}  // namespace condition_formula

using condition_formula::FormulaNode;
using condition_formula::FormulaOp;

namespace {

// The most nodes and the deepest nesting one condition is read into; a longer
// or deeper text stands for one unknown truth.
constexpr size_t kMaxFormulaNodes = 4000;
// Only the rules that nest (Expression, Not, unary signs, parentheses) raise the depth, so this
// caps a run such as "Not Not Not ..." or "((((...", not the length of a flat chain like "A And B
// And C".
constexpr int kMaxFormulaDepth = 200;
// The most value combinations tried for one pair.
constexpr uint64_t kMaxFormulaCombinations = 1u << 15;
// Strings compared with constants take values from here on (one per text).
constexpr double kFormulaStringValues = 1e12;

// End is what Peek returns past the last token, so it never matches a word or a symbol.
enum class FormulaTokenKind : uint8_t { Number, String, Name, Symbol, End };

// value is set for Number and String tokens only; text keeps the written form, which Unknown joins
// to name an unreadable part.
struct FormulaToken {
  FormulaTokenKind kind = FormulaTokenKind::End;
  std::string text;  // a name folded to lower case; a symbol as written
  double value = 0;
};

// Letters come from the code page 1252 classification, so accented letters can start and continue
// a name.
bool FormulaNameStart(unsigned char c) { return cp1252::IsAlpha(c) || c == '_'; }
bool FormulaNameChar(unsigned char c) { return FormulaNameStart(c) || (c >= '0' && c <= '9'); }

// Spaces and tabs only separate; any other character starts some token, and a character that fits
// no rule becomes a one-character symbol, so no text is dropped.
std::vector<FormulaToken> FormulaTokens(std::string_view s) {
  std::vector<FormulaToken> out;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    FormulaToken t;
    // A number starts with a digit or a dot followed by a digit; ".5" is a number, "." alone is a
    // symbol.
    if ((c >= '0' && c <= '9') || (c == '.' && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')) {
      size_t j = i;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.')) ++j;
      // The exponent is taken only when digits follow it, so in "1e" or "1e+" the number ends at
      // "1" and the rest is read as further tokens.
      if (j < s.size() && (s[j] == 'e' || s[j] == 'E' || s[j] == 'd' || s[j] == 'D')) {
        size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
          while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
          j = k;
        }
      }
      std::string number(s.substr(i, j - i));
      // "D" exponents are rewritten as "e" for strtod: "1.5D+2" reads as 150.
      std::replace(number.begin(), number.end(), 'd', 'e');
      std::replace(number.begin(), number.end(), 'D', 'e');
      t.kind = FormulaTokenKind::Number;
      // strtod stops at a second dot, so "1.2.3" has the value 1.2 while its text keeps all five
      // characters.
      t.value = std::strtod(number.c_str(), nullptr);
      // A trailing type suffix belongs to the token's text but not to its value.
      if (j < s.size() && std::string_view("%&!#@").find(s[j]) != std::string_view::npos) ++j;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '&' && i + 1 < s.size() && (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
      const int base = s[i + 1] == 'H' || s[i + 1] == 'h' ? 16 : 8;
      size_t j = i + 2;
      int64_t v = 0;
      while (j < s.size()) {
        const int d = std::isxdigit(static_cast<unsigned char>(s[j])) ? (std::isdigit(static_cast<unsigned char>(s[j]))
                                                                              ? s[j] - '0'
                                                                              : std::tolower(s[j]) - 'a' + 10)
                                                                        : 99;
        if (d >= base) break;
        // Only the low 32 bits are kept, and they are read as a signed value: &HFFFF is 65535,
        // &HFFFFFFFF is -1.
        v = (v * base + d) & 0xFFFFFFFFll;
        ++j;
      }
      if (j < s.size() && (s[j] == '&' || s[j] == '%')) ++j;
      t.kind = FormulaTokenKind::Number;
      t.value = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '"') {
      std::string content;
      size_t j = i + 1;
      while (j < s.size()) {
        if (s[j] == '"') {
          if (j + 1 < s.size() && s[j + 1] == '"') {
            content += '"';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        content += s[j++];
      }
      t.kind = FormulaTokenKind::String;
      // The value depends only on the content, so equal texts compare equal, and every text value
      // lies from 1e12 up to below 1e12 + 1e9, above the numbers written in conditions.
      t.value = kFormulaStringValues + static_cast<double>(std::hash<std::string>{}(content) % 1000000000u);
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (FormulaNameStart(c) || c == '[') {
      size_t j = i;
      if (c == '[') {
        j = s.find(']', i);
        j = j == std::string_view::npos ? s.size() : j + 1;
      } else {
        while (j < s.size() && FormulaNameChar(static_cast<unsigned char>(s[j]))) ++j;
        if (j < s.size() && std::string_view("$%&!#@").find(s[j]) != std::string_view::npos &&
            (j + 1 == s.size() || !FormulaNameChar(static_cast<unsigned char>(s[j + 1]))))
          ++j;
      }
      // Brackets and suffixes are removed before folding: "Win32%" and "[WIN32]" both become
      // "win32".
      std::string name(s.substr(i, j - i));
      name.erase(std::remove_if(name.begin(), name.end(),
                                [](char ch) { return std::string_view("[]$%&!#@").find(ch) != std::string_view::npos; }),
                 name.end());
      t.kind = FormulaTokenKind::Name;
      t.text = cp1252::LowerCase(name);
      i = j;
    } else {
      // Only "<>", "<=" and ">=" join into two-character symbols; "=<" stays two tokens.
      size_t j = i + 1;
      if (j < s.size() && ((c == '<' && (s[j] == '>' || s[j] == '=')) || (c == '>' && s[j] == '='))) ++j;
      t.kind = FormulaTokenKind::Symbol;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    }
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

// One read condition: names[i] is the constant that Variable nodes with variable i stand for.
struct ConditionFormula::Parsed {
  std::vector<FormulaNode> nodes;
  int32_t root = -1;
  std::vector<std::string> names;  // folded; an unreadable part's text starts with "\x01"
  std::vector<double> literals;    // the numbers and string values the text compares with
  // alone is filled in lazily by CanHoldTogether and kept for later pairs.
  int8_t alone = -1;               // 1 when some values make it true, 0 when none do; -1 not tried
};

namespace {

// A recursive-descent reader with one method per precedence level; each returns the index of the
// node it built, or -1 when the tokens cannot be read, and -1 passes up through every enclosing
// level.
class FormulaParser {
 public:
  FormulaParser(std::vector<FormulaToken> tokens, ConditionFormula::Parsed& out) : t_(std::move(tokens)), out_(out) {}

  // Reads the whole text; an unreadable text becomes one unknown.
  void Read() {
    pos_ = 0;
    int32_t root = Expression(0);
    // Failing anywhere, leaving tokens unread ("A B" stops after A), or building too many nodes
    // turns the whole text into one unknown, which the search may take as true or false.
    if (root < 0 || pos_ != t_.size() || out_.nodes.size() > kMaxFormulaNodes) {
      out_.nodes.clear();
      out_.literals.clear();
      out_.names.clear();
      root = Unknown(0, t_.size());
    }
    out_.root = root;
  }

 private:
  // The shared end token lets every rule peek past the end without checking the position.
  const FormulaToken& Peek() const {
    static const FormulaToken end;
    return pos_ < t_.size() ? t_[pos_] : end;
  }
  // Names are folded to lower case by the tokenizer, so the words asked for here must be lower
  // case.
  bool IsWord(const char* w) const { return Peek().kind == FormulaTokenKind::Name && Peek().text == w; }
  bool IsSymbol(const char* s) const { return Peek().kind == FormulaTokenKind::Symbol && Peek().text == s; }

  int32_t Add(FormulaNode n) {
    out_.nodes.push_back(n);
    return static_cast<int32_t>(out_.nodes.size()) - 1;
  }
  // A failed operand makes the whole node fail; the nodes already built stay until Read or a
  // parenthesis discards them.
  int32_t Binary(FormulaOp op, int32_t a, int32_t b) {
    if (a < 0 || b < 0) return -1;
    FormulaNode n;
    n.op = op;
    n.a = a;
    n.b = b;
    return Add(n);
  }
  int32_t Unary(FormulaOp op, int32_t a) {
    if (a < 0) return -1;
    FormulaNode n;
    n.op = op;
    n.a = a;
    return Add(n);
  }
  // The same name always gets the same index, so "A And Not A" uses one value of A and can never
  // hold.
  int32_t Variable(const std::string& name) {
    auto it = std::find(out_.names.begin(), out_.names.end(), name);
    FormulaNode n;
    n.op = FormulaOp::Variable;
    // Taken before the push_back: for a new name it equals the old size, which is the index the
    // name receives.
    n.variable = static_cast<int32_t>(it - out_.names.begin());
    if (it == out_.names.end()) out_.names.push_back(name);
    return Add(n);
  }
  int32_t Number(double v) {
    FormulaNode n;
    n.op = FormulaOp::Number;
    n.value = v;
    return Add(n);
  }
  // The tokens from first up to end as one unknown truth of their own.
  int32_t Unknown(size_t first, size_t end) {
    // The "\x01" start keeps an unknown apart from every real constant (no name token can hold
    // that character), while two equal unreadable texts still share one index.
    std::string text = "\x01";
    for (size_t i = first; i < end && i < t_.size(); ++i) text += (i > first ? " " : "") + t_[i].text;
    return Variable(text);
  }

  // Imp < Eqv < Xor < Or < And < Not < comparisons < + - & < Mod < \ < * / < unary minus < ^.
  int32_t Expression(int depth) {
    // The node count is checked at each nesting as well as at the end, so a huge text stops early
    // instead of growing past the cap.
    if (depth > kMaxFormulaDepth || out_.nodes.size() > kMaxFormulaNodes) return -1;
    static const std::pair<const char*, FormulaOp> kLogical[] = {{"imp", FormulaOp::Imp}, {"eqv", FormulaOp::Eqv}, {"xor", FormulaOp::Xor},
                                                         {"or", FormulaOp::Or}, {"and", FormulaOp::And}};
    return LogicalLevel(0, depth, kLogical);
  }
  template <size_t N>
  int32_t LogicalLevel(size_t level, int depth, const std::pair<const char*, FormulaOp> (&ops)[N]) {
    if (level == N) return NotLevel(depth);
    int32_t left = LogicalLevel(level + 1, depth, ops);
    while (left >= 0 && IsWord(ops[level].first)) {
      ++pos_;
      left = Binary(ops[level].second, left, LogicalLevel(level + 1, depth, ops));
    }
    return left;
  }
  int32_t NotLevel(int depth) {
    if (depth > kMaxFormulaDepth) return -1;
    // Not sits above the comparisons, so "Not A = 1" means Not (A = 1).
    if (IsWord("not")) {
      ++pos_;
      return Unary(FormulaOp::Not, NotLevel(depth + 1));
    }
    return Comparison(depth);
  }
  int32_t Comparison(int depth) {
    int32_t left = Sum(depth);
    static const std::pair<const char*, FormulaOp> kCompare[] = {{"=", FormulaOp::Equal},     {"<>", FormulaOp::Unequal},
                                                         {"<", FormulaOp::Less},      {">", FormulaOp::Greater},
                                                         {"<=", FormulaOp::LessEqual}, {">=", FormulaOp::GreaterEqual}};
    // Comparisons chain from the left: "A < B < C" compares the truth -1 or 0 of A < B with C.
    for (;;) {
      FormulaOp op = FormulaOp::Number;
      for (const auto& [text, o] : kCompare)
        if (IsSymbol(text)) op = o;
      if (left < 0 || op == FormulaOp::Number) return left;
      ++pos_;
      left = Binary(op, left, Sum(depth));
    }
  }
  int32_t Sum(int depth) {
    int32_t left = ModuloLevel(depth);
    // "&" (joining texts) is read as Add; only the equality of its result can matter to the
    // search.
    while (left >= 0 && (IsSymbol("+") || IsSymbol("-") || IsSymbol("&"))) {
      const FormulaOp op = IsSymbol("-") ? FormulaOp::Subtract : FormulaOp::Add;
      ++pos_;
      left = Binary(op, left, ModuloLevel(depth));
    }
    return left;
  }
  int32_t ModuloLevel(int depth) {
    int32_t left = IntDivision(depth);
    while (left >= 0 && IsWord("mod")) {
      ++pos_;
      left = Binary(FormulaOp::Modulo, left, IntDivision(depth));
    }
    return left;
  }
  int32_t IntDivision(int depth) {
    int32_t left = Product(depth);
    while (left >= 0 && IsSymbol("\\")) {
      ++pos_;
      left = Binary(FormulaOp::IntDivide, left, Product(depth));
    }
    return left;
  }
  int32_t Product(int depth) {
    int32_t left = Negation(depth);
    while (left >= 0 && (IsSymbol("*") || IsSymbol("/"))) {
      const FormulaOp op = IsSymbol("*") ? FormulaOp::Multiply : FormulaOp::Divide;
      ++pos_;
      left = Binary(op, left, Negation(depth));
    }
    return left;
  }
  // Unary minus binds more loosely than "^": "-2 ^ 2" is -(2 ^ 2), that is -4; a unary plus adds
  // no node.
  int32_t Negation(int depth) {
    if (depth > kMaxFormulaDepth) return -1;
    if (IsSymbol("-")) {
      ++pos_;
      return Unary(FormulaOp::Negate, Negation(depth + 1));
    }
    if (IsSymbol("+")) {
      ++pos_;
      return Negation(depth + 1);
    }
    return PowerLevel(depth);
  }
  int32_t PowerLevel(int depth) {
    int32_t left = Primary(depth);
    // The operands of "^" are primaries read from the left: "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2 = 64, and
    // "2 ^ -1" cannot be read because a sign is not a primary.
    while (left >= 0 && IsSymbol("^")) {
      ++pos_;
      left = Binary(FormulaOp::Power, left, Primary(depth));
    }
    return left;
  }
  // The end of the parenthesised group whose "(" stands before from: the
  // position of its ")", or the end of the tokens.
  size_t GroupEnd(size_t from) const {
    int level = 1;
    for (size_t i = from; i < t_.size(); ++i) {
      // Parentheses inside a string are part of a String token and do not count.
      if (t_[i].kind != FormulaTokenKind::Symbol) continue;
      if (t_[i].text == "(") ++level;
      else if (t_[i].text == ")" && --level == 0) return i;
    }
    return t_.size();
  }
  int32_t Primary(int depth) {
    if (depth > kMaxFormulaDepth) return -1;
    const FormulaToken& t = Peek();
    switch (t.kind) {
      case FormulaTokenKind::Number:
      case FormulaTokenKind::String:
        ++pos_;
        // Numbers and texts are recorded as literals so the search tries them and their
        // neighbours; True and False are not recorded.
        out_.literals.push_back(t.value);
        return Number(t.value);
      case FormulaTokenKind::Name: {
        if (t.text == "true" || t.text == "false") {
          ++pos_;
          return Number(t.text == "true" ? -1 : 0);
        }
        // An operator word where an operand belongs fails the read, so "A And" or "Like" alone
        // becomes unknown.
        static const char* const kOperators[] = {"and", "or", "xor", "eqv", "imp", "not", "mod", "like", "is"};
        for (const char* w : kOperators)
          if (t.text == w) return -1;
        const size_t at = pos_++;
        // A name with arguments: an unknown of its own.
        if (IsSymbol("(")) {
          const size_t end = GroupEnd(pos_ + 1);
          pos_ = std::min(end + 1, t_.size());
          return Unknown(at, pos_);
        }
        return Variable(t.text);
      }
      case FormulaTokenKind::Symbol:
        if (t.text == "(") {
          const size_t open = pos_++;
          // Sizes before the group, so a failed group can be rolled back to them.
          const size_t nodes = out_.nodes.size(), literals = out_.literals.size();
          int32_t inner = Expression(depth + 1);
          if (inner >= 0 && IsSymbol(")")) {
            ++pos_;
            return inner;
          }
          // What cannot be read between the parentheses is one unknown.
          if (depth + 1 > kMaxFormulaDepth || out_.nodes.size() > kMaxFormulaNodes) return -1;
          out_.nodes.resize(nodes);
          out_.literals.resize(literals);
          const size_t end = GroupEnd(open + 1);
          pos_ = std::min(end + 1, t_.size());
          // Only the bad group becomes unknown: in "A And (B +)" A stays a constant and "B +" one
          // unknown.
          return Unknown(open + 1, end);
        }
        return -1;
      case FormulaTokenKind::End:
        return -1;
    }
    return -1;
  }

  // t_ is the reader's own copy of the tokens; out_ refers to the Parsed owned by the
  // ConditionFormula being built.
  std::vector<FormulaToken> t_;
  ConditionFormula::Parsed& out_;
  size_t pos_ = 0;
};

bool FormulaTruth(double v) { return v != 0; }  // NaN too: what cannot be computed may hold
// True is -1, as conditional compilation gives it, so Not, And and the comparisons agree with
// arithmetic on the result.
double FormulaLogical(bool b) { return b ? -1 : 0; }

// slot maps the formula's own name index to the shared position in values, so two formulas read
// apart can be evaluated under one choice of constants.
double EvaluateFormula(const std::vector<FormulaNode>& nodes, int32_t at, const std::vector<double>& values,
                const std::vector<int32_t>& slot) {
  const FormulaNode& n = nodes[static_cast<size_t>(at)];
  auto arg = [&](int32_t i) { return EvaluateFormula(nodes, i, values, slot); };
  switch (n.op) {
    case FormulaOp::Number: return n.value;
    case FormulaOp::Variable: return values[static_cast<size_t>(slot[static_cast<size_t>(n.variable)])];
    case FormulaOp::Not: return FormulaLogical(!FormulaTruth(arg(n.a)));
    case FormulaOp::Negate: return -arg(n.a);
    // And and Or stop after the left side when it decides; a comparison with NaN is false, but NaN
    // alone counts as true.
    case FormulaOp::And: return FormulaLogical(FormulaTruth(arg(n.a)) && FormulaTruth(arg(n.b)));
    case FormulaOp::Or: return FormulaLogical(FormulaTruth(arg(n.a)) || FormulaTruth(arg(n.b)));
    case FormulaOp::Xor: return FormulaLogical(FormulaTruth(arg(n.a)) != FormulaTruth(arg(n.b)));
    case FormulaOp::Eqv: return FormulaLogical(FormulaTruth(arg(n.a)) == FormulaTruth(arg(n.b)));
    case FormulaOp::Imp: return FormulaLogical(!FormulaTruth(arg(n.a)) || FormulaTruth(arg(n.b)));
    case FormulaOp::Equal: return FormulaLogical(arg(n.a) == arg(n.b));
    case FormulaOp::Unequal: return FormulaLogical(arg(n.a) != arg(n.b));
    case FormulaOp::Less: return FormulaLogical(arg(n.a) < arg(n.b));
    case FormulaOp::Greater: return FormulaLogical(arg(n.a) > arg(n.b));
    case FormulaOp::LessEqual: return FormulaLogical(arg(n.a) <= arg(n.b));
    case FormulaOp::GreaterEqual: return FormulaLogical(arg(n.a) >= arg(n.b));
    case FormulaOp::Add: return arg(n.a) + arg(n.b);
    case FormulaOp::Subtract: return arg(n.a) - arg(n.b);
    case FormulaOp::Multiply: return arg(n.a) * arg(n.b);
    case FormulaOp::Divide: return arg(n.a) / arg(n.b);
    case FormulaOp::IntDivide: {
      const double b = std::trunc(arg(n.b));
      return b == 0 ? NAN : std::trunc(std::trunc(arg(n.a)) / b);
    }
    case FormulaOp::Modulo: {
      const double b = std::trunc(arg(n.b));
      // fmod keeps the sign of the left operand: -7 Mod 2 is -1.
      return b == 0 ? NAN : std::fmod(std::trunc(arg(n.a)), b);
    }
    case FormulaOp::Power: return std::pow(arg(n.a), arg(n.b));
  }
  return NAN;
}

}  // namespace

// The text is read at once; Parsed lives behind a pointer so its layout stays in this file.
ConditionFormula::ConditionFormula(const std::string& text) : parsed_(std::make_unique<Parsed>()) {
  FormulaParser(FormulaTokens(text), *parsed_).Read();
}

ConditionFormula::~ConditionFormula() = default;

namespace {

// True when some values of the constants make both conditions true (or when
// there are too many values to try).
bool BothCanHold(const ConditionFormula::Parsed& a, const ConditionFormula::Parsed& b) {
  // A formula without a root counts as able to hold with anything.
  if (a.root < 0 || b.root < 0) return true;
  // The constants of both, each once.
  std::vector<std::string> names = a.names;
  std::vector<int32_t> slotA(a.names.size()), slotB(b.names.size());
  for (size_t i = 0; i < slotA.size(); ++i) slotA[i] = static_cast<int32_t>(i);
  for (size_t i = 0; i < slotB.size(); ++i) {
    auto it = std::find(names.begin(), names.end(), b.names[i]);
    slotB[i] = static_cast<int32_t>(it - names.begin());
    if (it == names.end()) names.push_back(b.names[i]);
  }
  // The values worth trying: false, true, 1, and the numbers compared with and their neighbours.
  std::vector<double> domain = {0, -1, 1};  // 0 and -1 stay first
  for (const auto* literals : {&a.literals, &b.literals})
    for (double l : *literals) {
      if (l >= kFormulaStringValues) {
        domain.push_back(l);
      } else {
        domain.push_back(l);
        domain.push_back(l - 1);
        domain.push_back(l + 1);
      }
    }
  // Sorting and removing from index 2 on keep 0 and -1 at the front, where a constant with only
  // two values finds them, and drop their later copies.
  std::sort(domain.begin() + 2, domain.end());
  domain.erase(std::unique(domain.begin() + 2, domain.end()), domain.end());
  domain.erase(std::remove_if(domain.begin() + 2, domain.end(), [](double v) { return v == 0 || v == -1; }),
               domain.end());
  // A constant that is only ever true or false (no comparison or arithmetic
  // takes it) needs those two values only.
  std::vector<uint8_t> numeric(names.size(), 0);
  // A constant becomes numeric when it is an operand of any node other than a logical one: a
  // comparison, arithmetic or Negate.
  auto markNumeric = [&](const ConditionFormula::Parsed& f, const std::vector<int32_t>& slot) {
    for (const FormulaNode& n : f.nodes) {
      const bool valued = n.op != FormulaOp::Not && n.op != FormulaOp::And && n.op != FormulaOp::Or &&
                          n.op != FormulaOp::Xor && n.op != FormulaOp::Eqv && n.op != FormulaOp::Imp &&
                          n.op != FormulaOp::Number && n.op != FormulaOp::Variable;
      if (!valued) continue;
      for (int32_t operand : {n.a, n.b}) {
        if (operand < 0) continue;
        const FormulaNode& o = f.nodes[static_cast<size_t>(operand)];
        if (o.op == FormulaOp::Variable) numeric[static_cast<size_t>(slot[static_cast<size_t>(o.variable)])] = 1;
      }
    }
  };
  markNumeric(a, slotA);
  markNumeric(b, slotB);
  std::vector<size_t> sizes(names.size());
  uint64_t combinations = 1;
  int32_t win16 = -1, win32 = -1;
  for (size_t i = 0; i < names.size(); ++i) {
    // Two values for a plain truth, the whole domain for a numeric constant; with the domain
    // above, three numeric and four plain constants give 216 * 16 = 3456 combinations.
    sizes[i] = numeric[i] != 0 ? domain.size() : 2;  // domain starts with 0 and -1
    if (names[i] == "win16") win16 = static_cast<int32_t>(i);
    if (names[i] == "win32") win32 = static_cast<int32_t>(i);
    combinations *= sizes[i];
    // Stops as soon as the running product exceeds the cap, before the multiplication can grow
    // further.
    if (combinations > kMaxFormulaCombinations) return true;  // too many to try: cannot tell
  }
  std::vector<size_t> choice(names.size(), 0);
  std::vector<double> values(names.size());
  for (uint64_t k = 0; k < combinations; ++k) {
    for (size_t i = 0; i < names.size(); ++i) values[i] = domain[choice[i]];
    // When both Win16 and Win32 occur, only choices with exactly one of them true are tried, so
    // "Win16 And Win32" never holds.
    const bool platformsAgree = win16 < 0 || win32 < 0 ||
                                FormulaTruth(values[static_cast<size_t>(win16)]) != FormulaTruth(values[static_cast<size_t>(win32)]);
    if (platformsAgree) {
      if (FormulaTruth(EvaluateFormula(a.nodes, a.root, values, slotA)) && FormulaTruth(EvaluateFormula(b.nodes, b.root, values, slotB)))
        return true;
    }
    // choice counts like an odometer with slot 0 fastest, so the loop visits each combination
    // once.
    for (size_t i = 0; i < choice.size(); ++i) {
      if (++choice[i] < sizes[i]) break;
      choice[i] = 0;
    }
  }
  return false;
}

}  // namespace

// Each formula is first tested against itself; that answer is cached in its Parsed, which is
// reached through the pointer although the formula is const.
bool CanHoldTogether(const ConditionFormula& fa, const ConditionFormula& fb) {
  // A condition that never holds (#If False, #If 0) marks code a maintainer
  // may switch on: it goes with every condition.
  for (const ConditionFormula* f : {&fa, &fb}) {
    ConditionFormula::Parsed& p = *f->parsed_;
    if (p.alone < 0) p.alone = BothCanHold(p, p) ? 1 : 0;
    if (p.alone == 0) return true;
  }
  return BothCanHold(*fa.parsed_, *fb.parsed_);
}

// Fresh formulas are read on every call, so this form caches nothing between calls.
bool CanHoldTogether(const std::string& a, const std::string& b) {
  return CanHoldTogether(ConditionFormula(a), ConditionFormula(b));
}

}  // namespace kelm
