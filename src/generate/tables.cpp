#include "generate/tables.h"

#include <algorithm>
#include <vector>

#include "generate/alias_values.h"
#include "generate/enumerations.h"
#include "generate/genstate.h"
#include "generate/rtf_sections.h"
#include "generate/textlang.h"
#include "platform/cp1252.h"

namespace kelm {
namespace {

constexpr int32_t kEnumeratedTopic = 1;

// A cell: the template with its tokens expanded (no conditions, comments or
// plural marker), then its jump codes resolved.
std::string TableCellText(const std::string& tmpl, EnumX& x) {
  const bool hasJump = cp1252::FindNoCase(tmpl, "[JMP") != std::string::npos;
  std::string cell;
  size_t from = 0;
  for (;;) {
    const size_t open = tmpl.find('%', from);
    if (open == std::string::npos) break;
    const size_t close = tmpl.find('%', open + 1);
    if (close == std::string::npos) break;  // a lone "%" stays as written
    const std::string token = tmpl.substr(open + 1, close - open - 1);
    const int32_t saved = x.AutoJumps;
    if (hasJump && IsInsideJumpCode(token, tmpl)) x.AutoJumps = 0;
    cell.append(tmpl, from, open - from);
    cell += ExpandedToken(token, x);
    x.AutoJumps = saved;
    from = close + 1;
  }
  cell.append(tmpl, from, std::string::npos);
  if (cp1252::FindNoCase(cell, "[JMP") != std::string::npos) cell = ResolveJumps(cell, x);
  return cell;
}

}  // namespace

namespace {

std::string TableText(int32_t topicIndex, int32_t itemIndex, const Enumeration& subtopics, const TopicContent& item,
                      bool closingParagraph) {
  TableFormat* table = TableDefAt(item.Detail);
  if (!table || table->ColumnCount < 1) return {};
  const int32_t columns = std::min<int32_t>(table->ColumnCount, kMaxTableColumns);
  const std::string savedItemName = CurrentItemName;
  std::string result = BuiltText("ExpandedTable", [&](std::string& s) {
    std::vector<std::string> headings(static_cast<size_t>(columns) + 1), templates(headings.size());
    const std::string& content = item.Texts[1];
    size_t from = 0;
    for (int32_t j = 1; j <= columns; ++j) {
      std::string line;
      if (from <= content.size()) {
        const size_t end = content.find("\r\n", from);
        line = content.substr(from, end == std::string::npos ? std::string::npos : end - from);
        from = end == std::string::npos ? content.size() + 1 : end + 2;
      }
      headings[static_cast<size_t>(j)] = table->Columns[static_cast<size_t>(j)].Name;
      const size_t eq = line.find('=');
      if (eq != std::string::npos) {
        headings[static_cast<size_t>(j)] = line.substr(0, eq);
        line.erase(0, eq + 1);
      }
      templates[static_cast<size_t>(j)] = line;
    }

    std::vector<std::string> names;
    std::vector<int32_t> indexes;
    const int32_t rows = topicIndex == kEnumeratedTopic
                             ? ResolvedSubEnumerations(itemIndex, subtopics, item.Rows, names, indexes)
                             : ResolvedEnumerations(item.Rows, names, indexes);
    const auto setRow = [&](auto cellOf) {
      for (int32_t j = 1; j <= columns; ++j) table->ColumnText[static_cast<size_t>(j) - 1] = cellOf(j);
    };
    for (int32_t h = 1; h <= table->HeaderRows; ++h) {
      setRow([&](int32_t j) { return h == 1 ? headings[static_cast<size_t>(j)] : std::string(); });
      s += RTF_TableRowString(*table, h);
    }
    EnumX x;
    x.Kind = item.Rows.Kind;
    x.AutoJumps = -1;
    for (int32_t r = 1; r <= rows && static_cast<size_t>(r) < indexes.size(); ++r) {
      x.ItemIndex = indexes[static_cast<size_t>(r)];
      CurrentItemName = static_cast<size_t>(r) < names.size() ? names[static_cast<size_t>(r)] : std::string();
      FillOutEnumX(x);
      setRow([&](int32_t j) { return TableCellText(templates[static_cast<size_t>(j)], x); });
      s += RTF_TableRowString(*table, table->HeaderRows + r);
    }
    if (closingParagraph) s += "\\pard\\plain\\par ";
  });
  CurrentItemName = savedItemName;
  return result;
}

}  // namespace

std::string ExpandedTable(int32_t topicIndex, int32_t itemIndex, const Enumeration& subtopics,
                          const TopicContent& item) {
  return TableText(topicIndex, itemIndex, subtopics, item, true);
}

std::string ExpandedTableRows(int32_t topicIndex, int32_t itemIndex, const Enumeration& subtopics,
                              const TopicContent& item) {
  return TableText(topicIndex, itemIndex, subtopics, item, false);
}

}  // namespace kelm
