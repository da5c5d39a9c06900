/*
 * Implements the comma-separated cell form that the header describes. ArrayToString and
 * ArrayString turn a Cells list into a line and back, and braces group a cell that holds commas.
 * NumberCell, CellLong and CellInt map numbers to and from cells, with empty standing for zero.
 * TextCell and CellText escape and restore texts whose braces do not pair, so that the splitter
 * never sees them. CutShortCheck objects form a stack through a shared global; Note marks only the
 * innermost one that is alive.
 */
#include "template/textform.h"

#include "core/errhandl.h"
#include "platform/vbrt.h"
#include "template/converter_io.h"

namespace kelm {

namespace {
// Head of a stack of live checks; each check links to the one below it through outer_.
conv::CutShortCheck* g_cutShortCheck = nullptr;  // the innermost check alive
}  // namespace

// The constructor pushes the check and the destructor pops it, so checks must end in reverse order
// of creation.
conv::CutShortCheck::CutShortCheck() : outer_(g_cutShortCheck) { g_cutShortCheck = this; }
conv::CutShortCheck::~CutShortCheck() { g_cutShortCheck = outer_; }
// Marks only the innermost check, and does nothing when none is alive.
void conv::CutShortCheck::Note() {
  if (g_cutShortCheck != nullptr) g_cutShortCheck->found_ = true;
}

namespace {

// Escape of a brace in a text whose braces do not pair up: ESC "<" is "{",
// ESC ">" is "}", ESC ESC is ESC itself. Users cannot type the escape character.
constexpr char kEsc = '\x1B';

// "}{" fails at once because the depth drops below zero; "{{}" fails because it ends at depth 1.
bool BracesPairUp(const std::string& s) {
  int64_t depth = 0;
  for (char c : s) {
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) return false;
    }
  }
  return depth == 0;
}

}  // namespace

// Cell 0 is skipped, and 3 per cell reserves room for the comma and two braces. Example: {"", "a",
// "b,c", ""} gives "a,{b,c},", with the last, empty cell after the final comma.
std::string ArrayToString(const Cells& cells) {
  std::string out;
  size_t total = 0;
  for (size_t i = 1; i < cells.size(); ++i) total += cells[i].size() + 3;
  out.reserve(total);
  for (size_t i = 1; i < cells.size(); ++i) {
    if (i > 1) out += ',';
    const std::string& c = cells[i];
    if (c.find_first_of(",{}") != std::string::npos) {
      out += '{';
      out += c;
      out += '}';
    } else {
      out += c;
    }
  }
  return out;
}

// For callers that do not need to know whether the braces closed.
int32_t ArrayString(const std::string& text, Cells& cells) {
  bool bracesClose = true;
  return ArrayString(text, cells, bracesClose);
}

// Example: "1,{a,b},3" becomes "1,{a,b},3," and yields "1", "a,b" and "3", so the count is 3. An
// empty text yields one empty cell.
int32_t ArrayString(const std::string& text, Cells& cells, bool& bracesClose) {
  int32_t count = 0;
  bool ok = RunStep("ArrayString", [&] {
    // Reset first, so element 0 is empty and cells from an earlier call are gone.
    cells.assign(1, std::string());
    bracesClose = true;
    // The added comma closes the last cell the same way as every other cell.
    const std::string work = text + ",";
    const size_t n = work.size();
    size_t pos = 0;
    // The next opening brace is looked for again only once the split has passed
    // it, so a long line is split in one pass.
    size_t d = work.find('{');
    while (pos < n) {
      size_t c = work.find(',', pos);
      if (d != std::string::npos && d < pos) d = work.find('{', pos);
      if (d != std::string::npos && d < c) {
        int64_t depth = 1;
        size_t k = d + 1;
        while (k < n) {
          if (work[k] == '{') {
            ++depth;
          } else if (work[k] == '}') {
            if (--depth == 0) break;
          }
          ++k;
        }
        if (k >= n) {
          // No matching brace: the cell runs to the end of the text.
          bracesClose = false;
          // Taken from text rather than work, so the added comma is not part of the cell. Example:
          // "a,{b,c" gives "a" and "b,c".
          cells.push_back(text.substr(std::min(d + 1, text.size())));
          break;
        }
        cells.push_back(work.substr(d + 1, k - d - 1));
        // Skips the closing brace and the character that follows it, which is expected to be the
        // separating comma.
        pos = k + 2;
      } else {
        if (c == std::string::npos) break;
        cells.push_back(work.substr(pos, c - pos));
        pos = c + 1;
      }
    }
    count = static_cast<int32_t>(cells.size()) - 1;
  });
  // After a failed step the caller gets no cells and a count of 0, never a partial split.
  if (!ok) {
    cells.assign(1, std::string());
    return 0;
  }
  return count;
}

// Example: 0 gives "", 5 gives "5" and -3 gives "-3".
std::string NumberCell(int64_t value) { return value == 0 ? std::string() : std::to_string(value); }

// An empty cell returns 0 without calling Val.
int32_t CellLong(const std::string& cell) { return cell.empty() ? 0 : vb::CLng(vb::Val(cell)); }
int16_t CellInt(const std::string& cell) { return cell.empty() ? 0 : vb::CInt(vb::Val(cell)); }

// Example: "a}b{" becomes "a", ESC ">", "b", ESC "<". A text that already holds an ESC is escaped
// too, so that CellText restores it.
std::string TextCell(const std::string& text) {
  if (text.find(kEsc) == std::string::npos && BracesPairUp(text)) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '{') {
      out += kEsc;
      out += '<';
    } else if (c == '}') {
      out += kEsc;
      out += '>';
    } else if (c == kEsc) {
      out += kEsc;
      out += kEsc;
    } else {
      out += c;
    }
  }
  return out;
}

std::string CellText(const std::string& cell) {
  if (cell.find(kEsc) == std::string::npos) return cell;
  std::string out;
  out.reserve(cell.size());
  for (size_t i = 0; i < cell.size(); ++i) {
    char c = cell[i];
    // An ESC followed by any other character yields that character, and ESC ESC yields ESC. A lone
    // ESC at the end is kept as it is.
    if (c == kEsc && i + 1 < cell.size()) {
      char e = cell[++i];
      out += e == '<' ? '{' : e == '>' ? '}' : e;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace kelm
