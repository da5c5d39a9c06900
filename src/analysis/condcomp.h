// Conditional compilation: the condition of every declaration (an index into
// ConditionTable), the test whether two conditions can hold together, and the
// small expression evaluator that test uses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// The condition texts of the branches of the #If chain being read (one chain at a time).
extern std::vector<std::string> BranchConditions;

// Reads a directive statement (normalised in place: "# If" becomes "#If") and
// returns the condition index of the branch it opens, or 0.
int32_t CondCompLine(std::string& line);
// True when the line's first token (a lone "#" joined to the next) is #End.
bool IsCondCompEnd(const std::string& line);
// True (-1) when declarations under both conditions can be compiled together, else 0.
int32_t EquivCompilation(int32_t condition1, int32_t condition2);

// The value of an expression of numbers, parentheses and the operators of
// conditional compilation; 0 for anything it cannot compute. The text is
// normalised in place.
double EvaluateExpression(std::string& expression);

}  // namespace kelm
