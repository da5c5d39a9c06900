// Making what was written durable: a file's contents and a folder's entries
// reach the disk before the call returns, so a machine that stops afterwards
// keeps them. The renames that give a written file its name go through here
// too, so that a test can see the order of the three.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace kelm::platform {

// Flushes the file's contents to the disk. False when the file cannot be opened
// or the disk did not take them (the file may then be incomplete on the disk).
bool SyncFile(const std::string& path);
// The same for a file open as fd (named path); false when the disk did not
// take them, with errno set.
bool SyncOpenFile(int fd, const std::filesystem::path& path);
// Gives from the name to, replacing a file of that name; to a kept name
// (kept_names.h) only where nothing stands, as RenameToNewName. False with ec
// set when the rename could not be done (nothing changed then).
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
// The same when nothing (not even a link) has the name to: false with ec set to
// EEXIST when something has, which stays as it is.
bool RenameToNewName(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& ec);
// While one lives, the paths it holds (empty ones are none) are claimed, not
// assumed free: each takes a file only where nothing stands at that moment. A
// rename to one of them (RenameFile) is a RenameToNewName, and an atomic write
// there (AtomicWriteFile) fails with EEXIST when something stands at the name.
// What stands there stays as it is, and the claim of that name is lost (Lost):
// the writers that hold a scope move on to other names instead of telling an
// error. Paths are compared as given. Scopes nest.
class NewNamesOnly {
 public:
  explicit NewNamesOnly(std::vector<std::string> paths);
  ~NewNamesOnly();
  NewNamesOnly(const NewNamesOnly&) = delete;
  NewNamesOnly& operator=(const NewNamesOnly&) = delete;
  // Whether a scope that lives holds path.
  static bool Holds(const std::filesystem::path& path);
  // Whether a write refused path, which a scope that lives holds, because
  // something had come to stand there since the newest such scope began.
  // Never fails.
  static bool Lost(const std::string& path);
  // The writers: path, held or not, was found taken.
  static void NoteTaken(const std::filesystem::path& path);

 private:
  std::vector<std::string> paths_;
};

// Flushes the folder's entries (renames, new and removed files) to the disk;
// a folder that cannot be opened is skipped.
void SyncFolder(const std::filesystem::path& folder);

// Test aid: told of each flush of a file (path), each rename (path, then its
// new name as to) and each flush of a folder (path), before it is done. An
// empty trace (the default) is told nothing.
enum class SyncStep { File, Rename, Folder };
using SyncTrace =
    std::function<void(SyncStep step, const std::filesystem::path& path, const std::filesystem::path& to)>;
void SetSyncTraceForTests(SyncTrace trace);
// Tests: the n-th flush of a file from now (SyncFile, SyncOpenFile) fails as on
// a failing disk (EIO) and the ones after it are done; 0 turns the fault off.
// The failing flush is a real one, of a descriptor no file has, whose failure
// is told as EIO; the trace is told of it too.
void SetSyncFaultForTests(int n);

}  // namespace kelm::platform
