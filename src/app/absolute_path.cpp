#include "app/absolute_path.h"

#include <filesystem>
#include <system_error>

#include "platform/links.h"
#include "platform/paths.h"

namespace kelm {

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(platform::FsPath(path), ec);
  if (ec) return path;
  std::string opened = platform::OpenedPath(platform::FromFsPath(absolute));
  // A name that ends in a folder ("/", "/." or "/..") says so, as it did.
  const std::filesystem::path last = absolute.filename();
  if (opened != "/" && (last.empty() || last == "." || last == "..")) opened += platform::kSep;
  return opened;
}

}  // namespace kelm
