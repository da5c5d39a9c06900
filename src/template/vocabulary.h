// The template's vocabulary tables: choice lists, RTF control words, paper sizes.
#pragma once

namespace kelm {

void InitChoiceLists();
void InitRTFCodeTables();
void InitPaperSizes();

}  // namespace kelm
