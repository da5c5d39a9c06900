#include "same_session.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kelm::testing {
namespace {

// Reads exactly size bytes; false at end of file or on an error.
bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    size -= static_cast<size_t>(n);
  }
}

}  // namespace

bool StartInTestSession(const std::string& program, const std::vector<std::string>& arguments, int64_t* processId) {
  if (processId) *processId = 0;
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // report: the grandchild's number from the middle process; exec: the
  // grandchild's errno when exec fails (closed unread when it succeeds).
  int report[2], exec[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  if (::pipe2(exec, O_CLOEXEC) != 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  const pid_t middle = ::fork();
  if (middle == 0) {
    // The middle process only starts the program and ends, so that the program
    // is nobody's child to wait for (the init process takes it).
    const pid_t child = ::fork();
    if (child == 0) {
      const int null = ::open("/dev/null", O_RDONLY);
      if (null >= 0) ::dup2(null, STDIN_FILENO);
      ::execv(argv[0], argv.data());
      const int error = errno;
      WriteAll(exec[1], &error, sizeof error);
      ::_exit(127);
    }
    const int64_t number = child;
    WriteAll(report[1], &number, sizeof number);
    ::_exit(child > 0 ? 0 : 1);
  }
  ::close(report[1]);
  ::close(exec[1]);
  int64_t number = 0;
  bool started = false;
  if (middle > 0) {
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    started = ReadAll(report[0], &number, sizeof number) && number > 0 && !ReadAll(exec[0], &error, sizeof error);
  }
  ::close(report[0]);
  ::close(exec[0]);
  if (started && processId) *processId = number;
  return started;
}

}  // namespace kelm::testing
