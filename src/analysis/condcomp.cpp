#include "analysis/condcomp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "analysis/condition_logic.h"
#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/lexers.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm {

namespace {

constexpr size_t kMaxBranchText = 4096;

// The first token of a directive, a lone "#" joined to the next one; line is
// rewritten as "#" followed by its text after the "#" when they stood apart.
std::string DirectiveToken(std::string& line, int32_t& position) {
  position = 1;
  std::string token = GetToken(position, line, "( ");
  if (token == "#") {
    size_t hash = line.find('#');
    line = "#" + vb::Trim(line.substr(hash + 1));
    position = 1;
    token = GetToken(position, line, "( ");
  }
  return token;
}

const std::string& ConditionText(int32_t index) {
  static const std::string none;
  if (index < 0 || static_cast<size_t>(index) >= ConditionTable.size()) return none;
  return ConditionTable[static_cast<size_t>(index)].Name;
}

struct Operator {
  const char* text;
  int precedence;
};
constexpr std::array<Operator, 21> kOperatorTable = {{{";", 0},   {")", 1},   {"(", 2},   {"=", 3},   {"<", 4},
                                                      {"<=", 4},  {">", 4},   {">=", 4},  {"==", 4},  {"<>", 4},
                                                      {"AND", 4}, {"OR", 4},  {"XOR", 4}, {"+", 5},   {"-", 5},
                                                      {"MOD", 6}, {"\\", 7},  {"/", 8},   {"*", 8},   {"^", 9},
                                                      {"NOT", 9}}};
constexpr size_t kMaxStack = 100;
constexpr size_t kMaxOperations = 20;

struct Token {
  std::string text;
  int precedence = 0;
  bool isOperator = false;
};

void Classify(Token& t) {
  t.isOperator = false;
  t.precedence = 0;
  if (vb::Val(t.text) != 0 || t.text == "0") return;  // a number
  for (const Operator& op : kOperatorTable)
    if (cp1252::EqualsNoCase(t.text, op.text)) {
      t.isOperator = true;
      t.precedence = op.precedence;
      return;
    }
}

bool InSet(char c) { return std::string_view(",)(^*/\\+-=><;@").find(c) != std::string_view::npos; }

struct Operation {
  std::string op, left, right, result;
};

class EvaluationFailed {};

double Finite(double v) {
  if (!std::isfinite(v)) throw EvaluationFailed{};
  return v;
}

double Evaluate(std::string& expression) {
  std::string s = vb::Trim(expression);
  if (s.empty() || s.back() != ';') s += ";";
  // Separate the operators by blanks.
  for (size_t i = 0; i < s.size(); ++i) {
    if (!InSet(s[i])) continue;
    if (i > 0 && s[i - 1] != ' ' && (!InSet(s[i - 1]) || s[i - 1] == ')')) {
      s.insert(i, 1, ' ');
      ++i;
    }
    if (i + 1 < s.size() && s[i + 1] != ' ' && (!InSet(s[i + 1]) || s[i + 1] == '(')) {
      s.insert(i + 1, 1, ' ');
      ++i;
    }
  }
  expression = s;
  std::vector<Token> tokens;
  for (int32_t pos = 1; pos != 0;) {
    std::string t = GetToken(pos, s, " \t");
    if (t.empty()) break;
    tokens.push_back(Token{t});
    Classify(tokens.back());
  }
  // A sign at the start or after an operator joins the token after it.
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
      if (tokens[i].text != "+" && tokens[i].text != "-") continue;
      if (i != 0 && !tokens[i - 1].isOperator) continue;
      tokens[i].text += tokens[i + 1].text;
      tokens.erase(tokens.begin() + static_cast<long>(i) + 1);
      Classify(tokens[i]);
      joined = true;
      break;
    }
  }

  std::vector<Token> stack{Token{";", 0, true}};
  std::vector<Operation> operations;
  bool complete = false;
  for (const Token& token : tokens) {
    if (complete) break;
    stack.push_back(token);
    if (stack.size() > kMaxStack) throw EvaluationFailed{};
    if (!token.isOperator || token.text == "(") continue;
    while (stack.size() >= 3) {
      size_t top = stack.size() - 1;
      const Token& below = stack[top - 2];
      if (below.precedence < token.precedence) break;
      if (below.text == "(") {
        stack[top - 2] = stack[top - 1];
        stack.resize(top - 1);
        break;
      }
      if (stack.size() == 3 && stack[0].text == ";" && stack[2].text == ";") {
        complete = true;
        break;
      }
      if (top < 3) throw EvaluationFailed{};
      if (operations.size() >= kMaxOperations) throw EvaluationFailed{};
      operations.push_back(Operation{stack[top - 2].text, stack[top - 3].text, stack[top - 1].text, {}});
      Token result{"T" + std::to_string(operations.size()), 0, false};
      Token pushed = stack[top];
      stack.resize(top - 3);
      stack.push_back(result);
      stack.push_back(pushed);
    }
  }
  if (!complete) throw EvaluationFailed{};

  auto value = [&](const std::string& operand) -> double {
    double v = vb::Val(operand);
    if (v == 0 && operand.size() > 1 && (operand[0] == 'T' || operand[0] == 't')) {
      double n = vb::Val(operand.substr(1));
      if (n >= 1 && n <= static_cast<double>(operations.size()) && std::floor(n) == n)
        return vb::Val(operations[static_cast<size_t>(n) - 1].result);
    }
    return v;
  };
  auto lng = [](double v) { return static_cast<int64_t>(vb::CLng(v)); };
  for (Operation& o : operations) {
    double a = value(o.left), b = value(o.right), r = 0;
    std::string op = cp1252::UpperCase(o.op);
    if (op == "=") r = a == b ? -1 : 0;
    else if (op == "<") r = a < b ? -1 : 0;
    else if (op == "<=") r = a <= b ? -1 : 0;
    else if (op == ">") r = a > b ? -1 : 0;
    else if (op == ">=") r = a >= b ? -1 : 0;
    else if (op == "<>") r = a != b ? -1 : 0;
    else if (op == "AND") r = static_cast<double>(static_cast<int32_t>(lng(a) & lng(b)));
    else if (op == "OR") r = static_cast<double>(static_cast<int32_t>(lng(a) | lng(b)));
    else if (op == "XOR") r = static_cast<double>(static_cast<int32_t>(lng(a) ^ lng(b)));
    else if (op == "+") r = Finite(a + b);
    else if (op == "-") r = Finite(a - b);
    else if (op == "*") r = Finite(a * b);
    else if (op == "/") {
      if (b == 0) throw EvaluationFailed{};
      r = Finite(a / b);
    } else if (op == "MOD" || op == "\\") {
      int64_t x = lng(a), y = lng(b);
      if (y == 0) throw EvaluationFailed{};
      r = static_cast<double>(op == "MOD" ? x % y : x / y);
    } else if (op == "^") r = Finite(std::pow(a, b));
    else if (op == "NOT") r = static_cast<double>(~static_cast<int32_t>(lng(b)));
    o.result = vb::CStr(r);
  }
  return operations.empty() ? 0 : vb::Val(operations.back().result);
}

}  // namespace

