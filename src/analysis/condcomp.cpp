#include "analysis/condcomp.h"

#include <array>
#include <cmath>

#include "analysis/tables.h"
#include "core/errhandl.h"
#include "core/lexers.h"
#include "platform/cp1252.h"
#include "platform/vbrt.h"

namespace kelm {

std::vector<std::string> BranchConditions;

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

std::string ConditionText(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= ConditionTable.size()) return {};
  return ConditionTable[static_cast<size_t>(index)].Name;
}

bool IsOperatorWord(const std::string& w) {
  for (const char* op : {"And", "Eqv", "Imp", "Not", "Or", "Xor"})
    if (cp1252::EqualsNoCase(w, op)) return true;
  return false;
}

// Replaces each word standing alone (after the start, "(" or a blank, before
// the end, ")" or a blank) by its value.
std::string ReplaceWords(std::string text, const std::vector<std::string>& words,
                         const std::vector<std::string>& values) {
  for (size_t w = 0; w < words.size(); ++w) {
    const std::string& word = words[w];
    if (word.empty()) continue;
    size_t from = 0;
    while (from < text.size()) {
      size_t p = cp1252::FindNoCase(text, word, from);
      if (p == std::string::npos) break;
      size_t end = p + word.size();
      bool startOk = p == 0 || text[p - 1] == '(' || text[p - 1] == ' ';
      bool endOk = end == text.size() || text[end] == ')' || text[end] == ' ';
      if (startOk && endOk) text = text.substr(0, p) + values[w] + text.substr(end);
      from = p + 1;
    }
  }
  return text;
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

int32_t CondCompLine(std::string& line) {
  if (line.empty()) {
    BranchConditions.clear();
    return 0;
  }
  int32_t position = 1;
  std::string directive = DirectiveToken(line, position);
  std::string condition;
  bool branch = false;
  if (cp1252::EqualsNoCase(directive, "#Const")) {
    std::string name = position == 0 ? std::string() : GetToken(position, line, "( =");
    if (!name.empty()) IsOnTable(ConditionTable, ConditionCount, name);
    return 0;
  } else if (cp1252::EqualsNoCase(directive, "#If") || cp1252::EqualsNoCase(directive, "#ElseIf")) {
    if (cp1252::EqualsNoCase(directive, "#ElseIf") && BranchConditions.empty()) return 0;
    int32_t then = vb::InStrRevText(line, "Then");
    std::string text = vb::Trim(then > 0 ? line.substr(0, static_cast<size_t>(then) - 1) : line);
    size_t blank = text.find(' ');
    condition = blank == std::string::npos ? std::string() : vb::Trim(text.substr(blank + 1));
    branch = true;
  } else if (cp1252::EqualsNoCase(directive, "#Else")) {
    if (BranchConditions.empty()) return 0;
    if (BranchConditions.size() == 1) {
      condition = "Not " + BranchConditions[0];
    } else {
      condition = "Not (";
      for (size_t i = 0; i < BranchConditions.size(); ++i) condition += (i ? " OR " : "") + BranchConditions[i];
      condition += ")";
    }
  } else {
    if (cp1252::EqualsNoCase(directive, "#End")) BranchConditions.clear();
    return 0;
  }
  if (cp1252::EqualsNoCase(condition, "Not Win16")) condition = "Win32";
  else if (cp1252::EqualsNoCase(condition, "Not Win32")) condition = "Win16";
  int32_t id = IsOnTable(ConditionTable, ConditionCount, condition);
  if (branch) {
    std::string entry = condition.find(' ') != std::string::npos ? "(" + condition + ")" : condition;
    // A chain keeps at most kMaxBranchText characters of conditions (each counted
    // with its " OR "): #If lines that are never closed (no valid source has them)
    // would otherwise make each #Else text longer than the last.
    size_t kept = 0;
    for (const std::string& b : BranchConditions) kept += b.size() + 4;
    if (kept + entry.size() + 4 <= kMaxBranchText) BranchConditions.push_back(std::move(entry));
  }
  return id;
}

bool IsCondCompEnd(const std::string& line) {
  std::string copy = line;
  int32_t position = 1;
  return cp1252::EqualsNoCase(DirectiveToken(copy, position), "#End");
}

int32_t EquivCompilation(int32_t c1, int32_t c2) {
  int32_t result = -1;
  RunStep("EquivCompilation", [&] {
    result = -1;
    if (c1 == 0 || c2 == 0 || c1 == c2) return;
    if ((c1 == 1 || c1 == 2) && (c2 == 1 || c2 == 2)) {
      result = 0;
      return;
    }
    std::array<std::string, 2> texts = {ConditionText(c1), ConditionText(c2)};
    std::vector<std::string> words;
    int32_t n = SplitIntoTokens(texts[0] + " " + texts[1], words);
    if (n == 2) return;
    if (n == 3 && ((cp1252::EqualsNoCase(words[1], "Not") && cp1252::EqualsNoCase(words[3], words[2])) ||
                   (cp1252::EqualsNoCase(words[2], "Not") && cp1252::EqualsNoCase(words[3], words[1])))) {
      result = 0;
      return;
    }
    std::vector<std::string> distinct, values;
    for (int32_t i = 1; i <= n; ++i) {
      const std::string& w = words[static_cast<size_t>(i)];
      if (IsOperatorWord(w)) continue;
      bool seen = false;
      for (const std::string& d : distinct)
        if (cp1252::EqualsNoCase(d, w)) seen = true;
      if (seen) continue;
      distinct.push_back(w);
      values.push_back(vb::CStr(std::ldexp(1.0, static_cast<int>(distinct.size()) - 1)));
    }
    for (std::string& t : texts) {
      if (t.size() >= 3 && cp1252::EqualsNoCase(t.substr(0, 3), "Not")) {
        std::string inner = ReplaceWords(t.substr(3), distinct, values);
        double v = EvaluateExpression(inner);
        int32_t bits = 0;
        try {
          bits = vb::CLng(v);
        } catch (...) {
          bits = 0;
        }
        t = std::to_string(~bits);
      }
    }
    std::string both = ReplaceWords("(" + texts[0] + ") And (" + texts[1] + ")", distinct, values);
    double v = EvaluateExpression(both);
    int32_t bits = 0;
    try {
      bits = vb::CLng(v);
    } catch (...) {
      bits = 0;
    }
    result = bits != 0 ? -1 : 0;
  });
  return result;
}

}  // namespace kelm
