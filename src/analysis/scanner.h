// The source scanner: reads every code file of the project once and fills the
// declaration tables (controls, designer objects, declarations, procedure
// headers), then sorts the name tables.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"

namespace kelm {

// Scans the project's code files (1..CodeFileCount of files).
void ReadProject(VBProjectRec& project, std::vector<ProjectFileRec>& files);

// A word that stands before a declaration (Public, Private, Static, Global, Dim,
// WithEvents, Friend, Implements, Shared), and a word that opens a procedure's
// header after them (Sub, Function, Property); any letter case.
bool IsScopeKeyword(std::string_view t);
bool IsProcKeyword(std::string_view t);

// The name without a final type-declaration character ("%&@!#$").
std::string StripTypeSuffix(const std::string& name);
// True when position (1-based) stands inside a date literal of text (between
// its two "#", see DateLiteralClose).
bool IsInDateLiteral(int32_t position, const std::string& text);
// The 0-based position of the "#" that closes the date literal opened by the
// "#" at open, or npos when that "#" opens none. A date literal is a "#...#"
// pair whose content reads as a date or a time (digits with "/", "-", "." or
// ":" between them, month names, AM and PM); a "#" right after a name or a
// number (the Double suffix) opens none, nor does one before a file number.
size_t DateLiteralClose(std::string_view text, size_t open);
// The DataTypeCode of a declaration text: mode 1 variables, members, parameters
// and Function returns; 2 constants; 3 the return type of a Declare or header.
// typeText receives a type name when it is empty; newFlag becomes -1 for "As
// New"; source tells how the type was found (0 map, 1 suffix, 2 As, 3 literal).
int32_t GetDeclaredDataType(int mode, const std::string& text, const std::string& typeMap, std::string& typeText,
                            int16_t& newFlag, int32_t component, int16_t& source);
// The code of a named type: user-defined type, enum, component or external type name.
int32_t ClassifyTypeName(const std::string& name, int32_t component);

}  // namespace kelm
