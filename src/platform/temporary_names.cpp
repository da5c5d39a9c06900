// Temporary names beside a file, and the cleanup of those left by ended processes.
#include "platform/temporary_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
constexpr int kMostNumbers = 999'999'999;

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

// A temporary path and the long form's folder that holds it (empty for the
// usual form).
struct MadePath {
  std::string path, holder;
};

MadePath MakePath(const std::string& target, TemporaryKind kind, int n, int64_t pid) {
  const size_t slash = target.rfind(kSep);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = target.substr(0, nameStart);
  const std::string_view name = std::string_view(target).substr(nameStart);
  const std::string numbers = "." + std::to_string(pid) + "." + std::to_string(n);
  const std::string_view tag = kind == TemporaryKind::SetAside ? kSetAsideTag : kWrittenTag;
  std::string path = folder;
  path += kTemporaryPrefix;
  if (kTemporaryPrefix.size() + name.size() + numbers.size() + tag.size() <= NameLimit(folder)) {
    path += name;
    path += numbers;
    path += tag;
    return {path, {}};
  }
  path += numbers;
  path += tag;
  MadePath made{path, path};
  made.path += kSep;
  made.path += name;
  return made;
}

// The long form's folder that holds a temporary path of this process; empty
// for the usual form. (A usual form's path inside a folder of that name is
// taken for a long form's: only an empty folder is ever removed.)
std::string HolderOf(const std::string& temporary) {
  const size_t slash = temporary.rfind(kSep);
  if (slash == std::string::npos || slash == 0) return {};
  const size_t start = temporary.rfind(kSep, slash - 1);
  const std::string holder = temporary.substr(0, slash);
  const std::optional<TemporaryName> parts =
      ParseTemporaryName(std::string_view(holder).substr(start == std::string::npos ? 0 : start + 1));
  return parts && parts->form == TemporaryForm::Holder && parts->pid == ::getpid() ? holder : std::string();
}

// Makes the long form's folder of a temporary path (nothing for the usual
// form); false with errno set when it cannot be made.
bool MakeHolder(const std::string& holder) { return holder.empty() || ::mkdir(holder.c_str(), 0700) == 0; }

void RemoveHolder(const std::string& holder) {
  if (!holder.empty()) ::rmdir(holder.c_str());
}

// The name of the one entry of the long form's folder ("" when it holds none);
// nothing when it holds more or cannot be read.
std::optional<std::string> OnlyEntry(const std::string& holder) {
  std::error_code ec;
  std::optional<std::string> only = "";
  int count = 0;
  for (fs::directory_iterator it(FsPath(holder), ec), end; !ec && it != end; it.increment(ec)) {
    if (++count > 1) return std::nullopt;
    only = FromFsPath(it->path().filename());
  }
  if (ec) return std::nullopt;
  return only;
}

// Whether the process that made a temporary may still be writing it.
bool WriterMayBeAtWork(int64_t pid) {
  if (pid == ::getpid()) return WritersAlive() > 0;
  return ProcessMayBeRunning(pid);
}

}  // namespace

std::string TemporaryPath(const std::string& target, TemporaryKind kind, int n) {
  return TemporaryPathOf(target, kind, n, ::getpid());
}

std::string TemporaryPathOf(const std::string& target, TemporaryKind kind, int n, int64_t pid) {
  return MakePath(target, kind, n, pid).path;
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
  if (!pid || *pid <= 0) return std::nullopt;
  if (target.empty()) return TemporaryName{"", *pid, kind, TemporaryForm::Holder};
  if (!IsPlainTargetName(target)) return std::nullopt;
  return TemporaryName{std::string(target), *pid, kind};
}

