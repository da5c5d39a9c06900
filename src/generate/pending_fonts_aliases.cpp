// Start-up entry points of the font and alias tables that have nothing to build yet.
#include "generate/aliases.h"
#include "generate/fonttable.h"

namespace kelm {

void InitAliasTable() {}
int32_t GetPut_FontTableToDisk(int) { return 0; }
int32_t InitFontTable(QWidget*) { return 0; }

}  // namespace kelm
