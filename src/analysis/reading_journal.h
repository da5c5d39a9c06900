// What one reading of a procedure recorded in the project's tables, kept so
// that a reading that gives up can be taken back whole: the next reading then
// starts from the tables as they were, and the final counts and lists equal
// those of one complete reading. Nothing here fails; a journal holds only
// addresses into tables that do not grow during the reading (the external
// type table, which may, is kept by index).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelm::reading {

class ReadingJournal {
 public:
  // Forgets what was journalled (a new reading begins).
  void Begin();
  // Raises a use count by one (it stops at its largest value), journalled.
  void Use(int32_t& count);
  // Journals a count that was raised by one outside the journal.
  void Raised(int32_t& count);
  // Journals a cross-reference list before something is appended to it.
  void List(std::string& list);
  // Sets a mark of a work list, journalled.
  void Mark(std::vector<uint8_t>& marks, size_t index);
  // Journals the external type table's count before entries may be added to
  // it, and the use count an entry of it had before it was raised.
  void ExternalTypes();
  void ExternalUse(int32_t index, int16_t before);
  // Restores every journalled place to what it held before the reading.
  void Undo();

 private:
  std::vector<std::pair<int32_t*, int32_t>> counts_;
  std::vector<std::pair<std::string*, size_t>> lists_;
  std::vector<std::pair<std::vector<uint8_t>*, size_t>> marks_;
  std::vector<std::pair<int32_t, int16_t>> externalUses_;
  int32_t externalCount_ = -1;  // the external type table's count before the reading
};

}  // namespace kelm::reading
