#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <QFile>
#include <QString>

#include "platform/cp1252.h"
#include "platform/file_sync.h"
#include "platform/kept_names.h"
#include "platform/links.h"
#include "platform/temporary_names.h"

namespace fs = std::filesystem;

namespace kelm::platform {

fs::path FsPath(std::string_view path) { return fs::path(std::string(path)); }

std::string FromFsPath(const fs::path& p) { return p.native(); }

bool IsUtf8(std::string_view bytes) {
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t more = 0;
    char32_t cp = 0, least = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1, cp = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2, cp = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3, cp = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (n - i - 1 < more) return false;
    for (size_t k = 1; k <= more; ++k) {
      const auto t = static_cast<unsigned char>(bytes[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    // No overlong form, no surrogate, nothing beyond the last code point.
    if (cp < least || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    i += more + 1;
  }
  return true;
}

std::string PathText(std::string_view path) {
  return IsUtf8(path) ? cp1252::FromUtf8(path) : std::string(path);
}

QString PathToQString(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromQString(const QString& text) { return QFile::encodeName(text).toStdString(); }

std::string StoredPath(std::string_view path) {
  if (IsUtf8(path)) return std::string(path);
  std::error_code ec;
  if (fs::exists(fs::symlink_status(FsPath(path), ec))) return std::string(path);
  return cp1252::ToUtf8(path);
}

std::string ProgramFolder() {
  if (const char* env = std::getenv("KELM_PROGRAM_FOLDER"); env && *env) {
    std::string f = env;
    while (f.size() > 1 && f.back() == kSep) f.pop_back();
    return f;
  }
  static const std::string exeFolder = [] {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return FromFsPath(fs::current_path(ec));
    return FromFsPath(exe.parent_path());
  }();
  return exeFolder;
}

std::string ProgramFile(std::string_view name) {
  std::string f = ProgramFolder();
  if (f.empty() || f.back() != kSep) f += kSep;
  f += name;
  return f;
}

std::string TempFolder() {
  std::string t;
  if (const char* env = std::getenv("TMPDIR"); env && *env) t = env;
  if (t.empty()) t = "/tmp";
  while (t.size() > 1 && t.back() == kSep) t.pop_back();
  return t;
}

std::string CurrentFolder() {
  std::error_code ec;
  return FromFsPath(fs::current_path(ec));
}

bool SetCurrentFolder(const std::string& folder) {
  std::error_code ec;
  fs::current_path(FsPath(folder), ec);
  return !ec;
}

namespace {

// A name of the file system as text: UTF-8, or else 1252.
QString NameAsText(std::string_view name) {
  return IsUtf8(name) ? QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) : cp1252::ToQString(name);
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
  return NameAsText(a).compare(NameAsText(b), Qt::CaseInsensitive) == 0;
}

std::string ResolveVBPath(std::string_view vbPath, std::string_view baseFolder) {
  std::string p(vbPath);
  for (auto& c : p)
    if (c == '\\') c = kSep;
  // A drive prefix ("C:") has no meaning here; the rest is taken from the root.
  if (p.size() >= 2 && p[1] == ':' && cp1252::IsAlpha(static_cast<unsigned char>(p[0]))) p.erase(0, 2);
  return ResolvePathNoCase(cp1252::ToUtf8(p), baseFolder);
}

std::string ResolvePathNoCase(std::string_view path, std::string_view baseFolder) {
  const std::string p(path);
  std::string resolved;
  if (!p.empty() && p[0] == kSep) {
    resolved = "/";
  } else {
    resolved = std::string(baseFolder);
    if (resolved.empty()) resolved = CurrentFolder();
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = p.find(kSep, start);
    if (end == std::string::npos) end = p.size();
    if (end > start) parts.emplace_back(p.substr(start, end - start));
    start = end + 1;
  }
  bool missing = false;
  for (const auto& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      // Out of the folder a link leads to, as the system steps out of it.
      resolved = OpenedPath(resolved, part);
      continue;
    }
    std::string candidate = resolved;
    if (candidate.empty() || candidate.back() != kSep) candidate += kSep;
    std::string name = part;
    if (!missing) {
      std::error_code ec;
      if (!fs::exists(FsPath(candidate + part), ec)) {
        bool found = false;
        for (fs::directory_iterator it(FsPath(resolved.empty() ? "/" : resolved), ec), endIt; !ec && it != endIt;
             it.increment(ec)) {
          std::string entry = FromFsPath(it->path().filename());
          if (SameFileName(entry, part)) {
            name = entry;
            found = true;
            break;
          }
        }
        if (!found) missing = true;
      }
    }
    resolved = candidate + name;
  }
  return resolved;
}

namespace {

bool Fail(std::string* error, int errorNumber) {
  if (error) *error = FileErrorText(errorNumber);
  return false;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

size_t NameLimit(const std::string& folder) {
  // The limit of a file system that does not tell its own.
  constexpr long kUsualLimit = 255;
  const long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return static_cast<size_t>(limit > 0 ? limit : kUsualLimit);
}

std::string SuffixedPath(const std::string& path, std::string_view suffix) {
  const size_t slash = path.rfind(kSep);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::string folder = path.substr(0, nameStart);
  const size_t most = NameLimit(folder);
  const std::string_view name = std::string_view(path).substr(nameStart);
  if (name.size() + suffix.size() <= most) return path + std::string(suffix);
  // FNV-1a of the whole name keeps names that share their beginning apart.
  uint64_t hash = 14695981039346656037ull;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  const std::string tail = std::string("~") + digits + std::string(suffix);
  size_t keep = most > tail.size() ? std::min(name.size(), most - tail.size()) : 0;
  // A multi-byte character is kept whole or not at all.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return folder + std::string(name.substr(0, keep)) + tail;
}

bool AtomicWriteFile(const std::string& path, std::string_view bytes, std::string* error, LinkAtName link) {
  fs::path target = FsPath(path);
  if (link == LinkAtName::Follow) {
    // The file the links at the name lead to is replaced in its own folder
    // (the link itself, where they lead to a kept file).
    const std::optional<std::string> linked = WrittenThrough(path);
    if (!linked) return Fail(error, ELOOP);
    target = FsPath(*linked);
  }
  // What stands at the name itself: a link left there is replaced, not followed.
  struct stat st {};
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  // A name that takes a file only where nothing stands keeps what stands there.
  if (exists && (NewNamesOnly::Holds(target) || IsKeptName(target.native()))) {
    NewNamesOnly::NoteTaken(target);
    return Fail(error, EEXIST);
  }
  if (exists && S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  // A file without its owner's write permission is read-only, for every user.
  if (exists && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return Fail(error, EACCES);
  // The new contents stand under a temporary name of their own until they take
  // the target's name; the cleanup leaves them alone while this process writes.
  const TemporaryWriting writing;
  TemporaryFile created(FromFsPath(target));
  if (!created.Created()) return Fail(error, created.Error());
  const fs::path tmp = FsPath(created.Path());
  const int fd = created.TakeFd();
  // Keep the permissions of the file being replaced (a link has none of its
  // own). The new file reaches the disk before it takes the name, and the
  // rename before the call returns.
  if (exists && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  bool ok = WriteAll(fd, bytes) && SyncOpenFile(fd, tmp);
  int e = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  std::error_code renamed;
  if (ok && !RenameFile(tmp, target, renamed)) {
    ok = false;
    e = renamed.value();
  }
  if (!ok) return Fail(error, e);  // the temporary goes with created
  SyncFolder(target.parent_path());
  return true;
}

bool ProcessMayBeRunning(int64_t pid) {
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
  // A process of another user runs too, though this one may not signal it.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

namespace {

// The append fault of the tests: appends left before it strikes (0 none), and
// whether it has struck.
int gAppendsBeforeFault = 0;
bool gAppendFaultStruck = false;

}  // namespace

void SetAppendFaultForTests(int n) {
  gAppendsBeforeFault = n > 0 ? n : 0;
  gAppendFaultStruck = false;
}

bool AppendToFile(const std::string& path, std::string_view bytes, LinkAtName link, std::string* error) {
  if (gAppendsBeforeFault > 0 && --gAppendsBeforeFault == 0) gAppendFaultStruck = true;
  if (gAppendFaultStruck) return Fail(error, ENOSPC);
  const fs::path file = FsPath(path);
  // Links that lead to a kept file are no way to it: the link at the name is replaced.
  if (link == LinkAtName::Follow && WrittenThrough(path) != FollowedLinks(path)) link = LinkAtName::Replace;
  if (KeptNameTaken(path)) return Fail(error, EEXIST);
  struct stat st {};
  const bool exists = (link == LinkAtName::Follow ? ::stat(file.c_str(), &st) : ::lstat(file.c_str(), &st)) == 0;
  // A file without its owner's write permission is read-only, for every user.
  if (exists && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return Fail(error, EACCES);
  if (exists && S_ISLNK(st.st_mode)) return AtomicWriteFile(path, bytes, error);
  if (exists && S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) return Fail(error, kNotAPlainFile);
  if (exists && st.st_nlink > 1 && link == LinkAtName::Replace) {
    std::string kept;
    int e = 0;
    if (!ReadWholeFile(path, kept, LinkAtName::Replace, &e)) return Fail(error, e);
    return AtomicWriteFile(path, kept.append(bytes), error);
  }
  // A link that stands at the name by now is not followed, and a pipe made
  // there by now neither blocks the open nor is written.
  const int noFollow = link == LinkAtName::Replace ? O_NOFOLLOW : 0;
  int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | noFollow, 0666);
  if (fd < 0) return Fail(error, errno);
  if (struct stat opened {}; ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return Fail(error, kNotAPlainFile);
  }
  errno = 0;
  const bool written = WriteAll(fd, bytes);
  const int e = errno != 0 ? errno : EIO;
  if (::close(fd) != 0) return Fail(error, errno);
  return written || Fail(error, e);
}

std::string FileErrorText(int error) {
  if (error == kNotAPlainFile) return "Not a plain file";
  return std::strerror(error);
}

namespace {

// Keeps the descriptor only when it is a plain file, whose status st (when
// given) gets; -1 with error set otherwise (the descriptor closed).
int KeepPlainFile(int fd, int& error, struct stat* st = nullptr) {
  struct stat own {};
  if (!st) st = &own;
  if (::fstat(fd, st) != 0) {
    error = errno;
  } else if (S_ISDIR(st->st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st->st_mode)) {
    error = kNotAPlainFile;
  } else {
    // Reads and writes of a plain file wait for the disk, as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

// Reads from fd until its end, or until most bytes are read.
bool ReadAll(int fd, size_t most, std::string& bytes, int& error) {
  bytes.clear();
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    bytes.reserve(std::min(most, static_cast<size_t>(st.st_size)));
  char buffer[1 << 16];
  while (bytes.size() < most) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, most - bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return false;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

bool ReadPlainFile(const std::string& path, size_t most, std::string& bytes, LinkAtName link, int* error) {
  int reason = 0;
  const int fd = OpenPlainFile(path, link, reason);
  bool read = fd >= 0 && ReadAll(fd, most, bytes, reason);
  if (fd >= 0 && ::close(fd) != 0 && read) {
    read = false;
    reason = errno;
  }
  if (!read) bytes.clear();
  if (!read && error) *error = reason;
  return read;
}

}  // namespace

int OpenPlainFile(const std::string& path, LinkAtName link, int& error) {
  const int noFollow = link == LinkAtName::Replace ? O_NOFOLLOW : 0;
  const int fd = ::open(FsPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow);
  if (fd >= 0) return KeepPlainFile(fd, error);
  // A socket refuses to be opened as a file.
  error = errno == ENXIO ? kNotAPlainFile : errno;
  // O_NOFOLLOW refuses a link at the name: at a name the program derives, it is no file.
  struct stat st {};
  if (error == ELOOP && noFollow && ::lstat(FsPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) error = ENOENT;
  return -1;
}

int ReadError(const std::string& path, LinkAtName link) {
  struct stat st {};
  const fs::path file = FsPath(path);
  if ((link == LinkAtName::Replace ? ::lstat(file.c_str(), &st) : ::stat(file.c_str(), &st)) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return ENOENT;  // a link at a name the program derives is no file
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return kNotAPlainFile;
  int error = 0;
  const int fd = OpenPlainFile(path, link, error);
  if (fd < 0) return error;
  ::close(fd);
  return 0;
}

bool NothingAtName(int error) { return error == ENOENT || error == ENOTDIR; }

bool SomethingAtName(const std::string& path, LinkAtName link) { return !NothingAtName(ReadError(path, link)); }

bool NameTaken(const std::string& path) {
  struct stat st {};
  return ::lstat(FsPath(path).c_str(), &st) == 0 || !NothingAtName(errno);
}

int OpenPlainFileToWrite(const std::string& path, WriteOpen how, int& error) {
  // A kept file is never written into, by whatever name it is reached.
  if (const std::optional<std::string> end = FollowedLinks(path); end && KeptNameTaken(*end)) {
    error = EEXIST;
    return -1;
  }
  int flags = O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  flags |= how == WriteOpen::Update ? O_RDWR : O_WRONLY;
  if (how == WriteOpen::Append) flags |= O_APPEND;
  const int fd = ::open(FsPath(path).c_str(), flags, 0666);
  if (fd < 0) {
    // A pipe that nobody reads refuses a writer that will not wait.
    error = errno == ENXIO ? kNotAPlainFile : errno;
    return -1;
  }
  struct stat st {};
  if (KeepPlainFile(fd, error, &st) < 0) return -1;
  // A file without its owner's write permission is read-only, for every user.
  if (!(st.st_mode & S_IWUSR)) {
    error = EACCES;
    ::close(fd);
    return -1;
  }
  if (how == WriteOpen::Truncate && ::ftruncate(fd, 0) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteFileInPlace(const std::string& path, std::string_view bytes, std::string* error) {
  int reason = 0;
  const int fd = OpenPlainFileToWrite(path, WriteOpen::Truncate, reason);
  if (fd < 0) return Fail(error, reason);
  errno = 0;
  const bool written = WriteAll(fd, bytes);
  reason = errno != 0 ? errno : EIO;
  if (::close(fd) != 0) return Fail(error, errno);
  return written || Fail(error, reason);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, LinkAtName link, int* error) {
  return ReadPlainFile(path, std::string::npos, bytes, link, error);
}

bool ReadFileStart(const std::string& path, size_t most, std::string& bytes, int* error, LinkAtName link) {
  return ReadPlainFile(path, most, bytes, link, error);
}

FileStamp Stamp(const std::string& path, LinkAtName link) {
  FileStamp s;
  struct stat st {};
  const int got = link == LinkAtName::Replace ? ::lstat(FsPath(path).c_str(), &st) : ::stat(FsPath(path).c_str(), &st);
  if (got != 0 || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode)) return s;
  s.exists = true;
  s.size = st.st_size;
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

}  // namespace kelm::platform
