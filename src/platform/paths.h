// Paths and the file system. Paths in the program are native ("/") and held as
// Windows-1252 text; they become file-system paths only here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace kelm::platform {

constexpr char kSep = '/';

std::filesystem::path FsPath(std::string_view path);
std::string FromFsPath(const std::filesystem::path& p);

// The program's folder: the running executable's folder, or the folder named by
// the environment variable KELM_PROGRAM_FOLDER (used by tests). No trailing "/".
std::string ProgramFolder();
// Full path of a file in the program's folder.
std::string ProgramFile(std::string_view name);
// The temporary folder: TMPDIR, else /tmp. No trailing "/".
std::string TempFolder();

std::string CurrentFolder();
bool SetCurrentFolder(const std::string& folder);

// Resolves a path read from a Visual Basic file (backslashes, any letter case,
// relative to baseFolder unless absolute): separators become "/", and each
// component is matched without regard to case against what exists. Components
// that match nothing are kept as written. "." and ".." are honoured.
std::string ResolveVBPath(std::string_view vbPath, std::string_view baseFolder);

// Writes bytes to a temporary file beside the target and renames it over the
// target, so a failed write leaves the old file as it was; the new file is
// synced before the rename and its folder after it. A symbolic link is
// followed: the file it points to is replaced in its own folder, the link
// stays. A read-only target (no write permission for its owner, whoever runs
// the program) is refused. False with error set when the file is not written.
bool AtomicWriteFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Appends bytes to a file, creating it when missing, through a handle of its
// own that is closed before the call returns: it needs no file number, so it
// works when every number is in use. A read-only file (no write permission for
// its owner) is refused. False when the bytes did not all reach the file.
bool AppendToFile(const std::string& path, std::string_view bytes);
// Tests: the n-th append from now fails as on a full disk, before anything is
// written, and so does every later one; 0 turns the fault off.
void SetAppendFaultForTests(int n);
// Reads the whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

struct FileStamp {
  bool exists = false;
  int64_t size = 0;
  int64_t mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp Stamp(const std::string& path);

}  // namespace kelm::platform
