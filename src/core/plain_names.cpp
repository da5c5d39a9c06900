// The test for output file names that must stay inside their folder.
#include "core/plain_names.h"

namespace kelm {

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace kelm
