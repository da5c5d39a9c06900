// Records of flushes and renames, and processes a test owns (see durable_writes.h).
#include "durable_writes.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "platform/channels.h"

namespace kelm::testing {

namespace fs = std::filesystem;

namespace {

// A path as compared here: lexically normal, without a trailing separator.
fs::path Plain(const fs::path& p) {
  fs::path plain = p.lexically_normal();
  return plain.has_filename() || plain == plain.root_path() ? plain : plain.parent_path();
}

const char* StepName(platform::SyncStep step) {
  switch (step) {
    case platform::SyncStep::File:
      return "flush file";
    case platform::SyncStep::Rename:
      return "rename";
    case platform::SyncStep::Folder:
      return "flush folder";
  }
  return "?";
}

}  // namespace

SyncRecorder::SyncRecorder() {
  platform::SetSyncTraceForTests([this](platform::SyncStep step, const fs::path& path, const fs::path& to) {
    events_.push_back({step, Plain(path), to.empty() ? fs::path() : Plain(to)});
  });
}

SyncRecorder::~SyncRecorder() { platform::SetSyncTraceForTests({}); }

size_t SyncRecorder::Named(const std::string& file) const {
  const fs::path target = Plain(file);
  for (size_t i = events_.size(); i-- > 0;)
    if (events_[i].step == platform::SyncStep::Rename && events_[i].to == target) return i;
  return std::string::npos;
}

bool SyncRecorder::FlushedBeforeNamed(const std::string& file) const {
  // Back from the rename that gave file its name, through the names its contents had.
  size_t end = Named(file);
  if (end == std::string::npos) return false;
  fs::path name = events_[end].path;
  for (size_t i = end; i-- > 0;) {
    const SyncEvent& e = events_[i];
    if (e.step == platform::SyncStep::File && e.path == name) return true;
    if (e.step == platform::SyncStep::Rename && e.to == name) name = e.path;
  }
  return false;
}

size_t SyncRecorder::FolderFlushedAfterNamed(const std::string& file) const {
  const size_t named = Named(file);
  if (named == std::string::npos) return std::string::npos;
  const fs::path folder = Plain(file).parent_path();
  for (size_t i = named + 1; i < events_.size(); ++i)
    if (events_[i].step == platform::SyncStep::Folder && events_[i].path == folder) return i;
  return std::string::npos;
}

std::string SyncRecorder::Shown() const {
  std::string shown;
  for (size_t i = 0; i < events_.size(); ++i)
    shown += std::to_string(i) + " " + StepName(events_[i].step) + " " + events_[i].path.string() +
             (events_[i].to.empty() ? "" : " -> " + events_[i].to.string()) + "\n";
  return shown;
}

RunningProcess::RunningProcess() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    // Runs until the other end closes: the object went, or the test's process ended.
    ::close(fds[1]);
    char byte;
    while (::read(fds[0], &byte, 1) < 0 && errno == EINTR) {
    }
    ::_exit(0);
  }
  ::close(fds[0]);
  keep_ = fds[1];
}

RunningProcess::~RunningProcess() {
  if (keep_ >= 0) ::close(keep_);
  if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

pid_t ReapedProcessPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  return pid;
}

std::string TemporaryOf(const std::string& target, pid_t pid, platform::TemporaryKind kind) {
  return platform::TemporaryPathOf(target, kind, 0, pid);
}

std::string PlantTemporary(const std::string& target, pid_t pid, platform::TemporaryKind kind,
                           const std::string& bytes) {
  const std::string path = TemporaryOf(target, pid, kind);
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string WriteStaged(OutputStaging& staging, const std::string& finalPath, const std::string& bytes) {
  const int number = platform::FreeFile();
  const std::string temporary = staging.Open(number, finalPath);
  platform::PutBytes(number, bytes.data(), bytes.size());
  platform::CloseChannel(number);
  return temporary;
}

std::string NameOfLength(size_t bytes, const std::string& ext, const std::string& fill) {
  std::string name;
  while (name.size() + fill.size() + ext.size() <= bytes) name += fill;
  name.append(bytes - name.size() - ext.size(), 'x');
  return name + ext;
}

std::vector<std::string> TemporariesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (platform::ParseTemporaryName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

pid_t NoProcessPid() {
  long highest = 4194304;  // the largest pid_max Linux allows
  std::ifstream("/proc/sys/kernel/pid_max") >> highest;
  return static_cast<pid_t>(highest + 1);
}

}  // namespace kelm::testing
