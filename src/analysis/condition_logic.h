// Whether two conditions of conditional compilation can hold together: each
// condition is read as an expression of the compilation constants (numbers,
// strings, comparisons, arithmetic, Not/And/Or/Xor/Eqv/Imp taken as logical
// operators), and the pair is compatible when some values of the constants
// make both true. Win16 and Win32 are never true together. A part of a text
// that cannot be read stands for an unknown truth of its own, and a pair with
// too many constants to try every value counts as compatible. Nothing here
// fails.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelm {

// One condition read once (what the test needs of its text).
class ConditionFormula {
 public:
  explicit ConditionFormula(const std::string& text);
  ~ConditionFormula();
  ConditionFormula(const ConditionFormula&) = delete;
  ConditionFormula& operator=(const ConditionFormula&) = delete;

  // True when some values of the constants make both conditions true.
  friend bool CanHoldTogether(const ConditionFormula& a, const ConditionFormula& b);

  struct Parsed;  // the expression tree

 private:
  std::unique_ptr<Parsed> parsed_;
};

// The same for two texts read on the spot.
bool CanHoldTogether(const std::string& a, const std::string& b);

}  // namespace kelm
