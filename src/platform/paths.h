// Paths and the file system. A path is the file system's bytes (UTF-8 on
// Linux) from where it comes in (the command line, a file chooser, a drop, the
// settings file, a folder listing) to every file operation, and is written as
// those bytes into the files the program keeps. It is converted only to be
// shown: PathToQString / PathFromQString for a widget (never the 1252 table),
// PathInMessage (platform/message_text.h) where it stands in a message a person
// reads, PathText where it stands in 1252 text that is kept (a log line, a
// document, a key typed into another program).
// Paths written in Visual Basic files are 1252 text from Windows: ResolveVBPath
// converts them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class QString;

namespace kelm::platform {

constexpr char kSep = '/';

// The same bytes as a std::filesystem path, and back.
std::filesystem::path FsPath(std::string_view path);
std::string FromFsPath(const std::filesystem::path& p);

// True when the bytes are well-formed UTF-8 (ASCII among them).
bool IsUtf8(std::string_view bytes);
// A path as 1252 text, for a log line or a document: UTF-8 is
// converted, with "?" for a character 1252 lacks; bytes that are not UTF-8 are
// kept as they are (such a name is taken to be 1252 already).
std::string PathText(std::string_view path);
// A path shown in a widget (QFile::decodeName), and one read back from a
// widget (QFile::encodeName).
QString PathToQString(std::string_view path);
std::string PathFromQString(const QString& text);
// A path read from a file an earlier version may have written (the settings
// file, a project or template file, the recent-files list), which held paths
// as 1252 text: one that is not UTF-8 and does not exist as it stands is
// converted from 1252; any other comes back unchanged.
std::string StoredPath(std::string_view path);

// The program's folder: the running executable's folder, or the folder named by
// the environment variable KELM_PROGRAM_FOLDER (used by tests). No trailing "/".
std::string ProgramFolder();
// Full path of a file in the program's folder.
std::string ProgramFile(std::string_view name);
// The temporary folder: TMPDIR, else /tmp. No trailing "/".
std::string TempFolder();

std::string CurrentFolder();
bool SetCurrentFolder(const std::string& folder);

// Resolves a path read from a Visual Basic file (1252 text, backslashes, any
// letter case, relative to baseFolder unless absolute) to the file system's
// bytes: the text is converted from 1252, separators become "/", and each
// component is matched without regard to case against the names that exist (a
// name on disk that is not UTF-8 is read as 1252). Components that match
// nothing are kept as written, in UTF-8. "." is dropped, and ".." steps out as
// the system steps out (OpenedPath, platform/links.h): after a symbolic link, out
// of the folder it leads to.
std::string ResolveVBPath(std::string_view vbPath, std::string_view baseFolder);
// The same for a path that is already the file system's bytes (a name taken
// from a path resolved before).
std::string ResolvePathNoCase(std::string_view path, std::string_view baseFolder);
// Whether two names of the file system (UTF-8 bytes, or else 1252) name one
// file where letter case is not told apart (Windows, where help is compiled):
// equal ignoring case, as ResolvePathNoCase matches names. Never fails.
bool SameFileName(std::string_view a, std::string_view b);

// The longest name, in bytes, that an entry of folder ("" the current folder)
// may have: what its file system says (NAME_MAX), else 255. Never fails.
size_t NameLimit(const std::string& folder);

// The path of a file kept beside path under path's name followed by suffix
// (".pending", ".unsaved"): that name where the file system takes it, or else
// one of the longest length it takes: path's name cut short after a whole
// character, "~", sixteen hexadecimal digits that stand for the whole name, and
// suffix. One path always gives the same name. Never fails.
std::string SuffixedPath(const std::string& path, std::string_view suffix);

// What a symbolic link standing at a name is to a write, and to a read.
enum class LinkAtName {
  // A write replaces the link by the new file, and the file it points to stays
  // as it is; a read counts the link as no file, so nothing the link leads to
  // is carried into what the program writes there: every name the program
  // derives for itself (a VB data file and its pending file, a recovery copy,
  // the settings, font table, default template, object databases, reserved
  // words, user registry).
  Replace,
  // The file the link points to is read, and replaced in its own folder while
  // the link stays: a name a person gave (the project or template file opened
  // or saved as, the settings file named on the command line), and a file that
  // is only read for its data.
  Follow,
};

// Writes bytes to a temporary file beside the target (".~NAME.PID.N.new",
// platform/temporary_names.h) and renames it over the target, so a failed
// write leaves the old file as it was and a killed one leaves a temporary that
// the cleanup of the folder removes; the new file is synced before the rename
// and its folder after it. Whatever stands at the name is replaced as an entry,
// never written into: another name of the same file (a hard link) keeps the old
// contents, and a symbolic link is replaced or followed as link says. A
// read-only target (no write permission for its owner, whoever runs the
// program) is refused, and so is a folder; so is a kept name (kept_names.h)
// where anything stands (EEXIST), which a followed link never leads the write
// to. False with error set when the file is not written.
bool AtomicWriteFile(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                     LinkAtName link = LinkAtName::Replace);
// Whether the process numbered pid may still be running: it runs, or it belongs
// to another user (this process may not ask it anything). False for a number
// no process has.
bool ProcessMayBeRunning(int64_t pid);
// Appends bytes to a file, creating it when missing, through a handle of its
// own that is closed before the call returns: it needs no file number, so it
// works when every number is in use. A read-only file (no write permission for
// its owner) is refused, and so is anything but a file (a folder, a pipe). As an
// atomic write does, an append never writes into a file through another of its
// names where link says Replace: a symbolic link at the name is replaced by a
// file holding the bytes, and a file with other names (hard links) by a copy of
// it with the bytes added, which the other names do not see. False when the
// bytes did not all reach the file, with error (when given) set to why: the
// system's reason, or "Not a plain file" for a pipe, socket or device. A kept
// file (kept_names.h) is never added to (EEXIST), and links that lead to one
// count as leading nowhere: the link at the name is replaced.
bool AppendToFile(const std::string& path, std::string_view bytes, LinkAtName link = LinkAtName::Replace,
                  std::string* error = nullptr);
// Tests: the n-th append from now fails as on a full disk (ENOSPC), before
// anything is written, and so does every later one; 0 turns the fault off.
void SetAppendFaultForTests(int n);

// The reason given where something else than a plain file stands at a name
// that is read or written (a pipe, a socket, a device): no errno value says
// it. A folder is EISDIR.
constexpr int kNotAPlainFile = 0x10000;
// The text of a reason a file operation failed: the system's text of an errno
// value ("No space left on device"), "Not a plain file" for kNotAPlainFile.
// Never fails.
std::string FileErrorText(int error);

// Every file the program reads is opened here. The open never blocks (a pipe
// or a device opens at once, as O_NONBLOCK does), and the file is kept only
// when the handle itself is a plain file (fstat on the handle, so what the name
// leads to cannot change between the check and the read): a folder fails with
// EISDIR, anything else that is no plain file with kNotAPlainFile. link says
// what a symbolic link at the name is: Follow reads the file it leads to;
// Replace, for a name the program derives and writes, counts it as no file
// (ENOENT): nothing it leads to is read into what is written there. Returns
// the descriptor (read only, close-on-exec, blocking reads), or -1 with error
// set to the reason.
int OpenPlainFile(const std::string& path, LinkAtName link, int& error);
// Why the file at path cannot be read, judged as OpenPlainFile judges it (link
// as there): 0 when it can be read; otherwise the reason OpenPlainFile gives
// (ENOENT where nothing stands, EISDIR, kNotAPlainFile, EACCES, ...). A folder,
// a pipe, a socket or a device is told by its kind without being opened.
// Never fails.
int ReadError(const std::string& path, LinkAtName link = LinkAtName::Follow);
// Whether a reason a file cannot be read says that nothing stands at its name
// (ENOENT; ENOTDIR, a name on its path that is no folder), the only case where
// a message may say that the file does not exist or is not found. Never fails.
bool NothingAtName(int error);
// Whether something stands at path to a read (a file, whether it can be read
// or not, a folder, a pipe, ...): ReadError does not say NothingAtName. Never
// fails.
bool SomethingAtName(const std::string& path, LinkAtName link = LinkAtName::Follow);
// Whether anything at all stands at path as a name to write at: a file, a
// folder, a link whatever it leads to; a name that cannot be looked at counts
// as taken. Never fails.
bool NameTaken(const std::string& path);
// Opens path to write as OpenPlainFile opens to read: never blocking (a pipe
// without a reader fails with kNotAPlainFile), creating a missing file (mode
// 0666 less the umask), and refusing anything that is not a plain file, and a
// plain file without its owner's write permission (EACCES), before a byte of
// it changes, and a kept file (kept_names.h) where the links at the name lead
// (EEXIST). A symbolic link at the name is followed: only for a name a person
// gave. How says where the writes go. Returns the descriptor (close-on- exec,
// blocking writes), or -1 with error set.
enum class WriteOpen {
  Truncate,  // the file is emptied first
  Append,    // every write goes to its end
  Update,    // read and written in place, nothing emptied
};
int OpenPlainFileToWrite(const std::string& path, WriteOpen how, int& error);
// Writes bytes over the file in place, opened as OpenPlainFileToWrite opens
// it (emptied first; a link at the name followed): other names of the file see
// them. False with error set when the file cannot be opened or the bytes did
// not all reach it.
bool WriteFileInPlace(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Reads the whole file, opened as OpenPlainFile opens it; false when it cannot
// be read, with error (when given) set to the reason.
bool ReadWholeFile(const std::string& path, std::string& bytes, LinkAtName link = LinkAtName::Follow,
                   int* error = nullptr);
// Reads no more than most bytes from the start of the file, opened as
// OpenPlainFile opens it (a link followed unless link says Replace); false as
// ReadWholeFile.
bool ReadFileStart(const std::string& path, size_t most, std::string& bytes, int* error = nullptr,
                   LinkAtName link = LinkAtName::Follow);

struct FileStamp {
  bool exists = false;
  int64_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// The size and time of what stands at the name (nothing for a folder or a
// missing name); with LinkAtName::Replace a symbolic link at the name counts
// as no file. Never fails.
FileStamp Stamp(const std::string& path, LinkAtName link = LinkAtName::Follow);

}  // namespace kelm::platform
