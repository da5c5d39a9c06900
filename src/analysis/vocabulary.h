// The analysis vocabulary and the reserved-words list.
#pragma once

namespace kelm {

// Builds the analysis vocabulary and name lists (first of the start-up tables).
void InitAnalysisTables();
// Reads (mode 0) or writes (mode 1) the reserved-words list.
void GetPut_Reserved(int mode);

}  // namespace kelm
