// The temporary files the program writes beside a file before it takes that
// file's name, and the one cleanup of those a process that ended left. Every
// one has the form ".~NAME.PID.N.TAG" beside NAME: PID the number of the
// process that made it, N a number that keeps names of one process apart, and
// TAG what it holds: ".new" a file being written (an atomic write's new
// contents, the output of a generation run, a work file), ".old" a file set
// aside while its replacement takes its name, which goes back when the file
// itself is missing. The leading "." hides it from folder listings; the tag
// keeps it clear of the extension of every file the program reads.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelm::platform {

enum class TemporaryKind { Written, SetAside };

// A temporary name taken apart: the name of the file it stands beside (no
// folder), the process that made it and what it holds.
struct TemporaryName {
  std::string target;
  int64_t pid = 0;
  TemporaryKind kind = TemporaryKind::Written;
};

// The temporary name beside target (a path; the temporary is in its folder)
// of this process, numbered n. Never fails.
std::string TemporaryPath(const std::string& target, TemporaryKind kind, int n);
// The first of them that no file (nor link) holds yet. Never fails.
std::string FreeTemporaryPath(const std::string& target, TemporaryKind kind);

// The parts of a folder entry's name when it is a temporary name: the form
// above, with a target that is a plain name (not empty, not "." or "..", no
// "/"), a process number above 0 and N of digits only; also the name an
// earlier version gave an atomic write's new contents, NAME followed by
// ".~kelm" and its process number. Nothing for any other name.
std::optional<TemporaryName> ParseTemporaryName(std::string_view name);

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
// name when nothing stands there, and goes otherwise. A temporary of a process
// that may run (ProcessMayBeRunning: another user's too) stays, and so do this
// process's own while a TemporaryWriting lives. Names that only look like
// temporaries stay, and so does an entry of another kind than the writers
// leave (a folder; a link where a file is written). Entries are renamed and
// removed, never followed, so nothing outside the folder is touched. Never
// fails: a file that cannot be removed or put back stays for a later cleanup.
TemporaryCleanup RemoveTemporaries(const std::string& folder);

}  // namespace kelm::platform
