// Stand-ins for the entry points of pending_commands.h until their parts are built.
#include "app/pending_commands.h"

namespace kelm {

bool BitmapCommandsAvailable() { return false; }
void GenerateBitmaps(int32_t) {}

}  // namespace kelm
