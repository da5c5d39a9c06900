#include "platform/kept_names.h"

#include <sys/stat.h>

#include <cerrno>

namespace kelm::platform {

namespace {

constexpr std::string_view kCopyEnd = kRecoverySuffix;
constexpr std::string_view kPendingEnd = kPendingSuffix;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

bool IsKeptName(std::string_view path) {
  const size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (EndsWith(name, kPendingEnd)) name.remove_suffix(kPendingEnd.size());
  return name.size() > kCopyEnd.size() && EndsWith(name, kCopyEnd);
}

bool KeptNameTaken(const std::filesystem::path& path) {
  if (!IsKeptName(path.native())) return false;
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

}  // namespace kelm::platform
