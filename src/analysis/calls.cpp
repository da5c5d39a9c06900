#include "analysis/calls.h"

#include <algorithm>
#include <string_view>

#include "core/lexers.h"
#include "platform/channels.h"
#include "platform/cp1252.h"

namespace kelm {

namespace {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The line, blanks taken off its end, ends with " _".
bool EndsWithContinuation(std::string_view line) {
  size_t n = line.size();
  while (n > 0 && line[n - 1] == ' ') --n;
  return n >= 2 && line[n - 2] == ' ' && line[n - 1] == '_';
}

// The code extent of a row whose Start is set, from the line's text.
void IndexCode(std::string_view line, LineIndexRow& row, bool& commentGoesOn) {
  size_t lead = 0;
  while (lead < line.size() && IsBlankOrTab(line[lead])) ++lead;
  const std::string_view code = line.substr(lead);
  row.CodeStart = row.Start + static_cast<int32_t>(lead);
  size_t length = code.size();
  if (commentGoesOn || (!code.empty() && code[0] == '\'') ||
      (code.size() >= 4 && cp1252::EqualsNoCase(code.substr(0, 4), "Rem "))) {
    length = 0;
    commentGoesOn = EndsWithContinuation(line);
  } else {
    size_t comment = code.find('\'');
    if (comment == std::string_view::npos) comment = cp1252::FindNoCase(code, " Rem ");
    if (comment != std::string_view::npos &&
        std::count(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(comment), '"') % 2 == 0) {
      length = comment;
      commentGoesOn = EndsWithContinuation(line);
    }
  }
  while (length > 0 && IsBlankOrTab(code[length - 1])) --length;
  row.CodeLength = static_cast<int32_t>(length);
}

void AddRow(LineTable& lines, int64_t start, std::string_view line) {
  LineIndexRow row;
  row.Start = static_cast<int32_t>(start);
  row.Length = static_cast<int32_t>(line.size());
  IndexCode(line, row, lines.CommentGoesOn);
  lines.Rows.push_back(row);
}

}  // namespace

int32_t IndexLinesInText(const std::string& text, LineTable& lines, int32_t trailing) {
  lines.Rows.assign(1, LineIndexRow{});
  lines.CommentGoesOn = false;
  const size_t limit = text.size() - std::clamp<size_t>(static_cast<size_t>(std::max(trailing, 0)), 0, text.size());
  size_t at = 0;
  while (at < limit) {
    size_t end = FindLineBreak(text, at);
    if (end == std::string::npos) end = text.size();
    AddRow(lines, static_cast<int64_t>(at) + 1, std::string_view(text).substr(at, end - at));
    if (end == text.size()) break;
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return static_cast<int32_t>(lines.Rows.size() - 1);
}

int32_t IndexLinesFromFile(int fileNumber, int32_t& position, int32_t endPosition, LineTable& lines) {
  constexpr size_t kBlock = 8192;
  if (lines.Rows.empty()) lines.Rows.resize(1);
  const size_t before = lines.Rows.size();
  int64_t at = std::max(position, 1);  // the position of the next character
  if (at >= endPosition) return 0;
  platform::SeekChannel(fileNumber, at - 1);
  std::string block(kBlock, '\0');
  std::string line;
  int64_t lineStart = at;
  bool afterCR = false;  // the character before ended a line with CR
  while (at < endPosition) {
    size_t got = platform::GetBytes(fileNumber, block.data(),
                                    static_cast<size_t>(std::min<int64_t>(kBlock, endPosition - at)));
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i, ++at) {
      char c = block[i];
      if (afterCR) {
        afterCR = false;
        if (c == '\n') {
          lineStart = at + 1;
          continue;
        }
      }
      if (c == '\r' || c == '\n') {
        AddRow(lines, lineStart, line);
        line.clear();
        lineStart = at + 1;
        afterCR = c == '\r';
      } else {
        line += c;
      }
    }
  }
  if (lineStart < at) {
    AddRow(lines, lineStart, line);
    lineStart = at;
  }
  position = static_cast<int32_t>(lineStart);
  return static_cast<int32_t>(lines.Rows.size() - before);
}

}  // namespace kelm
