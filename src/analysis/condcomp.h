// Conditional compilation: the condition of every declaration (an index into
// ConditionTable), the test whether two conditions can hold together, and the
// small expression evaluator of condition texts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// Starts reading a text (a file, a procedure's body, the lines of a block)
// that stands under the condition outer (0: none): no #If is open.
void BeginConditions(int32_t outer = 0);
// True while an #If of the text being read is open.
bool ConditionChainOpen();

// Reads a directive statement (normalised in place: "# If" becomes "#If") and
// returns the condition under which the lines after it stand: for #If, #ElseIf
// and #Else the condition of the branch in full (the branch's own text joined
// with "And" to the condition around its chain; an #ElseIf or #Else says "Not"
// of the branches before it, "Not Win16" being "Win32" and the reverse); for
// #End the condition around the chain it closes; for #Const (whose name is
// registered) and any other directive the condition unchanged. An #ElseIf or
// #Else without an open #If returns 0; an empty line starts a new text.
int32_t CondCompLine(std::string& line);
// True when the line's first token (a lone "#" joined to the next) is #End.
bool IsCondCompEnd(const std::string& line);
// True (-1) when declarations under both conditions can be compiled together
// (some values of the constants make both conditions true; see
// condition_logic.h), else 0. Condition 0 (none) goes with every condition.
int32_t EquivCompilation(int32_t condition1, int32_t condition2);

// The value of an expression of numbers, parentheses and the operators of
// conditional compilation; 0 for anything it cannot compute. The text is
// normalised in place.
double EvaluateExpression(std::string& expression);

}  // namespace kelm
