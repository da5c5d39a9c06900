// The test for output file names that must stay inside their folder.
#include "core/plain_names.h"

#include "platform/cp1252.h"

namespace kelm {

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::string TemplateNameOnDisk(const std::string& name) { return cp1252::ToUtf8(name); }

}  // namespace kelm
