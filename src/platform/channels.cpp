#include "platform/channels.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/paths.h"

namespace kelm::platform {
namespace {

struct Channel {
  std::FILE* f = nullptr;
  std::string path;
  FileMode mode = FileMode::Input;
  std::vector<char> buffer;
  std::string text;    // what a text channel reads
  bool inText = false;  // a text channel
};

std::vector<Channel>& Table() {
  static std::vector<Channel> t(kMaxChannels + 1);
  return t;
}

// The write fault of the tests: writes left before it strikes (0 none), and
// whether it has struck.
int gWritesBeforeFault = 0;
bool gFaultStruck = false;
bool gCloseFault = false;

void CheckWriteFault() {
  if (gWritesBeforeFault > 0 && --gWritesBeforeFault == 0) gFaultStruck = true;
  if (gFaultStruck) Raise(err::kDiskFull);
}

Channel& Get(int number) {
  if (number < 1 || number > kMaxChannels || !Table()[static_cast<size_t>(number)].f) Raise(err::kBadFileNameOrNumber);
  return Table()[static_cast<size_t>(number)];
}

[[noreturn]] void RaiseForErrno(int e, const std::string& path) {
  switch (e) {
    case ENOENT: {
      // A missing folder is "path not found"; a missing file "file not found".
      std::error_code ec;
      auto parent = FsPath(path).parent_path();
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) Raise(err::kPathNotFound);
      Raise(err::kFileNotFound);
    }
    case ENOTDIR: Raise(err::kPathNotFound);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: Raise(err::kPathFileAccess);
    case ENOSPC: Raise(err::kDiskFull);
    case EMFILE:
    case ENFILE: Raise(err::kTooManyFiles);
    case ENAMETOOLONG: Raise(err::kBadFileNameOrNumber);
    default: Raise(err::kPathFileAccess);
  }
}

}  // namespace

int FreeFile() {
  for (int i = 1; i <= kMaxChannels; ++i)
    if (!Table()[static_cast<size_t>(i)].f) return i;
  Raise(err::kTooManyFiles);
}

void OpenChannel(int number, const std::string& path, FileMode mode, FileAccess access) {
  if (number < 1 || number > kMaxChannels) Raise(err::kBadFileNameOrNumber);
  Channel& c = Table()[static_cast<size_t>(number)];
  if (c.f) Raise(err::kFileAlreadyOpen);
  if (path.empty()) Raise(err::kBadFileNameOrNumber);
  auto fsPath = FsPath(path);
  struct stat st {};
  bool exists = ::stat(fsPath.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) Raise(err::kPathFileAccess);
  // A file without its owner's write permission is read-only, for every user.
  bool writes = mode == FileMode::Output || mode == FileMode::Append ||
                ((mode == FileMode::Binary || mode == FileMode::Random) && access != FileAccess::Read);
  if (exists && writes && !(st.st_mode & S_IWUSR)) Raise(err::kPathFileAccess);
  const char* how = "rb";
  switch (mode) {
    case FileMode::Input: how = "rb"; break;
    case FileMode::Output: how = "wb"; break;
    case FileMode::Append: how = "ab"; break;
    case FileMode::Binary:
    case FileMode::Random:
      if (access == FileAccess::Read) how = "rb";
      else how = exists ? "r+b" : "w+b";
      break;
  }
  errno = 0;
  std::FILE* f = std::fopen(fsPath.c_str(), how);
  if (!f) RaiseForErrno(errno, path);
  c.f = f;
  c.path = path;
  c.mode = mode;
  c.buffer.assign(1 << 16, 0);
  std::setvbuf(f, c.buffer.data(), _IOFBF, c.buffer.size());
}

