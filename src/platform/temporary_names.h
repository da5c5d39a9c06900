// The temporary files the program writes beside a file before it takes that
// file's name, and the one cleanup of those a process that ended left. Every
// one has the form ".~NAME.PID.N.TAG" beside NAME: PID the number of the
// process that made it, N a number that keeps names of one process apart, and
// TAG what it holds: ".new" a file being written (an atomic write's new
// contents, the output of a generation run, a work file), ".old" a file set
// aside while its replacement takes its name, which goes back when the file
// itself is missing. The leading "." hides it from folder listings; the tag
// keeps it clear of the extension of every file the program reads. A NAME too
// long for that form to fit in its folder's limit on a name (NAME_MAX) takes
// the long form: a folder ".~.PID.N.TAG" beside NAME holding one entry named
// NAME, which is renamed from there to its place (one file system: the rename
// is atomic) before the folder goes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kelm::platform {

enum class TemporaryKind { Written, SetAside };
// The usual form, a file beside NAME; or the long form, a folder holding it.
enum class TemporaryForm { Beside, Holder };

// A temporary name taken apart: the name of the file it stands beside (no
// folder; empty in the long form, where the one entry of the folder is that
// name), the process that made it, what it holds and its form.
struct TemporaryName {
  std::string target;
  int64_t pid = 0;
  TemporaryKind kind = TemporaryKind::Written;
  TemporaryForm form = TemporaryForm::Beside;
};

// The temporary path of target (a path; the temporary is in its folder) of
// this process, numbered n: ".~NAME.PID.N.TAG" beside it while that fits in
// the folder's limit on a name (what pathconf answers, else 255 bytes),
// otherwise NAME inside the folder ".~.PID.N.TAG". Never fails.
std::string TemporaryPath(const std::string& target, TemporaryKind kind, int n);
// The same as process number pid makes it (any number, for a test's plants).
std::string TemporaryPathOf(const std::string& target, TemporaryKind kind, int n, int64_t pid);

// The parts of a folder entry's name when it is a temporary name: the form
// above, with a target that is a plain name (not empty, not "." or "..", no
// "/"), a process number above 0 and N of digits only; the long form's folder
// name ".~.PID.N.TAG"; also the name an earlier version gave an atomic write's
// new contents, NAME followed by ".~kelm" and its process number. Nothing for
// any other name.
std::optional<TemporaryName> ParseTemporaryName(std::string_view name);

// A file being written under a temporary name of this process beside its
// target, made by the one creation every writer uses: created exclusively and
// never through a link (O_CREAT | O_EXCL | O_NOFOLLOW; the long form's folder
// by mkdir), under the first number N whose name nothing holds: a name taken,
// even since it was looked at, is passed over, so nothing that stands at a
// temporary name (a link planted there) is ever opened or written. While the
// object lives the file is open for writing (TakeFd); when it goes, the file
// goes too if it still stands where it was created (a file that took its
// target's name stays), and so does its long form's folder once empty.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  // Creates the file; Created() is false, with the system's reason in Error(),
  // when it cannot be (a folder that cannot be written or is missing, a full
  // disk, a path too long even in the long form).
  explicit TemporaryFile(const std::string& target);
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  bool Created() const { return !path_.empty(); }
  int Error() const { return error_; }
  // The temporary path; empty when nothing was created.
  const std::string& Path() const { return path_; }
  // The file open for writing (write only, close-on-exec), which the caller
  // closes from then on; -1 when it was taken or nothing was created.
  int TakeFd();
  // Whether the file created still stands at its path (not renamed, removed
  // or replaced since).
  bool Stands() const;

 private:
  void Release();
  std::string path_;
  std::string holder_;  // the long form's folder
  int fd_ = -1;
  int error_ = 0;
  uint64_t device_ = 0, inode_ = 0;
};

// Gives file a set-aside name of this process (TemporaryKind::SetAside), the
// first whose name nothing holds, taken exclusively: what stands at a name is
// passed over, never replaced. The name given is copy. False with ec set when
// the rename cannot be done (nothing changed then).
bool SetAsideFile(const std::string& file, std::string& copy, std::error_code& ec);
// Gives a temporary of this process (a path TemporaryPath made) the name
// target, replacing a file of that name (RenameFile), and removes the long
// form's folder. False with ec set when the rename cannot be done (nothing
// changed then).
bool RenameTemporary(const std::string& temporary, const std::string& target, std::error_code& ec);
// Removes a temporary of this process (the entry: a link is not followed) and
// the long form's folder. Never fails: what cannot be removed stays for a
// later cleanup.
void RemoveTemporary(const std::string& temporary);

// While one lives, this process may be writing temporary files, and the
// cleanup keeps them; every writer of temporary files holds one for as long as
// its files stand under their temporary names.
class TemporaryWriting {
 public:
  TemporaryWriting();
  ~TemporaryWriting();
  TemporaryWriting(const TemporaryWriting&) = delete;
  TemporaryWriting& operator=(const TemporaryWriting&) = delete;
};

// What the cleanup of a folder did to set-aside copies.
struct TemporaryCleanup {
  std::vector<std::string> restored;  // the files put back from their copies (paths)
  std::string notRestored;            // the first file that could not be put back ...
  std::string copy;                   // ... and its copy, which stays
};
// Removes the temporary files in folder that processes which no longer run
// left: a file being written goes; a set-aside copy goes back to its file's
// name when nothing stands there, and goes otherwise. The long form's folder
// is treated as its one entry is, and then goes; one that holds anything else
// (more entries, an entry of another kind) stays as it is, and an empty one
// (its writer ended between its steps) goes. A temporary of a process
// that may run (ProcessMayBeRunning: another user's too) stays, and so do this
// process's own while a TemporaryWriting lives. Names that only look like
// temporaries stay, and so does an entry of another kind than the writers
// leave (a folder under the usual form; a link where a file is written). Entries are renamed and
// removed, never followed, so nothing outside the folder is touched. Never
// fails: a file that cannot be removed or put back stays for a later cleanup.
TemporaryCleanup RemoveTemporaries(const std::string& folder);

}  // namespace kelm::platform
