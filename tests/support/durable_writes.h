// What the saving code does to make a file durable, as a test sees it: the
// flushes of files and folders and the renames between them, in their order,
// and the questions asked of that record; processes a test owns, to stand for
// the writer of a temporary file that runs or is gone; and the temporary names
// such a writer leaves, and names of a given length.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "generate/generate_run.h"
#include "platform/file_sync.h"
#include "platform/temporary_names.h"

namespace kelm::testing {

struct SyncEvent {
  platform::SyncStep step;
  std::filesystem::path path, to;
};

// Records every step while it lives (platform::SetSyncTraceForTests).
class SyncRecorder {
 public:
  SyncRecorder();
  ~SyncRecorder();
  SyncRecorder(const SyncRecorder&) = delete;
  SyncRecorder& operator=(const SyncRecorder&) = delete;
  const std::vector<SyncEvent>& events() const { return events_; }
  // The index of the last rename that gave file its name; npos when none did.
  size_t Named(const std::string& file) const;
  // Whether the contents file holds were flushed before it took its name (under
  // whichever name they had then). False when it never took a name.
  bool FlushedBeforeNamed(const std::string& file) const;
  // The index of the first flush of file's folder after its name was given;
  // npos when there is none (or it never took a name).
  size_t FolderFlushedAfterNamed(const std::string& file) const;
  // The steps, one a line, for a failure message.
  std::string Shown() const;

 private:
  std::vector<SyncEvent> events_;
};

// A process the test owns that runs until the object goes: a child waiting on a pipe.
class RunningProcess {
 public:
  RunningProcess();
  ~RunningProcess();
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int keep_ = -1;
};

// A process number no process has: one above the system's highest (kernel.pid_max).
pid_t NoProcessPid();
// The number of a process that ran and is gone: a child started, ended and
// reaped by this call. The system gives numbers out in turn, so it names no
// process until the numbers come round again.
pid_t ReapedProcessPid();

// The temporary name (a path) that process pid gives target first
// (platform::TemporaryPathOf): in the long form, the path of the entry inside
// its folder.
std::string TemporaryOf(const std::string& target, pid_t pid,
                        platform::TemporaryKind kind = platform::TemporaryKind::Written);
// Writes bytes to that name as process pid would leave it, making the long
// form's folder; the path written.
std::string PlantTemporary(const std::string& target, pid_t pid, platform::TemporaryKind kind,
                           const std::string& bytes);
// Writes bytes as a run's output file finalPath through staging (an output
// channel on its temporary file, closed again); the temporary path.
std::string WriteStaged(OutputStaging& staging, const std::string& finalPath, const std::string& bytes = {});
// A file name of exactly bytes bytes ending in ext: fill repeated as often as
// it fits whole (a multi-byte UTF-8 character keeps the name valid UTF-8),
// then 'x' up to the length.
std::string NameOfLength(size_t bytes, const std::string& ext, const std::string& fill = "x");
// The names of the folder's entries that are temporary names
// (platform::ParseTemporaryName), in name order.
std::vector<std::string> TemporariesIn(const std::string& folder);

}  // namespace kelm::testing
