// The lines of the editors' list boxes for borders, tab stops, table columns and
// table shadings, and the text form of a colour. Fields of a line are separated
// by tab characters. Reading stops at the first field that has no tab behind it,
// so missing fields leave the record as it was; a name that matches no entry of
// its name list (compared without regard to case) leaves its field unchanged.
//
// Each converter takes action 0 (record to line) or 1 (line to record); any other
// action does nothing. A failing step goes to the error routine under the
// converter's name.
#pragma once
#include <cstdint>
#include <string>

#include "template/records.h"

namespace kelm {

void GetPut_BorderToString(int32_t action, std::string& line, Border& border);
void GetPut_TabStopToString(int32_t action, std::string& line, TabStop& tab);
void GetPut_ColumnToString(int32_t action, std::string& line, TableColumn& column);
void GetPut_SelectShadingToString(int32_t action, std::string& line, SelectShading& shading);

// Modes of GetPut_ColorToString.
namespace colortext {
constexpr int32_t Text = 0;     // "r,g,b", or "<Auto>" for 0
constexpr int32_t RtfEntry = 1; // "\redR\greenG\blueB;"
constexpr int32_t Read = 2;     // text to colour; failures are ignored
}  // namespace colortext
void GetPut_ColorToString(int32_t mode, std::string& text, int32_t& color);

}  // namespace kelm
