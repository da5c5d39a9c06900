// The list lines of the table editor: column lines, the border line of a table
// region, and the total width of a table's columns. Failures go to the error
// routine under the list-line converters' names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "template/records.h"

namespace kelm {

// The column a column line describes: its name is the line's first field (the
// whole line when it has no tab), width and alignment as the column converter
// reads them.
TableColumn ColumnFromLine(const std::string& line);

// The border line of a table region: the region's name, a colon, a tab and the
// border's line; a region outside 0..6 gets no name.
std::string RegionBorderLine(int32_t region, Border& border);

// "<total> Total Width": the widths of the column lines plus gap twips between
// each two columns, in the unit of the setting.
std::string TotalWidthText(const std::vector<std::string>& columnLines, int32_t gap);

}  // namespace kelm
