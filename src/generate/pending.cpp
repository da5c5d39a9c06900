// Stand-ins for the entry points of pending.h until their parts are built.
#include "generate/pending.h"

namespace kelm {

std::string BitmapFileName(int32_t, int32_t) { return {}; }

}  // namespace kelm
