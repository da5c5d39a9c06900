// The RTF table of a Table content item: one row per item of its row
// enumeration, one column per column of its table definition.
#pragma once
#include <cstdint>
#include <string>

#include "template/records.h"

namespace kelm {

// topicIndex 0 main topic (itemIndex unused), 1 enumerated topic (itemIndex its
// item). Empty when the item names no table definition or one without columns.
// Errors go to the error routine; Abort gives back the rows built so far.
// CurrentItemName is the same on return as on entry.
// The rows end with an empty paragraph that closes the table.
std::string ExpandedTable(int32_t topicIndex, int32_t itemIndex, const Enumeration& subtopics,
                          const TopicContent& item);
// The same rows without the closing paragraph, for a writer that closes the
// table itself: with an empty paragraph, or with the paragraph of a page break
// (an empty paragraph there would be carried to a page of its own when the
// table fills its page).
std::string ExpandedTableRows(int32_t topicIndex, int32_t itemIndex, const Enumeration& subtopics,
                              const TopicContent& item);

}  // namespace kelm
