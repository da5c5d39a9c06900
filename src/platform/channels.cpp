/*
 * Keeps a process-wide table of numbered file channels, 1 to kMaxChannels, and gives them opens,
 * closes, line and byte reads, prints and seeks. Failures raise VB error numbers as FileError,
 * which also keeps the system errno. A channel is opened on a plain file by OpenChannel, on a new
 * temporary file by OpenTemporaryChannel, or on an in-memory string by OpenTextChannel. Each
 * reader and writer then finds the channel by number through Get. Writes pass CheckWriteFault
 * first, so tests can make a chosen write or the close fail.
 */
#include "platform/channels.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/errors.h"
#include "platform/paths.h"

namespace kelm::platform {
namespace {

// One slot of the table. A null f marks the slot free. buffer backs the stdio buffer and text is
// read in place by fmemopen, so both must outlive f.
struct Channel {
  std::FILE* f = nullptr;
  std::string path;
  FileMode mode = FileMode::Input;
  std::vector<char> buffer;
  std::string text;    // what a text channel reads
  bool inText = false;  // a text channel
};

// Built on first use with kMaxChannels + 1 slots so that a channel number indexes it directly.
// Slot 0 is never used.
std::vector<Channel>& Table() {
  static std::vector<Channel> t(kMaxChannels + 1);
  return t;
}

// The write fault of the tests: writes left before it strikes (0 none), whether
// it has struck, and the system's error it gives.
int gWritesBeforeFault = 0;
// Once struck, every later write raises until the fault is set again.
bool gFaultStruck = false;
// Set by a negative count: writes go on, but CloseChannel reports gFaultError.
bool gCloseFault = false;
int gFaultError = ENOSPC;

// The read fault of the tests: the file whose opens to read fail, and why.
std::string gReadFaultPath;
int gReadFaultError = EIO;

// An errno of 0 is reported as EIO, so the raised error always carries a system cause.
[[noreturn]] void RaiseWriteError(int e) {
  if (e == 0) e = EIO;
  throw FileError(WriteErrorNumber(e), e);
}

// Counts down to the fault. With 3, the first two writes pass, and the third and every later one
// raise.
void CheckWriteFault() {
  if (gWritesBeforeFault > 0 && --gWritesBeforeFault == 0) gFaultStruck = true;
  if (gFaultStruck) RaiseWriteError(gFaultError);
}

// Raises bad file name or number for a number outside 1..kMaxChannels or for a slot that is not
// open.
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
      // A bare name such as "c.txt" has an empty parent and gives file not found. A parent that
      // cannot be checked counts as missing.
      if (!parent.empty() && !std::filesystem::is_directory(parent, ec)) throw FileError(err::kPathNotFound, e);
      throw FileError(err::kFileNotFound, e);
    }
    case ENOTDIR: throw FileError(err::kPathNotFound, e);
    case ENOSPC: throw FileError(err::kDiskFull, e);
    case EMFILE:
    case ENFILE: throw FileError(err::kTooManyFiles, e);
    case ENAMETOOLONG: throw FileError(err::kBadFileNameOrNumber, e);
    default: throw FileError(err::kPathFileAccess, e);  // EACCES, EPERM, EISDIR, EROFS and the rest
  }
}

// The channel holds the open file f from now on.
void Take(Channel& c, std::FILE* f, const std::string& path, FileMode mode) {
  // Gives the channel a 64 KiB full buffer that it owns. setvbuf must come before any read or
  // write on f.
  c.f = f;
  c.path = path;
  c.mode = mode;
  c.buffer.assign(1 << 16, 0);
  std::setvbuf(f, c.buffer.data(), _IOFBF, c.buffer.size());
}

}  // namespace

FileError::FileError(int number, int systemError) : VBError(number, ErrorDescription(number)), systemError_(systemError) {}

std::string SystemErrorText(int systemError) { return FileErrorText(systemError); }

// Only ENOSPC and EDQUOT count as disk full. Any other write failure is a device I/O error.
int WriteErrorNumber(int systemError) {
  return systemError == ENOSPC || systemError == EDQUOT ? err::kDiskFull : err::kDeviceIO;
}

