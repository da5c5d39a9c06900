// The values of alias tokens: ExpandedToken resolves a token against the
// enumeration context and gives its text for the output, RTF-escaped unless the
// value was built as RTF (a jump or a reference list).
#pragma once
#include <cstdint>
#include <string>

#include "template/aliases.h"
#include "generate/enumerations.h"

namespace kelm {

std::string ExpandedToken(const std::string& token, EnumX& x);

// The value of project-file key k (12..70): slots 1 and 2 of the key, each
// trimmed and unquoted, joined by a blank, the whole trimmed.
std::string ProjectKeyValue(int32_t key);

// "Yes"/"No" and "True"/"False" of a flag.
std::string YesNo(int64_t flag);
std::string TrueFalse(int64_t flag);

// The value of a resolved alias of slots 1 to 26 (names, dates, sizes,
// attributes) at its level. isRtf is set when the value was built as RTF.
std::string NameAliasValue(const ResolvedToken& token, EnumX& x, bool& isRtf);

// The value of the other aliases (counts, lists and references; keys, template,
// controls, identifiers and OLE), and of the enumeration and template aliases
// named whole.
std::string OtherAliasValue(const ResolvedToken& token, EnumX& x, bool& isRtf);

// The values of slots 27 to 72 (counts, lists and references) and of slots 73 to
// 173 (keys, template, controls, identifiers and OLE). An index of the context or
// of a record that names nothing gives an empty value.
std::string CountAliasValue(const ResolvedToken& token, EnumX& x, bool& isRtf);
std::string KeyAliasValue(const ResolvedToken& token, EnumX& x);

}  // namespace kelm