void OpenTextChannel(int number, const std::string& path, std::string text, FileMode mode) {
  if (number < 1 || number > kMaxChannels) Raise(err::kBadFileNameOrNumber);
  if (mode != FileMode::Input && mode != FileMode::Binary) Raise(err::kInvalidCall);
  Channel& c = Table()[static_cast<size_t>(number)];
  if (c.f) Raise(err::kFileAlreadyOpen);
  c.text = std::move(text);
  errno = 0;
  std::FILE* f = ::fmemopen(c.text.data(), c.text.size(), "rb");
  if (!f) {
    c.text.clear();
    RaiseForErrno(errno, path);
  }
  c.f = f;
  c.path = path;
  c.mode = mode;
  c.inText = true;
}

bool CloseChannel(int number) {
  if (number < 1 || number > kMaxChannels) return true;
  Channel& c = Table()[static_cast<size_t>(number)];
  if (!c.f) return true;
  const bool wrote = c.mode != FileMode::Input;
  bool ok = !wrote || (std::fflush(c.f) == 0 && !std::ferror(c.f) && !gFaultStruck && !gCloseFault);
  ok = std::fclose(c.f) == 0 && ok;
  c.f = nullptr;
  c.path.clear();
  c.buffer.clear();
  c.buffer.shrink_to_fit();
  c.text.clear();
  c.text.shrink_to_fit();
  c.inText = false;
  return ok || !wrote;
}

void SetChannelWriteFaultForTests(int n) {
  gWritesBeforeFault = n > 0 ? n : 0;
  gFaultStruck = false;
  gCloseFault = n < 0;
}

void CloseAllChannels() {
  for (int i = 1; i <= kMaxChannels; ++i) CloseChannel(i);
}

bool IsChannelOpen(int number) {
  return number >= 1 && number <= kMaxChannels && Table()[static_cast<size_t>(number)].f != nullptr;
}

std::string ChannelPath(int number) { return IsChannelOpen(number) ? Table()[static_cast<size_t>(number)].path : ""; }

bool LineInput(int number, std::string& line) {
  Channel& c = Get(number);
  line.clear();
  int ch = std::getc(c.f);
  if (ch == EOF) return false;
  while (ch != EOF) {
    if (ch == '\n') break;
    if (ch == '\r') {
      int next = std::getc(c.f);
      if (next != '\n' && next != EOF) std::ungetc(next, c.f);
      break;
    }
    line.push_back(static_cast<char>(ch));
    ch = std::getc(c.f);
  }
  return true;
}

bool Eof(int number) {
  Channel& c = Get(number);
  int ch = std::getc(c.f);
  if (ch == EOF) return true;
  std::ungetc(ch, c.f);
  return false;
}

void Print(int number, std::string_view text) {
  Channel& c = Get(number);
  if (c.mode == FileMode::Input || c.inText) Raise(err::kBadFileMode);
  CheckWriteFault();
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), c.f) != text.size()) Raise(err::kDeviceIO);
}

void PrintLine(int number, std::string_view text) {
  Print(number, text);
  Print(number, "\r\n");
}

size_t GetBytes(int number, void* buffer, size_t count) {
  Channel& c = Get(number);
  return std::fread(buffer, 1, count, c.f);
}

void PutBytes(int number, const void* buffer, size_t count) {
  Channel& c = Get(number);
  if (c.mode == FileMode::Input || c.inText) Raise(err::kBadFileMode);
  CheckWriteFault();
  if (count && std::fwrite(buffer, 1, count, c.f) != count) Raise(err::kDeviceIO);
}

int64_t Lof(int number) {
  Channel& c = Get(number);
  if (c.inText) return static_cast<int64_t>(c.text.size());
  std::fflush(c.f);
  struct stat st {};
  if (::fstat(fileno(c.f), &st) != 0) return 0;
  return st.st_size;
}

int64_t Loc(int number) { return static_cast<int64_t>(std::ftell(Get(number).f)); }

void SeekChannel(int number, int64_t position) {
  Channel& c = Get(number);
  if (position < 0 || std::fseek(c.f, static_cast<long>(position), SEEK_SET) != 0) Raise(err::kBadFileNameOrNumber);
}

}  // namespace kelm::platform
