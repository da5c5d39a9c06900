// Start-up entry points of the template model that have nothing to build yet.
#include "template/files.h"
#include "template/vocabulary.h"

namespace kelm {

void InitChoiceLists() {}
void InitRTFCodeTables() {}
void InitPaperSizes() {}
void GetPut_DefaultData(int) {}

}  // namespace kelm
