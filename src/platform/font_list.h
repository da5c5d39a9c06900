// The fonts a document may name, as Windows lists its screen fonts: every font
// family installed on the machine, and the standard fonts of Windows (Arial,
// Times New Roman, Courier New, Symbol, Wingdings, MS Sans Serif) wherever
// fontconfig resolves their names to an installed face of the same metrics
// (Liberation, the URW fonts ...), so that a document naming them finds them in
// the font table and a word processor on this machine sets them in that face.
// Needs a QGuiApplication.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kelm::platform {

// One font as the RTF font table describes it.
struct ListedFont {
  std::string name;     // Windows-1252
  int16_t charset = 0;  // 0 ANSI, 2 symbol
  int16_t family = 0;   // family bits: 0 any, 16 roman, 32 swiss, 48 modern, 64 script, 80 decorative
  int16_t pitch = 2;    // 1 fixed, 2 variable
  bool bold = false;    // of the regular face
  bool italic = false;  // of the regular face
};

// The standard fonts of Windows this list stands in for, with their family,
// pitch and character set.
const std::vector<ListedFont>& WindowsCoreFonts();

// The installed face fontconfig sets for a standard Windows font name: the
// family of its best match when that is the name itself or a family of the same
// metrics; empty when fontconfig falls back to an unrelated face (or fails).
std::string ResolvedCoreFace(const std::string& windowsName);

// True when the list holds a font of that name, or Qt knows a family of that
// name with its foundry (without regard to case).
bool IsListedFont(const std::string& name);

// The installed families (private families left out; a family two foundries
// make is listed once, under its name without the foundry) and the standard Windows
// fonts that resolve, in name order without regard to case, each name once.
std::vector<ListedFont> ScreenFontList();

}  // namespace kelm::platform
