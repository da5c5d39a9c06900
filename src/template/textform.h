// The one-line text form shared by every template record: an ordered list of
// cells joined by commas, a cell holding a comma or a brace wrapped in braces,
// nested records as braced cells, zero numbers as empty cells.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm {

// A list of cells numbered from 1 (element 0 is unused).
using Cells = std::vector<std::string>;

// Joins cells 1..n with single commas; a cell holding a comma or a brace is
// wrapped in braces.
std::string ArrayToString(const Cells& cells);
// Splits a line into cells 1..count (element 0 empty); braces nest. Returns the count.
int32_t ArrayString(const std::string& text, Cells& cells);
// The same; bracesClose tells whether every braced cell found its closing brace
// (one that does not runs to the end of the text).
int32_t ArrayString(const std::string& text, Cells& cells, bool& bracesClose);

// A number in the format "#": its digits, nothing for zero.
std::string NumberCell(int64_t value);
// The leading number of a cell as a 32-bit or 16-bit value (0 when none);
// raises error 6 when it does not fit.
int32_t CellLong(const std::string& cell);
int16_t CellInt(const std::string& cell);

// Text fields. Braces in a text are kept as they are when they pair up (the cell
// is then wrapped); a text whose braces do not pair up is stored with them
// escaped, so that every text reads back as it was written. Texts without braces
// are stored unchanged.
std::string TextCell(const std::string& text);
std::string CellText(const std::string& cell);

}  // namespace kelm
