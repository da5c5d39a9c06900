// fsync of files and folders, and the renames between them.
#include "platform/file_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <map>

#include "platform/kept_names.h"
#include "platform/paths.h"

namespace kelm::platform {

namespace {

SyncTrace& Trace() {
  static SyncTrace trace;
  return trace;
}

void Tell(SyncStep step, const std::filesystem::path& path, const std::filesystem::path& to = {}) {
  if (Trace()) Trace()(step, path, to);
}

// A descriptor no file has.
constexpr int kNoFile = -1;

std::atomic<int>& FlushesBeforeFault() {
  static std::atomic<int> left{0};
  return left;
}

// Counts a flush of a file for the fault set for tests; true when it is to fail.
bool FlushFaultDue() {
  std::atomic<int>& left = FlushesBeforeFault();
  int now = left.load();
  while (now > 0 && !left.compare_exchange_weak(now, now - 1)) {
  }
  return now == 1;
}

// A path a NewNamesOnly scope holds: how many scopes hold it, and whether a
// writer found it taken since the newest of them began.
struct HeldName {
  int scopes = 0;
  bool lost = false;
};

std::map<std::string, HeldName>& NewNames() {
  static std::map<std::string, HeldName> names;
  return names;
}

}  // namespace

NewNamesOnly::NewNamesOnly(std::vector<std::string> paths) : paths_(std::move(paths)) {
  for (const std::string& path : paths_) {
    if (path.empty()) continue;
    HeldName& held = NewNames()[FsPath(path).native()];
    ++held.scopes;
    held.lost = false;
  }
}

NewNamesOnly::~NewNamesOnly() {
  for (const std::string& path : paths_) {
    if (path.empty()) continue;
    const auto at = NewNames().find(FsPath(path).native());
    if (at != NewNames().end() && --at->second.scopes <= 0) NewNames().erase(at);
  }
}

bool NewNamesOnly::Holds(const std::filesystem::path& path) { return NewNames().contains(path.native()); }

bool NewNamesOnly::Lost(const std::string& path) {
  const auto at = NewNames().find(FsPath(path).native());
  return at != NewNames().end() && at->second.lost;
}

void NewNamesOnly::NoteTaken(const std::filesystem::path& path) {
  const auto at = NewNames().find(path.native());
  if (at != NewNames().end()) at->second.lost = true;
}

bool SyncFile(const std::string& path) {
  // A pipe at the name opens without waiting for a writer (and cannot be flushed).
  const int fd = ::open(FsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = SyncOpenFile(fd, FsPath(path));
  return ::close(fd) == 0 && synced;
}

bool SyncOpenFile(int fd, const std::filesystem::path& path) {
  Tell(SyncStep::File, path);
  // The fault of the tests flushes a descriptor that no file has, so that the
  // real flush fails and its result is what tells the failure, as the disk's
  // EIO.
  const bool fault = FlushFaultDue();
  if (::fsync(fault ? kNoFile : fd) == 0) return true;
  if (fault) errno = EIO;
  return false;
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  if (NewNamesOnly::Holds(to) || IsKeptName(to.native())) {
    if (RenameToNewName(from, to, ec)) return true;
    if (ec == std::errc::file_exists) NewNamesOnly::NoteTaken(to);
    return false;
  }
  Tell(SyncStep::Rename, from, to);
  std::filesystem::rename(from, to, ec);
  return !ec;
}

bool RenameToNewName(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec) {
  Tell(SyncStep::Rename, from, to);
  ec.clear();
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // A file system that cannot refuse to replace: a name taken is passed over all the same.
  if (errno == EINVAL || errno == ENOSYS) {
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
      ec = std::make_error_code(std::errc::file_exists);
      return false;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
  }
  ec.assign(errno, std::generic_category());
  return false;
}

void SyncFolder(const std::filesystem::path& folder) {
  Tell(SyncStep::Folder, folder);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void SetSyncTraceForTests(SyncTrace trace) { Trace() = std::move(trace); }

void SetSyncFaultForTests(int n) { FlushesBeforeFault() = n > 0 ? n : 0; }

}  // namespace kelm::platform
