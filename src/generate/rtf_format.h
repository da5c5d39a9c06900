// The RTF that describes formats: the document header with its font table,
// colour table and stylesheet, the words that switch to a style, the character
// words of a font, text runs, and the readable descriptions of styles used by
// the style editor. The routines return text and write nothing.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "template/records.h"

namespace kelm {

// The lists of a run, rebuilt by BuildFontAndColorTables (and by a preview).
extern std::vector<int32_t> StylesInUse;  // style indexes, in style order
extern std::vector<int32_t> FontsInUse;   // FontTable indexes, in table order
extern std::vector<int32_t> ColorsInUse;  // colours in order of first use; RTF index = position + 1

// StyleFlags, summed: the words put before a paragraph style.
namespace sflag {
constexpr int32_t PageBreak = 1, ParBreak = 2, ParReset = 4, CharReset = 8;
}
// TextRunFlags, summed.
namespace runflag {
constexpr int32_t ParBefore = 2, CharReset = 8, ParAfter = 16;
}

std::string RTF_FileHeaderString();
std::string RTF_FontTableString();
std::string RTF_ColorTableString();
// The 1-based index of a colour in ColorsInUse; 0 for 0 and for a colour not listed.
int32_t RTF_ColorIndex(int32_t color);
void BuildFontAndColorTables(bool allStyles);
// styleNumber -1: the whole stylesheet.
std::string RTF_StyleString(int32_t styleNumber, int32_t styleFlags);
// The text words of style index styleIndex with the paragraph spacing (before,
// after, line) given in place of the style's own; empty when it is not in use.
std::string RTF_StyleStringWithSpacing(int32_t styleIndex, int32_t styleFlags, const std::array<int32_t, 3>& spacing);
std::string RTF_FontString(const SFont& font);
// The words of a border: style, width, spacing (paragraphs only) and colour.
std::string RTF_BorderDefinition(const Border& border, bool withSpacing);
std::string RTF_FontAndTextString(const SFont& font, const std::string& text, int32_t flags);
std::string RTF_AlignFontAndTextString(int32_t alignment, const SFont& font, const std::string& text, int32_t flags);
std::string StyleDescriptionString(const Style& style);
std::string StyleListString(const Style& style, int32_t form);
// index -1: every style.
std::string RTF_PreviewString(int32_t index);

// A backslash before every "\", "{" and "}".
std::string RTF_EscapeText(const std::string& text);
// A path as RTF and help texts hold it: its letter case kept (a case-sensitive file
// system finds the file by no other name), backslashes doubled, no drive.
// bitmapKind -1 for none; otherwise the kind's UseLongNames option applies.
std::string RTF_PathString(const std::string& path, int32_t bitmapKind);

}  // namespace kelm
