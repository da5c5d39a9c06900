/*
 * Tells a kept file's name by its last component, with a pending suffix stripped first, and
 * whether something already stands at such a name.
 */
#include "platform/kept_names.h"

#include "platform/paths.h"

namespace kelm::platform {

bool IsKeptName(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.ends_with(kPendingSuffix)) name.remove_suffix(std::string_view(kPendingSuffix).size());
  // The name must be longer than the suffix, so a bare ".unsaved" is not a kept name.
  return name.size() > std::string_view(kRecoverySuffix).size() && name.ends_with(kRecoverySuffix);
}

bool KeptNameTaken(const std::string& path) { return IsKeptName(path) && NameTaken(path); }

}  // namespace kelm::platform