// Returns the lowest free slot, or raises too many files when all slots are open.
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
  // Every open goes through the one open of plain files: it never blocks on a
  // pipe or a device, and refuses them and a folder on the open handle.
  const bool writes = mode == FileMode::Output || mode == FileMode::Append ||
                      ((mode == FileMode::Binary || mode == FileMode::Random) && access != FileAccess::Read);
  int error = 0;
  int fd = -1;
  // Reads use "rb". The write branches pick "wb", "ab" or "r+b" to match the descriptor's open, so
  // Binary with write access goes through Update as "r+b".
  const char* how = "rb";
  if (!writes) {
    fd = OpenPlainFile(path, LinkAtName::Follow, error);
    // The test read fault turns a successful open of exactly gReadFaultPath into a failure with
    // gReadFaultError.
    if (fd >= 0 && !gReadFaultPath.empty() && path == gReadFaultPath) {
      ::close(fd);
      fd = -1;
      error = gReadFaultError;
    }
  } else if (mode == FileMode::Output) {
    fd = OpenPlainFileToWrite(path, WriteOpen::Truncate, error);
    how = "wb";
  } else if (mode == FileMode::Append) {
    fd = OpenPlainFileToWrite(path, WriteOpen::Append, error);
    how = "ab";
  } else {
    fd = OpenPlainFileToWrite(path, WriteOpen::Update, error);
    how = "r+b";
  }
  // error holds the errno the open gave, and RaiseForErrno turns it into the VB error.
  if (fd < 0) RaiseForErrno(error, path);
  errno = 0;
  std::FILE* f = ::fdopen(fd, how);
  // If fdopen fails, the descriptor is still held here, so it is closed before raising.
  if (!f) {
    const int e = errno;
    ::close(fd);
    RaiseForErrno(e, path);
  }
  Take(c, f, path, mode);
}

// Writes as Output to a new temporary file made for target. The channel records the temporary
// file's path, not target.
void OpenTemporaryChannel(int number, const std::string& target, TemporaryFile& file) {
  if (number < 1 || number > kMaxChannels) Raise(err::kBadFileNameOrNumber);
  Channel& c = Table()[static_cast<size_t>(number)];
  if (c.f) Raise(err::kFileAlreadyOpen);
  if (target.empty()) Raise(err::kBadFileNameOrNumber);
  file = TemporaryFile(target);
  if (!file.Created()) RaiseForErrno(file.Error(), target);
  const int fd = file.TakeFd();
  errno = 0;
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    const int e = errno;
    ::close(fd);
    RaiseForErrno(e, target);
  }
  Take(c, f, file.Path(), FileMode::Output);
}

// Serves text from memory with Input or Binary mode only, and writes are refused. path is used
// only for ChannelPath and errors.
void OpenTextChannel(int number, const std::string& path, std::string text, FileMode mode) {
  if (number < 1 || number > kMaxChannels) Raise(err::kBadFileNameOrNumber);
  if (mode != FileMode::Input && mode != FileMode::Binary) Raise(err::kInvalidCall);
  Channel& c = Table()[static_cast<size_t>(number)];
  if (c.f) Raise(err::kFileAlreadyOpen);
  // The text is moved into the slot before fmemopen because the stream reads it in place until the
  // close.
  c.text = std::move(text);
  errno = 0;
  std::FILE* f = ::fmemopen(c.text.data(), c.text.size(), "rb");
  if (!f) {
    c.text.clear();
    RaiseForErrno(errno, path);
  }
  // Take is not called, so the stream keeps fmemopen's own buffering.
  c.f = f;
  c.path = path;
  c.mode = mode;
  c.inText = true;
}