double EvaluateExpression(std::string& expression) {
  try {
    return Evaluate(expression);
  } catch (...) {
    return 0;
  }
}

namespace {

// One #If chain being read: the condition current before its #If, the texts of
// its branches so far, and the condition of the branch being read.
struct ConditionChain {
  int32_t outer = 0;
  std::vector<std::string> branches;
  int32_t current = 0;
};

// The chains open in the text being read, innermost last, and the condition of
// the text itself. #If lines nested deeper than kMaxConditionChains are counted only.
struct ConditionReading {
  std::vector<ConditionChain> chains;
  int32_t base = 0;
  int32_t uncounted = 0;
};
ConditionReading& ConditionReadingState() {
  static ConditionReading state;
  return state;
}
constexpr size_t kMaxConditionChains = 64;

int32_t CurrentCondition() {
  const ConditionReading& s = ConditionReadingState();
  return s.chains.empty() ? s.base : s.chains.back().current;
}

// A condition text as one operand: in parentheses when it holds a blank.
std::string ConditionOperand(const std::string& text) {
  return text.find(' ') != std::string::npos ? "(" + text + ")" : text;
}

// "Not" and the branches before: the one alone, or several joined with " OR ".
std::string NoneOfBranches(const std::vector<std::string>& branches) {
  if (branches.size() == 1) return "Not " + ConditionOperand(branches[0]);
  std::string text = "Not (";
  for (size_t i = 0; i < branches.size(); ++i) text += (i ? " OR " : "") + ConditionOperand(branches[i]);
  return text + ")";
}

// The condition of a branch that stands inside the condition outer: both
// joined with "And" (the branch's own text alone when that would grow too long).
std::string ConditionWithin(int32_t outer, const std::string& own) {
  if (outer == 0) return own;
  std::string text = ConditionOperand(ConditionText(outer)) + " And " + ConditionOperand(own);
  return text.size() <= kMaxBranchText ? text : own;
}

int32_t InternCondition(const std::string& condition) { return IsOnTable(ConditionTable, ConditionCount, condition); }

}  // namespace

void BeginConditions(int32_t outer) {
  ConditionReading& s = ConditionReadingState();
  s.chains.clear();
  s.base = outer;
  s.uncounted = 0;
}

bool ConditionChainOpen() { return !ConditionReadingState().chains.empty() || ConditionReadingState().uncounted > 0; }

