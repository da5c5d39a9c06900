#include "platform/links.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace kelm::platform {

namespace {

namespace fs = std::filesystem;

// Whether "folder/.." is folder's parent as its text says: folder is a plain
// folder (not a link, whose ".." is the parent of what it leads to) named by a
// last component of its own.
bool StepsUpByText(const fs::path& folder) {
  const fs::path last = folder.filename();
  if (last.empty() || last == "." || last == "..") return false;
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The place a link's text leads to, taken from the folder the link stands in.
fs::path FromFolder(fs::path folder, const fs::path& text) {
  if (text.is_absolute()) folder.clear();
  for (const fs::path& part : text) {
    if (part == ".") continue;
    if (part == ".." && folder == folder.root_path() && !folder.empty()) continue;  // "/.." is "/"
    if (part == ".." && StepsUpByText(folder)) {
      folder = folder.parent_path();
      continue;
    }
    folder /= part;
  }
  return folder;
}

}  // namespace

std::optional<std::string> FollowedLinks(const std::string& name) {
  fs::path at = FsPath(name);
  for (int hops = 0; hops <= kMostLinksInAChain; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return hops == 0 ? name : FromFsPath(at);
    if (hops == kMostLinksInAChain) break;
    const fs::path text = fs::read_symlink(at, ec);
    if (ec || text.empty()) return std::nullopt;
    at = FromFolder(at.parent_path(), text);
  }
  return std::nullopt;
}

std::string LinkedFile(const std::string& name) { return FollowedLinks(name).value_or(name); }

}  // namespace kelm::platform
