// Running part of a test as the unprivileged user "nobody" (see unprivileged.h).
#include "unprivileged.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/deadline.h"

namespace kelm::testing {

namespace {

constexpr int kCannotSwitch = 77;
constexpr int kChildBoundMs = 60000;
constexpr int kChildPollMs = 50;

void WriteAllUnprivileged(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void HandOver(const std::string& folder, uid_t uid, gid_t gid) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (::chown(folder.c_str(), uid, gid) != 0) return;
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (::lchown(it->path().c_str(), uid, gid) != 0) return;
}

// The child: switch users, run the body, write each failure to fd.
[[noreturn]] void RunChildUnprivileged(uid_t uid, gid_t gid, int fd, const std::function<void()>& body) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::geteuid() == 0)
    ::_exit(kCannotSwitch);
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    body();
  }
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    if (!r.failed()) continue;
    WriteAllUnprivileged(fd, std::string(r.file_name() ? r.file_name() : "?") + ":" + std::to_string(r.line_number()) +
                                 " (as nobody): " + r.message() + '\0');
  }
  ::close(fd);
  ::_exit(0);
}

}  // namespace

Unprivileged RunUnprivileged(const std::vector<std::string>& folders, const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return Unprivileged::Ran;
  }
  uid_t uid = 65534;
  gid_t gid = 65534;
  if (const passwd* nobody = ::getpwnam("nobody")) {
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  for (const std::string& folder : folders) HandOver(folder, uid, gid);
  int fds[2];
  if (::pipe(fds) != 0) return Unprivileged::Unavailable;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return Unprivileged::Unavailable;
  }
  if (child == 0) {
    ::close(fds[0]);
    RunChildUnprivileged(uid, gid, fds[1], body);
  }
  ::close(fds[1]);
  std::string report;
  const platform::Deadline bound(kChildBoundMs);
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(kChildPollMs, bound.RemainingMs())));
    if (ready > 0) {
      char buffer[4096];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n > 0) {
        report.append(buffer, static_cast<size_t>(n));
        continue;
      }
      if (n == 0) break;  // the child closed its end
    }
    if (bound.Expired()) {
      ::kill(child, SIGKILL);
      break;
    }
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotSwitch) return Unprivileged::Unavailable;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ADD_FAILURE() << "the unprivileged part did not end normally";
  for (size_t start = 0; start < report.size();) {
    const size_t end = report.find('\0', start);
    ADD_FAILURE() << report.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return Unprivileged::Ran;
}

}  // namespace kelm::testing
