// The frame shared by the six evaluation passes (status texts, waits, cancel,
// progress, error routine) and the small operations they have in common:
// counting a use of one item by another, counting by a declared type, growing
// the member and parameter tables, and noting circular references.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/records.h"

namespace kelm::evaluation {

// One pass over a table of count entries.
class PassFrame {
 public:
  // Shows "Evaluating" with the count and the noun; procedure is the name the
  // error routine reports; showsProgress: the step percentage is shown.
  PassFrame(int32_t count, const std::string& noun, std::string procedure, bool showsProgress);
  // Entry i (1..count): every 20 entries lets pending events run and ends the
  // pass on cancel; shows the entry's name and the progress; runs the step under
  // the error routine. False when the pass must end (cancel, or Abort, which
  // sets CancelFlag).
  bool Entry(int32_t i, const std::string& name, const std::function<void()>& step);
  // A step outside the entries, under the error routine; false on Abort.
  bool Run(const std::function<void()>& step);

 private:
  int32_t count_;
  std::string procedure_;
  bool showsProgress_;
  int32_t step_ = 1;
};

// The names a declaration text uses: the tokens of the identifier tokenizer
// whose first character has a code above 64 (no numbers, literals or "&H").
std::vector<std::string> LookupNames(const std::string& text);

// An item: its kind (namespace ik) and table index.
struct Item {
  int kind;
  int32_t index;
};

// A use of the used item by the user: the used item's use count rises by 1 and
// each item's code goes into the other's list. Item codes hold indexes up to
// 65535: an item beyond that is counted but not listed.
void CountUse(int32_t& useCount, std::string& usedRefBy, Item user, Item used, std::string& userRefTo);

// When the name is a type-library constant, its use count rises by 1.
void CountOLEConstant(const std::string& name);

// What a declared type code counts for the declaring item.
enum class TypeUses { All, EnumsAndTypes, TypesOnly };
// A component type (30001..40000) raises the component file's Referenced; an
// enum (20001..30000) or a user-defined type (10001..20000) gets a use by the
// user. Other codes count nothing.
void CountByType(int32_t type, Item user, std::string& userRefTo, std::vector<ProjectFileRec>& files,
                 TypeUses uses = TypeUses::All);

// The entry at index of a member or parameter table, which grows by 16
// entries while the index is beyond it.
template <class Rec>
Rec& GrowBy16(std::vector<Rec>& table, int32_t index) {
  while (static_cast<size_t>(index) >= table.size()) table.resize(table.size() + 16);
  return table[static_cast<size_t>(index)];
}

// A table's count, held within the entries the table has.
inline int32_t Entries(int32_t count, size_t size) {
  return std::clamp<int32_t>(count, 0, size == 0 ? 0 : static_cast<int32_t>(size - 1));
}

// The file of a component, or nullptr when the list does not hold it.
ProjectFileRec* FileOf(std::vector<ProjectFileRec>& files, int32_t component);

// Items that name each other in a circle (a constant defined by itself, types
// that contain each other, enum members that refer to each other): collected
// while a pass runs, written to the debug log when it ends. Only while the
// debug log is on; the walk is linear in the items and links and never recurses.
class CircleNotes {
 public:
  explicit CircleNotes(std::string what);
  // Item from names item to (both 1-based).
  void Link(int32_t from, int32_t to);
  // Writes one note per circle found among items 1..count.
  void Write(int32_t count, const std::function<std::string(int32_t)>& nameOf) const;

 private:
  std::string what_;
  bool on_;
  std::vector<std::pair<int32_t, int32_t>> links_;
};

}  // namespace kelm::evaluation
