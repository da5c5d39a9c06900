// Files opened by number, as the program's procedures use them. Text output is
// written with CR LF; text input accepts CR LF, LF and lone CR. Failures raise
// VBError with the Visual Basic numbers (53 file not found, 75 path/file access,
// 76 path not found, 52 bad file number, 55 already open, 62 input past end);
// an open or a write the system refused raises a FileError, which carries the
// system's reason besides (61 disk full, 57 device I/O for a write). Files are
// opened as platform::OpenPlainFile and OpenPlainFileToWrite open them: never
// blocking, and only a plain file (a folder or a pipe raises 75).
#pragma once
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/temporary_names.h"

namespace kelm::platform {

// An error of a file operation with the system's reason: an errno value (the
// reason an open or a write failed; one the program gives where it refuses on
// its own, EISDIR for a folder, EACCES for a read-only file).
class FileError : public VBError {
 public:
  FileError(int number, int systemError);
  int SystemError() const { return systemError_; }

 private:
  int systemError_;
};
// The system's text of an errno value ("No space left on device").
std::string SystemErrorText(int systemError);
// The Visual Basic error of a write the system refused: 61 disk full for a full
// disk or quota, 57 device I/O for any other reason.
int WriteErrorNumber(int systemError);

enum class FileMode { Input = 1, Output = 2, Append = 3, Binary = 4, Random = 5 };
enum class FileAccess { Default = 0, Read = 1, Write = 2, ReadWrite = 3 };

constexpr int kMaxChannels = 511;

// The lowest free file number; raises 67 when all are in use.
int FreeFile();
void OpenChannel(int number, const std::string& path, FileMode mode, FileAccess access = FileAccess::Default);
// Opens number for output on a new temporary file beside target, made by the
// one creation of temporaries (TemporaryFile: exclusively, never through
// anything that stands at a temporary name), which file then holds; its
// ChannelPath is the temporary path. Raises as OpenChannel does, for the
// system's reason the file could not be created.
void OpenTemporaryChannel(int number, const std::string& target, TemporaryFile& file);
// Opens number for reading text held in memory (mode Input or Binary, read
// access): the text of the file path, as read from it; ChannelPath gives path.
// Raises as OpenChannel does, and 5 (invalid call) for a mode that writes; a
// write to the channel raises 54 (bad file mode).
void OpenTextChannel(int number, const std::string& path, std::string text, FileMode mode);
// Closing a number that is not open does nothing. Never throws; false when data
// written to the channel could not all reach the file (a full disk shows here,
// when the last buffered bytes are flushed), with the system's reason in
// systemError when given.
bool CloseChannel(int number, int* systemError = nullptr);
void CloseAllChannels();
bool IsChannelOpen(int number);
std::string ChannelPath(int number);

// Closes a file number when it goes out of scope, however the reading ends (0:
// no file), unless Release let it go. For files read: a written file's close is
// checked by its writer.
class ChannelCloser {
 public:
  explicit ChannelCloser(int number) : number_(number) {}
  ChannelCloser(const ChannelCloser&) = delete;
  ChannelCloser& operator=(const ChannelCloser&) = delete;
  ~ChannelCloser() {
    if (number_ != 0) CloseChannel(number_);
  }
  // The file number stays open: its owner closes it.
  void Release() { number_ = 0; }

 private:
  int number_;
};

// Text: one line without its line end; false at the end of the file.
bool LineInput(int number, std::string& line);
bool Eof(int number);
void PrintLine(int number, std::string_view text);  // text followed by CR LF
void Print(int number, std::string_view text);      // text alone

// Binary.
size_t GetBytes(int number, void* buffer, size_t count);  // returns bytes read
void PutBytes(int number, const void* buffer, size_t count);
int64_t Lof(int number);
int64_t Loc(int number);                // current byte position, 0-based
void SeekChannel(int number, int64_t position);  // 0-based byte position

// Tests: the n-th write (Print, PrintLine's parts, PutBytes) from now fails with
// the system's error systemError (a full disk unless told otherwise), and so
// does every later write and the flush of every close; -1 fails only the flush
// of every close of a written channel (the disk filled while the last bytes
// were buffered); 0 turns the fault off.
void SetChannelWriteFaultForTests(int n, int systemError = ENOSPC);
// Tests: every open of path to read fails with the system's error systemError
// (after the one open of plain files has taken it); an empty path turns the fault
// off.
void SetChannelReadFaultForTests(const std::string& path, int systemError = EIO);

}  // namespace kelm::platform
