// Temporary names beside a file, and the cleanup of those left by ended processes.
#include "platform/temporary_names.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/file_sync.h"
#include "platform/paths.h"

namespace kelm::platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryPrefix = ".~";
constexpr std::string_view kWrittenTag = ".new";
constexpr std::string_view kSetAsideTag = ".old";
// An earlier version's atomic write: NAME followed by this and the process number.
constexpr std::string_view kEarlierWriteTag = ".~kelm";
// The most digits a process number or N may have.
constexpr size_t kMostDigits = 9;

std::atomic<int>& WritersAlive() {
  static std::atomic<int> writers = 0;
  return writers;
}

// A decimal number of 1 to kMostDigits digits; nothing for anything else.
std::optional<int64_t> TemporaryNameNumber(std::string_view text) {
  if (text.empty() || text.size() > kMostDigits) return std::nullopt;
  int64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool IsPlainTargetName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::optional<TemporaryName> ParseEarlierWriteName(std::string_view name) {
  const size_t tag = name.rfind(kEarlierWriteTag);
  if (tag == std::string_view::npos) return std::nullopt;
  const std::optional<int64_t> pid = TemporaryNameNumber(name.substr(tag + kEarlierWriteTag.size()));
  const std::string_view target = name.substr(0, tag);
  if (!pid || *pid <= 0 || !IsPlainTargetName(target)) return std::nullopt;
  return TemporaryName{std::string(target), *pid, TemporaryKind::Written};
}

// Whether the process that made a temporary may still be writing it.
bool WriterMayBeAtWork(int64_t pid) {
  if (pid == ::getpid()) return WritersAlive() > 0;
  return ProcessMayBeRunning(pid);
}

}  // namespace

std::string TemporaryPath(const std::string& target, TemporaryKind kind, int n) {
  const size_t slash = target.rfind(kSep);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string path = target.substr(0, nameStart);
  path += kTemporaryPrefix;
  path.append(target, nameStart);
  path += "." + std::to_string(::getpid()) + "." + std::to_string(n);
  path += kind == TemporaryKind::SetAside ? kSetAsideTag : kWrittenTag;
  return path;
}

std::string FreeTemporaryPath(const std::string& target, TemporaryKind kind) {
  std::error_code ec;
  for (int n = 0;; ++n) {
    std::string candidate = TemporaryPath(target, kind, n);
    if (!fs::exists(fs::symlink_status(FsPath(candidate), ec))) return candidate;
  }
}

std::optional<TemporaryName> ParseTemporaryName(std::string_view name) {
  TemporaryKind kind = TemporaryKind::Written;
  if (name.ends_with(kSetAsideTag))
    kind = TemporaryKind::SetAside;
  else if (!name.ends_with(kWrittenTag))
    return ParseEarlierWriteName(name);
  if (!name.starts_with(kTemporaryPrefix) || name.size() <= kTemporaryPrefix.size() + kWrittenTag.size())
    return std::nullopt;
  // NAME.PID.N
  const std::string_view middle =
      name.substr(kTemporaryPrefix.size(), name.size() - kTemporaryPrefix.size() - kWrittenTag.size());
  const size_t dotN = middle.rfind('.');
  if (dotN == std::string_view::npos || dotN == 0 || !TemporaryNameNumber(middle.substr(dotN + 1)))
    return std::nullopt;
  const size_t dotPid = middle.rfind('.', dotN - 1);
  if (dotPid == std::string_view::npos) return std::nullopt;
  const std::optional<int64_t> pid = TemporaryNameNumber(middle.substr(dotPid + 1, dotN - dotPid - 1));
  const std::string_view target = middle.substr(0, dotPid);
  if (!pid || *pid <= 0 || !IsPlainTargetName(target)) return std::nullopt;
  return TemporaryName{std::string(target), *pid, kind};
}

TemporaryWriting::TemporaryWriting() { ++WritersAlive(); }

TemporaryWriting::~TemporaryWriting() { --WritersAlive(); }

TemporaryCleanup RemoveTemporaries(const std::string& folder) {
  TemporaryCleanup result;
  const std::string base = folder.empty() ? std::string(".") : folder;
  const auto inFolder = [&](const std::string& name) {
    return base.back() == kSep ? base + name : base + kSep + name;
  };
  std::vector<std::pair<std::string, std::string>> copies;  // file, copy
  std::vector<std::string> leftovers;
  std::error_code ec;
  for (fs::directory_iterator it(FsPath(base), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = FromFsPath(it->path().filename());
    const std::optional<TemporaryName> temporary = ParseTemporaryName(name);
    if (!temporary || WriterMayBeAtWork(temporary->pid)) continue;
    // A writer leaves a file; a set-aside copy may also be a link that was an output's name.
    std::error_code typeError;
    const fs::file_status status = it->symlink_status(typeError);
    const bool setAside = temporary->kind == TemporaryKind::SetAside;
    if (typeError || !(fs::is_regular_file(status) || (setAside && fs::is_symlink(status)))) continue;
    if (setAside)
      copies.emplace_back(inFolder(temporary->target), inFolder(name));
    else
      leftovers.push_back(inFolder(name));
  }
  // Copies first, in name order: a file set aside and never replaced comes back
  // before anything goes.
  std::sort(copies.begin(), copies.end());
  for (const auto& [original, copy] : copies) {
    if (fs::exists(fs::symlink_status(FsPath(original), ec))) {
      leftovers.push_back(copy);
    } else if (RenameFile(FsPath(copy), FsPath(original), ec)) {
      result.restored.push_back(original);
    } else if (result.notRestored.empty()) {
      result.notRestored = original;
      result.copy = copy;
    }
  }
  for (const std::string& f : leftovers) fs::remove(FsPath(f), ec);
  if (!copies.empty() || !leftovers.empty()) SyncFolder(FsPath(base));
  return result;
}

}  // namespace kelm::platform