TemporaryFile::TemporaryFile(const std::string& target) : error_(EEXIST) {
  for (int n = 0; n <= kMostNumbers; ++n) {
    const MadePath made = MakePath(target, TemporaryKind::Written, n, ::getpid());
    if (!MakeHolder(made.holder)) {
      if (errno == EEXIST) continue;
      error_ = errno;
      return;
    }
    const int fd = ::open(made.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
      error_ = 0;
      path_ = made.path;
      holder_ = made.holder;
      fd_ = fd;
      device_ = st.st_dev;
      inode_ = st.st_ino;
      return;
    }
    error_ = errno;
    if (fd >= 0) {
      ::close(fd);
      ::unlink(made.path.c_str());
    }
    RemoveHolder(made.holder);
    if (error_ != EEXIST) return;
  }
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, {})),
      holder_(std::exchange(other.holder_, {})),
      fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      device_(other.device_),
      inode_(other.inode_) {}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::exchange(other.path_, {});
    holder_ = std::exchange(other.holder_, {});
    fd_ = std::exchange(other.fd_, -1);
    error_ = other.error_;
    device_ = other.device_;
    inode_ = other.inode_;
  }
  return *this;
}

TemporaryFile::~TemporaryFile() { Release(); }

void TemporaryFile::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (path_.empty()) return;
  if (Stands()) ::unlink(path_.c_str());
  RemoveHolder(holder_);
  path_.clear();
  holder_.clear();
}

int TemporaryFile::TakeFd() { return std::exchange(fd_, -1); }

bool TemporaryFile::Stands() const {
  struct stat st {};
  return !path_.empty() && ::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device_ &&
         st.st_ino == inode_;
}

bool SetAsideFile(const std::string& file, std::string& copy, std::error_code& ec) {
  for (int n = 0; n <= kMostNumbers; ++n) {
    const MadePath made = MakePath(file, TemporaryKind::SetAside, n, ::getpid());
    if (!MakeHolder(made.holder)) {
      if (errno == EEXIST) continue;
      ec.assign(errno, std::generic_category());
      return false;
    }
    if (RenameToNewName(FsPath(file), FsPath(made.path), ec)) {
      copy = made.path;
      return true;
    }
    RemoveHolder(made.holder);
    if (ec != std::errc::file_exists) return false;
  }
  ec = std::make_error_code(std::errc::file_exists);
  return false;
}

bool RenameTemporary(const std::string& temporary, const std::string& target, std::error_code& ec) {
  if (!RenameFile(FsPath(temporary), FsPath(target), ec)) return false;
  RemoveHolder(HolderOf(temporary));
  return true;
}

void RemoveTemporary(const std::string& temporary) {
  ::unlink(temporary.c_str());
  RemoveHolder(HolderOf(temporary));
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
  std::vector<std::string> holders;  // the long form's folders, which go once empty
  std::error_code ec;
  for (fs::directory_iterator it(FsPath(base), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = FromFsPath(it->path().filename());
    const std::optional<TemporaryName> temporary = ParseTemporaryName(name);
    if (!temporary || WriterMayBeAtWork(temporary->pid)) continue;
    std::string target = temporary->target;
    std::string path = inFolder(name);
    std::string holder;
    std::error_code typeError;
    fs::file_status status = it->symlink_status(typeError);
    if (temporary->form == TemporaryForm::Holder) {
      // The long form: its one entry is the file, its name the target's.
      if (typeError || !fs::is_directory(status)) continue;
      const std::optional<std::string> entry = OnlyEntry(path);
      if (!entry) continue;
      if (entry->empty()) {
        holders.push_back(path);
        continue;
      }
      holder = path;
      target = *entry;
      path = holder + kSep + target;
      status = fs::symlink_status(FsPath(path), typeError);
    }
    // A writer leaves a file; a set-aside copy may also be a link that was an output's name.
    const bool setAside = temporary->kind == TemporaryKind::SetAside;
    if (typeError || !(fs::is_regular_file(status) || (setAside && fs::is_symlink(status)))) continue;
    if (!holder.empty()) holders.push_back(holder);
    if (setAside)
      copies.emplace_back(inFolder(target), path);
    else
      leftovers.push_back(path);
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
  for (const std::string& h : holders) ::rmdir(h.c_str());
  if (!copies.empty() || !leftovers.empty() || !holders.empty()) SyncFolder(FsPath(base));
  return result;
}

}  // namespace kelm::platform
