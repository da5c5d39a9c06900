/*
 * Keeps the old value of each count, list length, work-list mark and external type entry that a
 * reading changes, so that Undo can put them back. Undo restores them newest first, empties the
 * external entries added since, then calls Begin to clear the journal.
 */
#include "analysis/reading_journal.h"

#include <climits>

#include "analysis/tables.h"

namespace kelm::reading {

void ReadingJournal::Begin() {
  counts_.clear();
  lists_.clear();
  marks_.clear();
  externalUses_.clear();
  externalCount_ = -1;
}

void ReadingJournal::Use(int32_t& count) {
  // A count at its largest value is neither raised nor journalled.
  if (count == INT32_MAX) return;
  counts_.emplace_back(&count, count);
  ++count;
}

void ReadingJournal::Raised(int32_t& count) { counts_.emplace_back(&count, count - 1); }

void ReadingJournal::List(std::string& list) { lists_.emplace_back(&list, list.size()); }

void ReadingJournal::Mark(std::vector<uint8_t>& marks, size_t index) {
  if (index >= marks.size()) return;
  // Only a mark that was clear is journalled, so Undo clears just the marks this reading set.
  if (marks[index] == 0) marks_.emplace_back(&marks, index);
  marks[index] = 1;
}

void ReadingJournal::ExternalTypes() {
  // Only the first call keeps the count, which is its value before any entry was added.
  if (externalCount_ < 0) externalCount_ = ExternalTypeCount;
}

void ReadingJournal::ExternalUse(int32_t index, int16_t before) { externalUses_.emplace_back(index, before); }

void ReadingJournal::Undo() {
  // Newest first, so a count raised twice (5 to 6 to 7) ends at 5, not 6.
  for (auto it = counts_.rbegin(); it != counts_.rend(); ++it) *it->first = it->second;
  for (auto it = lists_.rbegin(); it != lists_.rend(); ++it) it->first->resize(it->second);
  for (const auto& [marks, index] : marks_) (*marks)[index] = 0;
  for (auto it = externalUses_.rbegin(); it != externalUses_.rend(); ++it)
    if (it->first >= 1 && static_cast<size_t>(it->first) < ExternalTypeTable.size())
      ExternalTypeTable[static_cast<size_t>(it->first)].UseCount = it->second;
  if (externalCount_ >= 0 && externalCount_ < ExternalTypeCount) {
    for (int32_t i = externalCount_ + 1; i <= ExternalTypeCount && static_cast<size_t>(i) < ExternalTypeTable.size(); ++i)
      ExternalTypeTable[static_cast<size_t>(i)] = NameTableEntry{};
    ExternalTypeCount = externalCount_;
  }
  Begin();
}

}  // namespace kelm::reading