// Returns true for an out-of-range number or a free slot, so closing twice is not an error.
bool CloseChannel(int number, int* systemError) {
  if (number < 1 || number > kMaxChannels) return true;
  Channel& c = Table()[static_cast<size_t>(number)];
  if (!c.f) return true;
  // Any mode but Input flushes, and errors count only for these modes, which includes a text
  // channel opened Binary.
  const bool wrote = c.mode != FileMode::Input;
  int error = 0;
  if (wrote) {
    errno = 0;
    if (std::fflush(c.f) != 0 || std::ferror(c.f)) error = errno != 0 ? errno : EIO;
    // A struck fault or the close fault makes the close fail even after a good flush.
    if (error == 0 && (gFaultStruck || gCloseFault)) error = gFaultError;
  }
  errno = 0;
  // The first error is kept. A close error counts only when the flush gave none.
  if (std::fclose(c.f) != 0 && error == 0 && wrote) error = errno != 0 ? errno : EIO;
  // The slot is freed and its buffers released even on error, so the number can be reused.
  c.f = nullptr;
  c.path.clear();
  c.buffer.clear();
  c.buffer.shrink_to_fit();
  c.text.clear();
  c.text.shrink_to_fit();
  c.inText = false;
  if (systemError) *systemError = error;
  return error == 0;
}

// n > 0 strikes at the nth write, n < 0 makes only closes fail, and 0 clears both. A systemError
// of 0 means ENOSPC.
void SetChannelWriteFaultForTests(int n, int systemError) {
  gWritesBeforeFault = n > 0 ? n : 0;
  gFaultStruck = false;
  gCloseFault = n < 0;
  gFaultError = systemError != 0 ? systemError : ENOSPC;
}

// An empty path turns the read fault off.
void SetChannelReadFaultForTests(const std::string& path, int systemError) {
  gReadFaultPath = path;
  gReadFaultError = systemError != 0 ? systemError : EIO;
}

void CloseAllChannels() {
  for (int i = 1; i <= kMaxChannels; ++i) CloseChannel(i);
}

bool IsChannelOpen(int number) {
  return number >= 1 && number <= kMaxChannels && Table()[static_cast<size_t>(number)].f != nullptr;
}

std::string ChannelPath(int number) { return IsChannelOpen(number) ? Table()[static_cast<size_t>(number)].path : ""; }

// Ends a line at CR, LF or CRLF and drops the terminator. Returns false only when nothing was
// left. For example, "ab\r\ncd" gives "ab", then "cd", then false.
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

// Peeks one byte and pushes it back, leaving the position unchanged.
bool Eof(int number) {
  Channel& c = Get(number);
  int ch = std::getc(c.f);
  if (ch == EOF) return true;
  std::ungetc(ch, c.f);
  return false;
}

// Refused on Input and text channels. Under full buffering, a disk error may only show at
// CloseChannel.
void Print(int number, std::string_view text) {
  Channel& c = Get(number);
  if (c.mode == FileMode::Input || c.inText) Raise(err::kBadFileMode);
  CheckWriteFault();
  errno = 0;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), c.f) != text.size()) RaiseWriteError(errno);
}

void PrintLine(int number, std::string_view text) {
  Print(number, text);
  // Lines end with CR LF on every platform.
  Print(number, "\r\n");
}

// Returns the count actually read, which is short at end of file. There is no mode check.
size_t GetBytes(int number, void* buffer, size_t count) {
  Channel& c = Get(number);
  return std::fread(buffer, 1, count, c.f);
}

void PutBytes(int number, const void* buffer, size_t count) {
  Channel& c = Get(number);
  if (c.mode == FileMode::Input || c.inText) Raise(err::kBadFileMode);
  CheckWriteFault();
  errno = 0;
  if (count && std::fwrite(buffer, 1, count, c.f) != count) RaiseWriteError(errno);
}

// Text channels give their string length. Files are flushed first so that buffered writes count in
// fstat's size, and a failed fstat gives 0.
int64_t Lof(int number) {
  Channel& c = Get(number);
  if (c.inText) return static_cast<int64_t>(c.text.size());
  std::fflush(c.f);
  struct stat st {};
  if (::fstat(fileno(c.f), &st) != 0) return 0;
  return st.st_size;
}

int64_t Loc(int number) { return static_cast<int64_t>(std::ftell(Get(number).f)); }

// Positions are 0-based byte offsets. A negative position or a failed fseek raises bad file name
// or number.
void SeekChannel(int number, int64_t position) {
  Channel& c = Get(number);
  if (position < 0 || std::fseek(c.f, static_cast<long>(position), SEEK_SET) != 0) Raise(err::kBadFileNameOrNumber);
}

}  // namespace kelm::platform
