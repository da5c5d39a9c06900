// The references to a format item of CurrentData (a style, page layout or table
// definition, by its 1-based index; 0 means none): where an item is in use, and
// the renumbering after an item was deleted.
//
// A style is referred to by each section's two topic title styles, the
// subheading and text styles of every content item of both topics (up to the
// topic's count), each table definition's style, the three styles of each page
// layout, the other styles' "based on" and "next" styles, the two contents level
// styles and the default styles 0 to 7 of both generation modes. A page layout
// by each section and by the default page layout of both modes; a table
// definition by each Table content item and by the default table definition of
// both modes.
//
// Both report failures through the error routine ("ItemInUse",
// "DecrementAfterDeletion").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// The first line of a list of uses.
inline constexpr const char* kItemInUseHeading =
    "This item cannot be deleted at present because it is used in the following instances:";

// Lists the uses of item index of category (1 styles, 2 page layouts, 3 table
// definitions; any other category has none) in uses(1..n), with uses(0) the
// heading when there is at least one (else ""). Returns n.
int32_t ItemInUse(int32_t category, int32_t index, std::vector<std::string>& uses);

// Lowers by one every reference of category to an item after index (called once
// item index is gone).
void DecrementAfterDeletion(int32_t category, int32_t index);

}  // namespace kelm
