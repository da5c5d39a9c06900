#include "platform/links.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "platform/kept_names.h"
#include "platform/paths.h"

namespace kelm::platform {

namespace {

namespace fs = std::filesystem;

// Whether a symbolic link stands at path (relative: from the current folder).
bool LinkStandsAt(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The last name of a walked path ("" for "/" and "").
std::string_view LastNameOf(std::string_view walked) {
  const size_t slash = walked.rfind(kSep);
  return slash == std::string_view::npos ? walked : walked.substr(slash + 1);
}

void AppendName(std::string& walked, std::string_view name) {
  if (!walked.empty() && walked.back() != kSep) walked += kSep;
  walked += name;
}

// The folder that holds what walked names, as its text says: its last name
// taken away ("/" stays "/"); a relative path that has none left to take (""
// is the current folder) gets a "..".
std::string StepUpByText(std::string walked) {
  const std::string_view last = LastNameOf(walked);
  if (walked == "/") return walked;
  if (walked.empty() || last == "..") {
    AppendName(walked, "..");
    return walked;
  }
  const size_t slash = walked.rfind(kSep);
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string(1, kSep) : walked.substr(0, slash);
}

std::string WalkPath(std::string_view path, int& linksLeft, bool& whole);

// Where the chain of links at walked (a path WalkPath gave) leads, each link's text
// walked from the link's own folder; none for a link that cannot be read and
// for a chain (with the links its texts walk through) longer than linksLeft.
std::optional<std::string> ChainEnd(std::string at, int& linksLeft) {
  while (LinkStandsAt(at)) {
    if (linksLeft-- <= 0) return std::nullopt;
    std::error_code ec;
    const std::string text = FromFsPath(fs::read_symlink(FsPath(at), ec));
    if (ec || text.empty()) return std::nullopt;
    std::string from = text[0] == kSep ? std::string() : StepUpByText(at);
    AppendName(from, text);
    bool whole = true;
    at = WalkPath(from, linksLeft, whole);
    if (!whole) return std::nullopt;
  }
  return at;
}

// OpenedPath, with "" for a relative path of no names; whole turns false where
// a ".." is kept because the link before it leads nowhere a walk can tell.
std::string WalkPath(std::string_view path, int& linksLeft, bool& whole) {
  std::string walked = !path.empty() && path[0] == kSep ? std::string(1, kSep) : std::string();
  for (size_t start = 0; start < path.size();) {
    size_t end = path.find(kSep, start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name != "..") {
      AppendName(walked, name);
    } else if (!LinkStandsAt(walked)) {
      walked = StepUpByText(std::move(walked));
    } else if (const std::optional<std::string> target = ChainEnd(walked, linksLeft)) {
      walked = StepUpByText(*target);
    } else {
      whole = false;
      AppendName(walked, name);
    }
  }
  return walked;
}

}  // namespace

std::string OpenedPath(std::string_view path) {
  if (path.empty()) return {};
  int linksLeft = kMostLinksInAChain;
  bool whole = true;
  const std::string walked = WalkPath(path, linksLeft, whole);
  return walked.empty() ? std::string(".") : walked;
}

std::string OpenedPath(std::string_view folder, std::string_view name) {
  if (folder.empty() || (!name.empty() && name[0] == kSep)) return OpenedPath(name);
  std::string joined(folder);
  AppendName(joined, name);
  return OpenedPath(joined);
}

std::optional<std::string> FollowedLinks(const std::string& name) {
  std::string at = name;
  for (int hops = 0; hops <= kMostLinksInAChain; ++hops) {
    if (!LinkStandsAt(at)) return at;
    if (hops == kMostLinksInAChain) break;
    std::error_code ec;
    const fs::path text = fs::read_symlink(FsPath(at), ec);
    if (ec || text.empty()) return std::nullopt;
    at = OpenedPath(FromFsPath(FsPath(at).parent_path()), FromFsPath(text));
  }
  return std::nullopt;
}

std::optional<std::string> WrittenThrough(const std::string& name) {
  std::optional<std::string> end = FollowedLinks(name);
  if (end && IsKeptName(*end)) return name;
  return end;
}

std::string LinkedFile(const std::string& name) { return WrittenThrough(name).value_or(name); }

}  // namespace kelm::platform
