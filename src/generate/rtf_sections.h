// The page and section formatting of page layouts, the rows of tables, the
// automatic jumps around names, the call lists and reference lists of the
// analysis as table cells, and the table-of-contents instructions.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "template/records.h"

namespace kelm {

// The orientation of the last section-level layout written (0 portrait).
extern int32_t LastOrientation;

// CallArray[p]: the distinct procedures that procedure p calls, in the order of
// their first call; CalledBy[p]: the procedures whose calls include p, in
// procedure order. Both 1-based over the procedures (element 0 unused).
extern std::vector<std::vector<int32_t>> CallArray;
extern std::vector<std::vector<int32_t>> CalledBy;

// level 0 document, 1 section.
std::string RTF_SectionInitString(int32_t layout, int32_t level);
// The page number of a layout that numbers pages, for the word processors that
// leave "\pgnx" and "\pgny" aside: a PAGE field in a header (numbers at the top)
// or a footer (at the bottom), aligned left, centred or right as the layout's
// horizontal position says (inside as left, outside as right). A header or
// footer that shows an earlier layout's number in the same file (shown[0]
// header, shown[1] footer) and that this layout does not use is written empty,
// as a section would otherwise take it over; shown is updated. "" in Hypertext
// mode (help topics have no pages) and where no number is shown or taken away.
std::string RTF_PageNumberString(int32_t layout, std::array<bool, 2>& shown);
// row is 1-based; the cell texts are the table's ColumnText.
std::string RTF_TableRowString(const TableFormat& table, int32_t row);
// kind 0 file, 1 class, 2 procedure; item is the file or procedure index.
std::string RTF_DefJumpString(int32_t kind, int32_t item, const std::string& text);
void InitCallArray();
std::string RTF_RefersToCellString(int32_t proc, bool qualify);
std::string RTF_ReferencedByCellString(int32_t proc, bool qualify);
std::string RTF_IDReferencesCellString(int32_t identifier);
// The table-of-contents instructions of a document ("" in Hypertext mode), without
// a page break: the topic that follows them starts the next page.
std::string RTF_TOCInstructionsString();

}  // namespace kelm
