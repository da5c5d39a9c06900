// The template text language: lines of text with alias tokens between percent
// signs, conditional lines ("%IF condition%text", and "%NZ%text" as the short
// form of "%IF NZ%text"), comment lines ("%'%"), the plural marker "%s%" and
// bracketed jump codes.
#pragma once
#include <cstdint>
#include <string>

#include "generate/enumerations.h"

namespace kelm {

// The text expanded for one enumeration context (whose indexes it fills).
std::string ExpandedText(const std::string& text, EnumX& x);
// pos: 1-based position of the opening "%" on entry, of the token's first
// character on return; start: the position after the closing "%" (0 when that
// is the line's last character). Without a closing "%" the token is empty, pos
// stays and start is the character after it.
std::string AliasToken(const std::string& line, int32_t& pos, int32_t& start);
bool IsInsideJumpCode(const std::string& token, const std::string& line);
std::string StripCommas(const std::string& text);
std::string ResolveJumps(const std::string& text, const EnumX& x);
std::string RTF_ConvertControlChars(const std::string& text);
bool IsContentIncluded(const Include& include, EnumX& x);

}  // namespace kelm
