// The alias table of the template text language.
#pragma once

namespace kelm {

void InitAliasTable();

}  // namespace kelm
