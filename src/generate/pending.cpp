// Stand-ins for the entry points of pending.h until their parts are built.
#include "generate/pending.h"

#include "generate/rtf_format.h"

namespace kelm {


int32_t RTFStringFromBitmap(const std::string&, std::vector<std::string>& lines, std::vector<int32_t>& flags,
                            int32_t) {
  lines.clear();
  flags.clear();
  return 0;
}

}  // namespace kelm
