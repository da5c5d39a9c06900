/*
 * Converts table list lines to and from records: column lines parse into TableColumn, border lines
 * gain a region-name prefix, and the total column width is formatted.
 */
#include "editors/table_lines.h"

#include <algorithm>

#include "template/list_lines.h"
#include "template/units.h"
#include "template/vocabulary.h"

namespace kelm {

TableColumn ColumnFromLine(const std::string& line) {
  TableColumn column;
  std::string text = line;
  GetPut_ColumnToString(1, text, column);
  // The name is the raw line up to its first tab, or the whole line when it has none.
  column.Name = line.substr(0, line.find('\t'));
  return column;
}

std::string RegionBorderLine(int32_t region, Border& border) {
  std::string line;
  GetPut_BorderToString(0, line, border);
  const std::string name =
      region >= 0 && region < static_cast<int32_t>(TableRegionNames.size())
          ? std::string(TableRegionNames[static_cast<size_t>(region)])
          : std::string();
  return name + ":\t" + line;
}

std::string TotalWidthText(const std::vector<std::string>& columnLines, int32_t gap) {
  int64_t total = 0;
  for (const std::string& line : columnLines) total += ColumnFromLine(line).Width;
  // One gap per pair of columns: widths 100, 200 and 300 with gap 10 give 620, and no columns give
  // 0.
  total += static_cast<int64_t>(gap) * std::max<int64_t>(0, static_cast<int64_t>(columnLines.size()) - 1);
  total = std::clamp<int64_t>(total, INT32_MIN, INT32_MAX);
  return UMString(static_cast<int32_t>(total), unit::kSetting) + " Total Width";
}

}  // namespace kelm