int32_t CondCompLine(std::string& line) {
  ConditionReading& s = ConditionReadingState();
  if (line.empty()) {
    BeginConditions(0);
    return 0;
  }
  int32_t position = 1;
  const std::string directive = DirectiveToken(line, position);
  auto is = [&directive](const char* d) { return cp1252::EqualsNoCase(directive, d); };
  // The condition written on an #If or #ElseIf line: before its last "Then".
  auto written = [&line]() {
    int32_t then = vb::InStrRevText(line, "Then");
    std::string text = vb::Trim(then > 0 ? line.substr(0, static_cast<size_t>(then) - 1) : line);
    size_t blank = text.find(' ');
    return blank == std::string::npos ? std::string() : vb::Trim(text.substr(blank + 1));
  };
  if (is("#Const")) {
    std::string name = position == 0 ? std::string() : GetToken(position, line, "( =");
    if (!name.empty()) IsOnTable(ConditionTable, ConditionCount, name);
    return CurrentCondition();
  }
  if (is("#If")) {
    if (s.chains.size() >= kMaxConditionChains) {
      ++s.uncounted;
      return CurrentCondition();
    }
    ConditionChain chain;
    chain.outer = CurrentCondition();
    chain.branches.push_back(written());
    chain.current = InternCondition(ConditionWithin(chain.outer, chain.branches.back()));
    s.chains.push_back(std::move(chain));
    return s.chains.back().current;
  }
  if (is("#ElseIf") || is("#Else")) {
    if (s.uncounted > 0) return CurrentCondition();
    if (s.chains.empty()) return 0;  // no #If open
    ConditionChain& chain = s.chains.back();
    std::string own = NoneOfBranches(chain.branches);
    if (is("#ElseIf")) {
      std::string condition = written();
      if (!condition.empty()) {
        own += " And " + ConditionOperand(condition);
        size_t kept = 0;
        for (const std::string& b : chain.branches) kept += b.size() + 4;
        if (kept + condition.size() + 4 <= kMaxBranchText) chain.branches.push_back(std::move(condition));
      }
    } else if (cp1252::EqualsNoCase(own, "Not Win16")) {
      own = "Win32";
    } else if (cp1252::EqualsNoCase(own, "Not Win32")) {
      own = "Win16";
    }
    chain.current = InternCondition(ConditionWithin(chain.outer, own));
    return chain.current;
  }
  if (is("#End")) {
    if (s.uncounted > 0) {
      --s.uncounted;
      return CurrentCondition();
    }
    if (!s.chains.empty()) s.chains.pop_back();
    return CurrentCondition();
  }
  return CurrentCondition();
}

bool IsCondCompEnd(const std::string& line) {
  std::string copy = line;
  int32_t position = 1;
  return cp1252::EqualsNoCase(DirectiveToken(copy, position), "#End");
}

namespace {

// Each condition read once, and the answers for pairs of conditions, while
// their texts stay the same (the table is filled anew for each analysis).
struct ConditionFormulaCache {
  struct Entry {
    std::string text;
    std::unique_ptr<ConditionFormula> formula;
    uint32_t serial = 0;
  };
  std::vector<Entry> byId;
  uint32_t serials = 0;
  struct Answer {
    uint32_t serial1 = 0, serial2 = 0;
    bool compatible = true;
  };
  std::unordered_map<uint64_t, Answer> answers;

  Entry& Of(int32_t id) {
    if (static_cast<size_t>(id) >= byId.size()) byId.resize(static_cast<size_t>(id) + 1);
    Entry& e = byId[static_cast<size_t>(id)];
    const std::string& text = ConditionText(id);
    if (!e.formula || e.text != text) {
      e.text = text;
      e.formula = std::make_unique<ConditionFormula>(text);
      e.serial = ++serials;
    }
    return e;
  }
};

}  // namespace

int32_t EquivCompilation(int32_t c1, int32_t c2) {
  int32_t result = -1;
  RunStep("EquivCompilation", [&] {
    result = -1;
    if (c1 <= 0 || c2 <= 0 || c1 == c2) return;
    static ConditionFormulaCache cache;
    const int32_t lo = std::min(c1, c2), hi = std::max(c1, c2);
    ConditionFormulaCache::Entry& b = cache.Of(hi);  // grows the cache first: a stays in place
    ConditionFormulaCache::Entry& a = cache.Of(lo);
    const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(lo)) << 32 | static_cast<uint32_t>(hi);
    ConditionFormulaCache::Answer& answer = cache.answers[key];
    if (answer.serial1 != a.serial || answer.serial2 != b.serial) {
      answer.serial1 = a.serial;
      answer.serial2 = b.serial;
      answer.compatible = CanHoldTogether(*a.formula, *b.formula);
    }
    result = answer.compatible ? -1 : 0;
  });
  return result;
}

}  // namespace kelm
